/*
 * Holds the active and the persistent scene and swaps the active one for a scene built from JSON.
 * LoadScene and LoadSceneAsync merely record a request; ProcessPendingLoad carries it out later,
 * so the objects of the running scene are not destroyed inside the call that asked for a new one.
 * LoadSceneNow and LoadSceneFromJson replace the scene before they return. These routes all end in
 * Replace, which empties the old scene, builds the new one and then tells the listeners. The
 * scenes folder must be set before names or build indices are resolved, since both are looked up
 * below it.
 */
#include "engine/core/SceneManager.h"

#include <filesystem>
#include <optional>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Scene, [] { SceneManager::Reset(); });
}  // namespace

namespace {

struct PendingLoad {
    std::string nameOrFile;
    // ProcessPendingLoad calls to let pass first: 0 loads on the next call, 1 on the one after.
    int framesLeft = 0;
    // Null for a plain LoadScene, which has nobody to report to.
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    std::string folder;  // set at boot, below the assets folder
    // Unset means not read yet, which differs from a list that was read and is empty.
    std::optional<std::vector<std::string>> buildList;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::optional<PendingLoad> pending;
    Signal<void(Scene&, Scene&)> sceneChanged;
};

State& state() {
    static State s;
    return s;
}

// Scene names from the build list and from game code stay inside the scenes
// folder; only the command line may name a scene file anywhere.
void CheckSceneName(const std::string& name, const std::string& file, const std::string& where) {
    // Whole path parts are tested, so "a/../b" is refused while "boss..old" passes. The first rule
    // that matches gives the message.
    std::string problem;
    if (name.empty())
        problem = "expected a scene name, found an empty one";
    else if (name.front() == '/')
        problem = "expected a scene name inside the scenes folder, found an absolute path";
    else if (name == ".." || name.starts_with("../") || name.ends_with("/..") ||
             name.find("/../") != std::string::npos)
        problem = "expected a scene name inside the scenes folder, found \"..\"";
    else if (name.size() > 1024 || name.find('\0') != std::string::npos)
        problem = "expected a scene name of at most 1024 characters";
    if (!problem.empty()) throw DataError(file, where, problem + " (\"" + name + "\")");
}

// Destroys every object of the active scene, then replaces it with `next`
// built from `tree`.
void Replace(const std::string& name, int index, const Json& tree, const std::string& file) {
    auto& s = state();
    std::unique_ptr<Scene> previous = std::move(s.active);
    // The front root is fetched afresh each time because destroying objects changes the list; the
    // loop relies on DestroyNow taking the root out of it.
    if (previous) {
        while (!previous->Roots().empty()) Lifecycle::DestroyNow(*previous->Roots().front());
    }
    s.active = std::make_unique<Scene>(name, index);
    Instantiator::LoadScene(*s.active, tree, file);
    // Listeners take references, so an unnamed scene stands in when nothing was active before.
    // Both it and the previous scene die when this function returns, so a listener must not keep
    // the first argument.
    Scene empty("", -1);
    Scene& prev = previous ? *previous : empty;
    s.sceneChanged.Raise(prev, *s.active);
}

bool IsFilePath(const std::string& nameOrFile) {
    return nameOrFile.ends_with(".json");
}

// With the folder "data/scenes", "Boss" becomes "data/scenes/Boss.json"; a name already ending in
// ".json" is used as it stands.
std::string FileFor(const std::string& nameOrFile) {
    if (IsFilePath(nameOrFile)) return nameOrFile;
    return state().folder + "/" + nameOrFile + ".json";
}

void LoadFile(const std::string& file) {
    // Reading and checking come before Replace, so an exception thrown up to that point leaves the
    // current scene untouched.
    Json tree = DataFile::Read(file);
    std::string name = fs::path(file).stem().string();
    if (tree.is_object() && tree.contains("name")) {
        if (!tree["name"].is_string())
            throw DataError(file, "/name", "expected the scene's name as a string");
        name = tree["name"].get<std::string>();
    }
    const auto& list = SceneManager::BuildList();
    // Stays -1 for a scene that is not in the build list. The file's stem is compared, not the
    // name given inside the JSON, and if entries repeat, the last match wins.
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == fs::path(file).stem().string()) index = static_cast<int>(i);
    Replace(name, index, tree, file);
}

// Pending loads come through here, so a path ending in ".json" is refused for them, whereas
// LoadSceneNow accepts one.
void LoadNamed(const std::string& name) {
    CheckSceneName(name, name, "");
    if (IsFilePath(name)) throw DataError(name, "", "expected a scene name, found a file path");
    LoadFile(FileFor(name));
}

}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    auto& s = state();
    if (!s.buildList) {
        s.buildList.emplace();
        std::string file = s.folder + "/build.json";
        // Without a build.json the list is empty, and that result is kept too, until the folder is
        // set again or Reset runs.
        if (fs::exists(file)) {
            Json j = DataFile::Read(file);
            if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
                throw DataError(file, "/scenes", "expected an array of scene names");
            for (size_t i = 0; i < j["scenes"].size(); ++i) {
                const Json& n = j["scenes"][i];
                const std::string where = "/scenes/" + std::to_string(i);
                if (!n.is_string()) throw DataError(file, where, "expected scene names as strings");
                CheckSceneName(n.get<std::string>(), file, where);
                if (IsFilePath(n.get<std::string>()))
                    throw DataError(file, where, "expected a scene name, found a file path");
                s.buildList->push_back(n.get<std::string>());
            }
        }
    }
    return *s.buildList;
}

int SceneManager::SceneCountInBuildSettings() {
    return static_cast<int>(BuildList().size());
}

Scene& SceneManager::GetActiveScene() {
    auto& s = state();
    if (!s.active) s.active = std::make_unique<Scene>("Untitled", -1);
    return *s.active;
}

Scene& SceneManager::PersistentScene() {
    auto& s = state();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return *s.persistent;
}

void SceneManager::LoadScene(int buildIndex) {
    const auto& list = BuildList();
    // A bad index is logged and leaves a request already pending in place.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager:LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    state().pending = PendingLoad{list[static_cast<size_t>(buildIndex)], 0, nullptr};
}

void SceneManager::LoadScene(const std::string& nameOrFile) {
    // The name is not checked here; a bad one shows up as a logged error when the request is
    // processed. A later request replaces an earlier one, as there is a single slot.
    state().pending = PendingLoad{nameOrFile, 0, nullptr};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager:LoadSceneAsync: no scene at build index " +
                   std::to_string(buildIndex));
        // Marked done at once, since no load will follow to finish it for whoever is waiting.
        op->isDone = true;
        return op;
    }
    // The 1 holds the load back for one ProcessPendingLoad call, during which the operation shows
    // progress 0.9.
    state().pending = PendingLoad{list[static_cast<size_t>(buildIndex)], 1, op};
    return op;
}

void SceneManager::LoadSceneNow(const std::string& nameOrFile) {
    if (!IsFilePath(nameOrFile)) CheckSceneName(nameOrFile, nameOrFile, "");
    LoadFile(FileFor(nameOrFile));
}

void SceneManager::LoadSceneFromJson(const std::string& json, const std::string& name) {
    // The text is parsed before Replace is entered, so a parse exception keeps the current scene.
    // The name also serves as the file label in errors.
    Replace(name, -1, DataFile::Parse(json, name), name);
}

void SceneManager::ProcessPendingLoad() {
    auto& s = state();
    if (!s.pending) return;
    if (s.pending->framesLeft > 0) {
        s.pending->framesLeft--;
        if (s.pending->operation) s.pending->operation->progress = 0.9f;
        return;
    }
    // The slot is emptied before loading, so a load requested by code that runs during this one is
    // kept for the next call rather than wiped afterwards.
    PendingLoad load = std::move(*s.pending);
    s.pending.reset();
    try {
        LoadNamed(load.nameOrFile);
    } catch (const std::exception& e) {
        Log::Error(std::string("SceneManager:LoadScene:") + e.what());
    }
    // Reached after a logged failure as well, so waiters are released either way; isDone does not
    // mean that the scene loaded.
    if (load.operation) {
        load.operation->progress = 1;
        load.operation->isDone = true;
    }
}

Signal<void(Scene&, Scene&)>& SceneManager::ActiveSceneChanged() {
    return state().sceneChanged;
}

ConnectionId SceneManager::AddActiveSceneChanged(SceneChanged listener) {
    return state().sceneChanged.Connect(std::move(listener));
}

void SceneManager::RemoveActiveSceneChanged(ConnectionId id) {
    state().sceneChanged.Disconnect(id);
}

void SceneManager::SetScenesFolder(const std::string& folder) {
    state().folder = folder;
    // The list came from the old folder's build.json, so it is read again on next use.
    state().buildList.reset();
}

void SceneManager::ForEachScene(const std::function<void(Scene&)>& visit) {
    auto& s = state();
    // Visits just the scenes that exist, whereas the getters would create missing ones.
    if (s.active) visit(*s.active);
    if (s.persistent) visit(*s.persistent);
}

void SceneManager::Reset() {
    auto& s = state();
    // Objects go first, while both scenes are still held in the state, the active scene's before
    // the persistent one's.
    for (Scene* scene : {s.active.get(), s.persistent.get()})
        if (scene)
            while (!scene->Roots().empty()) Lifecycle::DestroyNow(*scene->Roots().front());
    s.active.reset();
    s.persistent.reset();
    s.pending.reset();
    s.sceneChanged.Clear();
    s.folder.clear();
    s.buildList.reset();
}

}  // namespace engine
