#include "engine/core/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/base/DataError.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct PendingLoad {
    std::string nameOrFile;
    int framesLeft = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct State {
    std::string folder = std::string(ARVELLE_ASSETS_DIR) + "/scenes";
    std::optional<std::vector<std::string>> buildList;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::optional<PendingLoad> pending;
    std::map<int, SceneManager::SceneChanged> listeners;
    int nextId = 1;
};

State& state() {
    static State s;
    return s;
}

Json ParseFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file, "", "cannot read the scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw DataError(file, "", std::string("malformed JSON: ") + e.what());
    }
}

// Destroys every object of the active scene, then replaces it with `next`
// built from `tree`.
void Replace(const std::string& name, int index, const Json& tree, const std::string& file) {
    auto& s = state();
    std::unique_ptr<Scene> previous = std::move(s.active);
    if (previous) {
        while (!previous->Roots().empty()) Lifecycle::DestroyNow(*previous->Roots().front());
    }
    s.active = std::make_unique<Scene>(name, index);
    Instantiator::LoadScene(*s.active, tree, file);
    Scene empty("", -1);
    Scene& prev = previous ? *previous : empty;
    auto listeners = s.listeners;
    for (auto& [_, l] : listeners) l(prev, *s.active);
}

std::string FileFor(const std::string& nameOrFile) {
    if (nameOrFile.size() > 5 && nameOrFile.substr(nameOrFile.size() - 5) == ".json") return nameOrFile;
    return state().folder + "/" + nameOrFile + ".json";
}

}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    auto& s = state();
    if (!s.buildList) {
        s.buildList.emplace();
        std::string file = s.folder + "/build.json";
        if (fs::exists(file)) {
            Json j = ParseFile(file);
            if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
                throw DataError(file, "/scenes", "expected an array of scene names");
            for (auto& n : j["scenes"]) {
                if (!n.is_string()) throw DataError(file, "/scenes", "expected scene names as strings");
                s.buildList->push_back(n.get<std::string>());
            }
        }
    }
    return *s.buildList;
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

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
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager:LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    state().pending = PendingLoad{list[static_cast<size_t>(buildIndex)], 0, nullptr};
}

void SceneManager::LoadScene(const std::string& nameOrFile) { state().pending = PendingLoad{nameOrFile, 0, nullptr}; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager:LoadSceneAsync: no scene at build index " + std::to_string(buildIndex));
        op->isDone = true;
        return op;
    }
    state().pending = PendingLoad{list[static_cast<size_t>(buildIndex)], 1, op};
    return op;
}

void SceneManager::LoadSceneNow(const std::string& nameOrFile) {
    std::string file = FileFor(nameOrFile);
    Json tree = ParseFile(file);
    std::string name = fs::path(file).stem().string();
    if (tree.is_object() && tree.contains("name") && tree["name"].is_string()) name = tree["name"].get<std::string>();
    const auto& list = BuildList();
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == fs::path(file).stem().string()) index = static_cast<int>(i);
    Replace(name, index, tree, file);
}

void SceneManager::LoadSceneFromJson(const std::string& json, const std::string& name) {
    Json tree;
    try {
        tree = Json::parse(json);
    } catch (const Json::parse_error& e) {
        throw DataError(name, "", std::string("malformed JSON: ") + e.what());
    }
    Replace(name, -1, tree, name);
}

void SceneManager::ProcessPendingLoad() {
    auto& s = state();
    if (!s.pending) return;
    if (s.pending->framesLeft > 0) {
        s.pending->framesLeft--;
        if (s.pending->operation) s.pending->operation->progress = 0.9f;
        return;
    }
    PendingLoad load = std::move(*s.pending);
    s.pending.reset();
    try {
        LoadSceneNow(load.nameOrFile);
    } catch (const std::exception& e) {
        Log::Error(std::string("SceneManager:LoadScene:") + e.what());
    }
    if (load.operation) {
        load.operation->progress = 1;
        load.operation->isDone = true;
    }
}

int SceneManager::AddActiveSceneChanged(SceneChanged listener) {
    int id = state().nextId++;
    state().listeners[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveActiveSceneChanged(int id) { state().listeners.erase(id); }

void SceneManager::SetScenesFolder(const std::string& folder) {
    state().folder = folder;
    state().buildList.reset();
}

void SceneManager::ForEachScene(const std::function<void(Scene&)>& visit) {
    auto& s = state();
    if (s.active) visit(*s.active);
    if (s.persistent) visit(*s.persistent);
}

void SceneManager::Reset() {
    auto& s = state();
    for (Scene* scene : {s.active.get(), s.persistent.get()})
        if (scene)
            while (!scene->Roots().empty()) Lifecycle::DestroyNow(*scene->Roots().front());
    s.active.reset();
    s.persistent.reset();
    s.pending.reset();
    s.listeners.clear();
    s.folder = std::string(ARVELLE_ASSETS_DIR) + "/scenes";
    s.buildList.reset();
}

}  // namespace engine
