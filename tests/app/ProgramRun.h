// Runs the `arvelle` binary as a child process for end-to-end tests: its own
// temporary folder (with XDG folders pointing inside it, so no run touches
// the user's data), files written into that folder, and the exit code and
// output of each run.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// A headless run of the demo scene in the run folder's own data and cache
// folders, followed by `extra`.
std::vector<std::string> DemoRun(std::vector<std::string> extra = {});

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal
    std::string out;
    std::string err;
    std::vector<std::string> ErrLines() const;
};

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;

    // The folder every run works in (and its current directory).
    const std::string& Dir() const { return dir_; }
    // Runs a copy of the program instead of the build's own.
    void UseBinary(std::string binary) { binary_ = std::move(binary); }
    std::string Write(const std::string& name, const std::string& text) const;
    std::string Read(const std::string& name) const;

    // Runs to the end; `env` adds to or overrides the environment (an empty
    // value removes the variable).
    RunResult Run(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) const;

    // Starts a run and returns its process id; Wait collects it.
    int Start(const std::vector<std::string>& args) const;
    RunResult Wait(int pid) const;

private:
    std::string dir_;
    std::string binary_ = ARVELLE_BINARY;
};

}  // namespace apptest
