/*
 * Runs a program as a child process in a throwaway folder and hands back its exit code and output.
 * Run is Spawn followed by Wait, while Start stops after Spawn so that a test can act on the child
 * while it lives. Output travels through two files in the folder, which the child truncates and
 * Wait reads once the child is gone, so runs of one ProgramRun must not overlap. Other files stay
 * from one run to the next until the destructor removes the folder.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace apptest {

std::vector<std::string> RunResult::ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    // A last line without a newline still counts, and empty output gives no lines at all.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ProgramRun::ProgramRun() {
    std::string pattern = (fs::temp_directory_path() / "arvelle-run-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir_ = pattern;
}

ProgramRun::~ProgramRun() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string ProgramRun::Write(const std::string& name, const std::string& text) const {
    fs::path file = fs::path(dir_) / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

std::vector<std::string> DemoRun(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--scene",     "Demo", "--data-dir",
                                     "data",       "--cache-dir", "cache"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string ProgramRun::Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(fs::path(dir_) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

int Spawn(const std::string& binary, const std::string& dir, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Set after the inherited variables and before the overrides, so a test can still replace or
    // remove them.
    env["XDG_DATA_HOME"] = dir + "/xdg-data";
    env["XDG_CACHE_HOME"] = dir + "/xdg-cache";
    for (auto& [k, v] : overrides) {
        if (v.empty())
            env.erase(k);
        else
            env[k] = v;
    }
    std::vector<std::string> envText;
    for (auto& [k, v] : env) envText.push_back(k + "=" + v);

    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer to the strings in argv and envText, which must stay unchanged until
    // execve.
    std::vector<char*> cargv, cenv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : envText) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    const std::string out = dir + "/.stdout", err = dir + "/.stderr";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // From here the child leaves only through execve or _exit, which skips the parent's exit
        // handlers and buffered output. A failed setup or execve shows up as exit code 127.
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

int ProgramRun::Start(const std::vector<std::string>& args) const {
    return Spawn(binary_, dir_, args, {});
}

RunResult ProgramRun::Wait(int pid) const {
    int status = 0;
    // A signal delivered to the test process can interrupt the wait, which is then simply
    // repeated.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(".stdout");
    r.err = Read(".stderr");
    return r;
}

RunResult ProgramRun::Run(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) const {
    return Wait(Spawn(binary_, dir_, args, env));
}

}  // namespace apptest
