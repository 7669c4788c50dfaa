#include "AnalyticsFixture.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/Folders.h"
#include "engine/platform/WallClock.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/LoomApp.h"
#include "sdk/core/Scenario.h"
#include "sdk/plugin/AnalyticsPlugin.h"

namespace fs = std::filesystem;

namespace analyticstest {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "arvelle-device-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::unique_ptr<engine::Harness> Boot(const BootOptions& options) {
    engine::HarnessOptions harnessOptions;
    harnessOptions.boot = false;
    harnessOptions.frameTime = options.frameTime;
    if (!options.deviceDir.empty()) {
        harnessOptions.dataDir = options.deviceDir + "/data";
        harnessOptions.cacheDir = options.deviceDir + "/cache";
    }
    auto h = std::make_unique<engine::Harness>(harnessOptions);
    fs::path root = fs::path(h->Root()) / "OwnResources";
    fs::create_directories(root / "Brightloom");
    // Everything the program ships (the debug panel's templates too), with the
    // test's own settings asset in place of the shipped one.
    const fs::path real = fs::path(engine::Folders::AssetsPath()) / "Resources";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(real, ec))
        if (entry.path().filename() != "Brightloom")
            fs::create_symlink(entry.path(), root / entry.path().filename(), ec);
    for (const auto& entry : fs::directory_iterator(real / "Brightloom", ec))
        if (entry.path().filename() != "BrightloomSettings.json")
            fs::create_symlink(entry.path(), root / "Brightloom" / entry.path().filename(), ec);
    if (!options.settings.empty())
        std::ofstream(root / "Brightloom/BrightloomSettings.json") << options.settings;
    // Boot points the resources at the assets; the test's folder takes over
    // before any module reads the settings.
    engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration,
                                   [root] { engine::Resources::SetRoot(root.string()); });
    if (!options.ads && !options.settings.empty()) {
        engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration, [] {
            if (auto* settings = Brightloom::BrightloomSettings::ins())
                settings->initNetwork = "MANUAL";
        });
    }
    if (options.clock) {
        // The clock is set before any module registers, so the install date
        // and the session clock read it.
        const double start = *options.clock;
        engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration,
                                       [start] { engine::WallClock::SetNow(start); });
    }
    if (options.early)
        engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration, options.early);
    // The attribution SDK answers an hour later, so that the events a test
    // counts are its own; tests of the attribution bridge raise it themselves.
    sdk::Scenario::LoadText(R"({"attribution": {"latency": 3600}})", "analytics-fixture.json");
    Brightloom::LoomApp::AttachToEngine();
    h->Boot();
    if (options.network) engine::HttpTransport::Use(std::make_shared<engine::CurlHttpTransport>());
    return h;
}

std::vector<engine::Json> PluginEvents() {
    std::vector<engine::Json> events;
    for (const auto& e : sdk::AnalyticsPlugin::Events())
        events.push_back(engine::Json::parse(e.json));
    return events;
}

std::vector<std::string> PluginEventTypes() {
    std::vector<std::string> types;
    for (const auto& e : PluginEvents()) types.push_back(e.value("type", ""));
    return types;
}

}  // namespace analyticstest
