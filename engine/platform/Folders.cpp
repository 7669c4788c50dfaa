#include "engine/platform/Folders.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Folders::Reset(); });
}  // namespace

namespace {

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg) return std::string(xdg) + "/Arvelle";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback + "/Arvelle";
}

struct State {
    std::string data;
    std::string cache;
};

State& state() {
    static State s;
    return s;
}

void Ensure(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("Folders: cannot create \"" + path + "\": " + ec.message());
}

}  // namespace

const std::string& Folders::PersistentDataPath() {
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

void Folders::Reset() { state() = State{}; }

}  // namespace engine
