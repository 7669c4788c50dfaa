// Scenes by build index. The build list is assets/scenes/build.json (scene
// names in order); scene N is assets/scenes/<name>.json. Loading runs at the
// end of the frame: every object of the active scene is destroyed, then the
// scene file is instantiated anew; the asynchronous load does the same one
// frame later. Listeners hear "active scene changed" after each load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Signal.h"
#include "engine/core/Scene.h"

namespace engine {

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneManager {
public:
    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    static int SceneCountInBuildSettings();
    static const std::vector<std::string>& BuildList();

    static void LoadScene(int buildIndex);
    // A scene of the scenes folder by name; ".." and absolute paths are refused.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Loads a scene now (not at the end of the frame): boot, tools and tests.
    // A name ending in ".json" is a file path taken as given (the command
    // line's --scene FILE); other names stay inside the scenes folder.
    static void LoadSceneNow(const std::string& nameOrFile);
    static void LoadSceneFromJson(const std::string& json, const std::string& name = "Inline");

    using SceneChanged = std::function<void(Scene& previous, Scene& next)>;
    static Signal<void(Scene& previous, Scene& next)>& ActiveSceneChanged();
    static ConnectionId AddActiveSceneChanged(SceneChanged listener);
    static void RemoveActiveSceneChanged(ConnectionId id);

    // Runs a requested load; called by the frame loop after the destroys.
    static void ProcessPendingLoad();
    // Sets where scene files are read from (default assets/scenes).
    static void SetScenesFolder(const std::string& folder);
    static void Reset();

    static void ForEachScene(const std::function<void(Scene&)>& visit);
};

}  // namespace engine
