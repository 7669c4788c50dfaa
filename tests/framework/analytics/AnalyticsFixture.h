// Boots the engine headless with the framework attached, a settings asset of
// the test's own and an empty first scene, and reads back what reached the
// analytics plugin.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/harness/Harness.h"

namespace analyticstest {

struct BootOptions {
    // The settings asset's JSON; empty: no settings asset at all.
    std::string settings = R"({"type": "BrightloomSettings"})";
    std::optional<double> clock;  // wall-clock start, Unix seconds
    // A folder that outlives the harness: the data and cache folders go
    // below it, so a second Boot with it is a restart on the same device.
    std::string deviceDir;
    // Requests over the real network (libcurl), as a loopback server needs.
    bool network = false;
    double frameTime = 1.0 / 60.0;
    // Runs at the engine's earliest start-up point, before any module.
    std::function<void()> early;
    // Whether the ad manager starts by itself; its events would mix into
    // the counts of the analytics tests.
    bool ads = false;
};

// A temporary folder removed when it goes.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

// The harness and its temporary folders.
std::unique_ptr<engine::Harness> Boot(const BootOptions& options = {});

// Every event the plugin received so far, parsed, in order.
std::vector<engine::Json> PluginEvents();
std::vector<std::string> PluginEventTypes();

}  // namespace analyticstest
