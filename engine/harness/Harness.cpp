#include "engine/harness/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"

namespace fs = std::filesystem;

namespace engine {

std::vector<std::string>& Harness::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    Engine::Reset();
    Journal().clear();
    std::string pattern = (fs::temp_directory_path() / "arvelle-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Harness: cannot create a temporary folder");
    root_ = pattern;
    dataDir_ = options_.dataDir.empty() ? root_ + "/data" : options_.dataDir;
    cacheDir_ = options_.cacheDir.empty() ? root_ + "/cache" : options_.cacheDir;
    resourcesDir_ = root_ + "/Resources";
    capture_ = std::make_unique<LogCapture>();
    if (options_.boot) Boot();
}

Harness::~Harness() {
    Engine::Shutdown();
    capture_.reset();
    Engine::Reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void Harness::Boot() {
    EngineConfig config;
    config.headless = true;
    config.frameTime = options_.frameTime;
    config.seed = options_.seed;
    config.seeded = true;
    config.dataDir = dataDir_;
    config.cacheDir = cacheDir_;
    config.firstScene = options_.firstScene;
    // Without a first scene the engine would start the first scene of the
    // build list, and every test would start inside the game.
    if (config.firstScene.empty()) {
        config.firstScene = root_ + "/Untitled.json";
        std::ofstream(config.firstScene) << R"({"name": "Untitled", "objects": []})";
    }
    config.consoleLog = options_.consoleLog;
    Engine::Boot(config);
}

SceneObject& Harness::Instantiate(const std::string& json) {
    return Instantiator::FromJson(Json::parse(json), "<test>");
}

void Harness::LoadScene(const std::string& json) {
    SceneManager::LoadSceneFromJson(json, "<test scene>");
}

void Harness::WriteResource(const std::string& path, const std::string& contents) {
    // Test resources live in the test's own folder; the resource root moves
    // there, with links to the real resources so both can be loaded.
    if (Resources::Root() != resourcesDir_) {
        fs::create_directories(resourcesDir_);
        const fs::path real = fs::path(Folders::AssetsPath()) / "Resources";
        for (auto& entry :
             fs::directory_iterator(fs::exists(real) ? real : fs::path(resourcesDir_))) {
            std::error_code ec;
            fs::create_symlink(entry.path(), fs::path(resourcesDir_) / entry.path().filename(), ec);
        }
        Resources::SetRoot(resourcesDir_);
    }
    // A folder on the way that links to a real one becomes a folder of its
    // own with links to the real entries, so the file never lands among the
    // real resources.
    fs::path folder = resourcesDir_;
    const fs::path relative = fs::path(path).parent_path();
    for (const fs::path& part : relative) {
        folder /= part;
        if (!fs::is_symlink(folder)) continue;
        fs::path target = fs::read_symlink(folder);
        if (target.is_relative()) target = folder.parent_path() / target;
        fs::remove(folder);
        fs::create_directory(folder);
        for (auto& entry : fs::directory_iterator(target)) {
            std::error_code ec;
            fs::create_symlink(entry.path(), folder / entry.path().filename(), ec);
        }
    }
    fs::path file = fs::path(resourcesDir_) / path;
    fs::create_directories(file.parent_path());
    if (fs::is_symlink(file)) fs::remove(file);
    std::ofstream(file) << contents;
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Frame();
}

void Harness::StepSeconds(double seconds) {
    int frames = static_cast<int>(seconds / options_.frameTime + 0.5);
    Step(frames < 1 ? 1 : frames);
}

void Harness::PointerDown(float x, float y) {
    pointer_ = {x * static_cast<float>(Screen::Width()), y * static_cast<float>(Screen::Height())};
    Input::SetPointer(true, pointer_);
}

void Harness::PointerMove(float x, float y) {
    pointer_ = {x * static_cast<float>(Screen::Width()), y * static_cast<float>(Screen::Height())};
    Input::SetPointerPosition(pointer_);
}

// Released where the pointer was last put, even before a frame sampled it, so
// that a tap within one frame lands where it was pressed.
void Harness::PointerUp() {
    Input::SetPointer(false, pointer_);
}

bool Harness::Click(const std::string& objectPath) {
    return Input::ClickObject(objectPath);
}
void Harness::Pause(bool paused) {
    Application::SetPaused(paused);
}
void Harness::Focus(bool focused) {
    Application::SetFocused(focused);
}

}  // namespace engine
