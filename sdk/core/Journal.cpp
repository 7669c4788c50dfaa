/*
 * Turns each SDK call into a line of JSON and appends it to that SDK's own file. A file is opened
 * by its first write and stays open until Close(). The text is built before the mutex is taken, so
 * threads wait for each other only during the file work.
 */
#include "sdk/core/Journal.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Folders.h"
#include "sdk/core/Worker.h"

namespace fs = std::filesystem;

namespace sdk {

namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<std::ofstream>> files;
    std::set<std::string> failed;  // warned once each
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string Journal::PathOf(const std::string& sdkName) {
    return (fs::path(engine::Folders::TemporaryCachePath()) / "sdk" / (sdkName + ".jsonl"))
        .string();
}

void Journal::Write(const std::string& sdkName, const std::string& call, Json args) {
    Json line = Json::object();
    line["t"] = Worker::Now();
    line["sdk"] = sdkName;
    line["call"] = call;
    line["args"] = std::move(args);
    // Invalid UTF-8 from a caller is replaced, never a reason to drop the line.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A name not used since the last Close() gets a null pointer here, which is the sign to open
    // its file.
    auto& file = s.files[sdkName];
    const std::string path = PathOf(sdkName);
    if (!file) {
        // With an error code a failed directory creation does not throw; it shows up below as a
        // stream that cannot be written.
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
    }
    *file << text;
    file->flush();
    // The insertion succeeds only for a path not yet in the set, which limits the warning to one
    // until Close() clears it.
    if (!*file && s.failed.insert(path).second)
        engine::Log::Warning("sdk::Journal: cannot write " + path);
}

void Journal::Close() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.files.clear();
    s.failed.clear();
}

}  // namespace sdk
