// Resources by path under assets/Resources/: "Brightloom/BrightloomSettings"
// reads assets/Resources/Brightloom/BrightloomSettings.json. A JSON file with a
// "type" key is an asset of that registered type; a JSON object tree (an empty
// object or one with a tree node's keys) is a template; any other JSON document,
// such as an array, and a ".txt" file are a TextAsset. Other file kinds come
// from loaders registered by extension (audio clips, animator controllers).
// Each path is loaded once and shared by the whole process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct ResourceRequest {
    bool isDone = false;
    Asset* asset = nullptr;
    std::string error;
};

class Resources {
public:
    // Null when nothing exists at the path; a bad file, or a path that
    // leaves the resources folder, throws DataError.
    static Asset* Load(const std::string& path);
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path));
    }
    // Reads the file on a worker thread and builds the asset on the main
    // thread; the request is done from the frame after it completes.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);

    using Loader = std::function<std::unique_ptr<Asset>(const std::string& file)>;
    static void RegisterLoader(const std::string& extension, Loader loader);

    // Adds an asset under a path without a file (tests, generated assets).
    static Asset& Add(const std::string& path, std::unique_ptr<Asset> asset);

    // Drops every cached asset that was read from a file and that nothing
    // holds: no described field of a component in a loaded scene refers to
    // it, and no asset that stays refers to it (a template's prototype
    // counts as its template's). Assets added with Add, kept with Keep, or
    // whose type keeps itself loaded (save records) stay, and so does all
    // that they refer to. Refs to a dropped asset read as null; a later
    // Load reads its file again. A raw pointer is no hold: keep assets in
    // Ref fields. Returns how many assets were dropped.
    static size_t UnloadUnusedAssets();
    // Keeps a loaded asset through UnloadUnusedAssets for the whole run.
    static void Keep(const std::string& path);

    // Why a resource path is refused, or empty when it is fine: resource
    // paths are relative, stay inside the resources folder (no "..") and
    // keep to file-system name lengths.
    static std::string PathProblem(const std::string& path);

    // Changes whenever a loaded asset is replaced or all are dropped, so that
    // whatever holds on to assets (a template's prototype) knows to reload.
    static uint64_t Generation();

    static void SetRoot(const std::string& folder);
    static const std::string& Root();
    static void Reset();
};

}  // namespace engine
