/*
 * Works out where the assets, data and cache folders are and keeps the three paths in one static
 * State, where an empty string means "not set yet". The getters fill a missing path at first use:
 * assets by a search from the executable, data and cache from the environment, creating the folder
 * on the way. They return references into that state, which has no lock of its own, so a later
 * setter or Reset changes what an earlier caller still refers to.
 */
#include "engine/platform/Folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Folders::Reset(); });
}  // namespace

namespace {

// A variable that is set but empty counts as missing. With HOME at "/home/user" and no
// XDG_DATA_HOME, the data folder lies below "/home/user/.local/share"; without HOME it lies below
// "/tmp".
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg) return std::string(xdg) + "/Arvelle";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback + "/Arvelle";
}

struct State {
    std::string assets;
    std::string data;
    std::string cache;
};

State& state() {
    static State s;
    return s;
}

// Failures show at boot, from RequireUsable, as one start-up error.
void Ensure(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}

// Why the folder cannot hold the program's files, or empty. Writing a probe
// file is the only test that also holds for read-only mounts and for a user
// whom the permission bits do not stop.
std::string Problem(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return "cannot create it: " + ec.message();
    if (!std::filesystem::is_directory(path, ec)) return "it is not a folder";
    // The process id keeps two runs that start together from using the same probe name.
    const std::string probe = path + "/.write-check-" + std::to_string(::getpid());
    // O_EXCL refuses a name that already exists, so the probe never opens, and then deletes, a
    // file it did not create.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot write in it: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// With the error_code form, a candidate that is missing or unreadable counts as "no" instead of
// throwing.
bool IsAssetsFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "scenes", ec) || fs::is_directory(folder / "Resources", ec);
}

}  // namespace

const std::string& Folders::AssetsPath() {
    auto& s = state();
    if (s.assets.empty()) {
        const std::string executable = ExecutablePath();
        s.assets = FindAssets(executable);
        if (s.assets.empty())
            throw std::runtime_error("no assets folder beside " + executable +
                                     " (nor in share/arvelle/assets or a parent folder)");
    }
    return s.assets;
}

void Folders::SetAssetsPath(const std::string& path) {
    // An empty path clears the setting, so the next AssetsPath searches again. Others are made
    // absolute, so that a later change of the working directory does not move them.
    state().assets = path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

std::string Folders::FindAssets(const std::string& executable) {
    if (executable.empty()) return {};
    std::error_code ec;
    // Symbolic links are resolved first, so a program started through a link is searched from its
    // real place.
    fs::path file = fs::weakly_canonical(fs::absolute(executable), ec);
    if (ec) file = fs::absolute(executable).lexically_normal();
    const fs::path dir = file.parent_path();
    std::vector<fs::path> candidates = {dir / "assets", dir.parent_path() / "share/arvelle/assets"};
    // For "/opt/game/bin/app" this adds "/opt/game/assets", "/opt/assets" and "/assets", and stops
    // at the root, which has no relative path.
    for (fs::path up = dir; up.has_relative_path(); up = up.parent_path())
        candidates.push_back(up.parent_path() / "assets");
    for (auto& candidate : candidates)
        if (IsAssetsFolder(candidate)) return candidate.lexically_normal().string();
    return {};
}

std::string Folders::ExecutablePath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, for which FindAssets finds nothing and AssetsPath
    // throws.
    return ec ? std::string() : self.string();
}

const std::string& Folders::PersistentDataPath() {
    // Goes through the setter so that the default folder is created as well.
    if (state().data.empty()) SetPersistentDataPath(XdgFolder("XDG_DATA_HOME", ".local/share"));
    return state().data;
}

const std::string& Folders::TemporaryCachePath() {
    if (state().cache.empty()) SetTemporaryCachePath(XdgFolder("XDG_CACHE_HOME", ".cache"));
    return state().cache;
}

void Folders::SetPersistentDataPath(const std::string& path) {
    state().data = path;
    Ensure(path);
}

void Folders::SetTemporaryCachePath(const std::string& path) {
    state().cache = path;
    Ensure(path);
}

void Folders::RequireUsable() {
    // Asking for the paths also sets the defaults. Data is checked before cache, and the first
    // problem is the one thrown.
    const std::pair<const char*, std::string> folders[] = {{"data", PersistentDataPath()},
                                                           {"cache", TemporaryCachePath()}};
    for (auto& [what, path] : folders)
        if (std::string problem = Problem(path); !problem.empty())
            throw std::runtime_error(std::string("the ") + what + " folder \"" + path + "\" " +
                                     problem);
}

void Folders::Reset() {
    state() = State{};
}

}  // namespace engine
