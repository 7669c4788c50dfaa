/*
 * Turns resource paths into shared, cached assets and moves reflected fields between JSON and
 * objects. A load checks the cache, then Locate finds a file, Build picks a reader by its
 * extension, and Add caches the result and runs OnLoaded. Reading an asset's fields can load
 * further assets, so this path is re-entrant. One State object holds everything without a lock, so
 * it belongs to the main thread; LoadAsync's workers only read text and post the rest back.
 * UnloadUnusedAssets writes live objects' fields back to JSON to discover which paths they still
 * refer to.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "engine/async/MainThreadQueue.h"
#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/core/TypeInfo.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Initialising this constant is what registers the hook, so a Platform-stage reset reaches
// Resources without any explicit call.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { Resources::Reset(); });
}  // namespace

namespace {

struct State {
    std::string root;  // set at boot, below the assets folder
    std::map<std::string, std::unique_ptr<Asset>> cache;
    std::map<std::string, Resources::Loader> loaders;
    // Paths whose build is under way, outermost and nested alike; BuildAndCache uses them to
    // detect cycles.
    std::set<std::string> loading;
    std::set<std::string> fromFiles;  // what UnloadUnusedAssets may drop
    // Paths rather than assets, so one may be listed before its asset is loaded and stays listed
    // after a replacement.
    std::set<std::string> kept;
    // Threads stay here, finished or not, until JoinWorkers; destroying a std::thread that is
    // still joinable ends the process.
    std::vector<std::thread> workers;
    uint64_t generation = 1;
};

// Built on first use, so code that runs during static initialisation elsewhere can reach it
// whatever the initialisation order.
State& state() {
    static State s;
    return s;
}

const std::vector<std::string_view> kTreeKeys = {"name",     "tag",       "layer",      "active",
                                                 "rect",     "transform", "components", "children",
                                                 "template", "overrides"};

// An object tree is an object that is empty or carries at least one key of a
// tree node; the tree reader then checks every key. Anything else that is not
// an asset document (arrays, strings, objects of other data) is text.
bool IsObjectTree(const Json& j) {
    // For example {} and {"name": "Lamp", "speed": 3} are trees, the second by its "name" key,
    // while {"speed": 3} and [1, 2] become text.
    if (!j.is_object()) return false;
    if (j.empty()) return true;
    for (auto& [key, _] : j.items())
        if (std::find(kTreeKeys.begin(), kTreeKeys.end(), key) != kTreeKeys.end()) return true;
    return false;
}

std::unique_ptr<Asset> FromJsonText(std::string text, const std::string& file) {
    Json j = DataFile::Parse(text, file);
    // "components" wins over "type": a document with both skips this branch and is taken as a
    // tree, since "components" is one of the tree keys.
    if (j.is_object() && j.contains("type") && !j.contains("components")) {
        if (!j["type"].is_string()) throw DataError(file, "/type", "expected an asset type name");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Asset || !type->createAsset)
            throw DataError(file, "/type", "unknown asset type \"" + typeName + "\"");
        auto asset = type->createAsset();
        LoadContext ctx{file, "", nullptr, nullptr, nullptr};
        // "type" has served its purpose and is no field, so it is ignored here; otherwise
        // ReadFields would reject it as unknown. The fields are filled before Add runs, so
        // OnLoaded sees the finished data.
        detail::ReadFields(*type, asset.get(), j, ctx, {"type"});
        return asset;
    }
    if (!IsObjectTree(j)) return std::make_unique<TextAsset>(std::move(text), std::move(j), file);
    return std::make_unique<Template>(std::move(j), file);
}

// Finds the file for a resource path: "<path>.json" or "<path>.<ext>" for a
// registered loader, or the path itself when it carries its extension.
// Something other than a regular file under a candidate name is an error, not
// a miss: it would otherwise be skipped silently or block the reader.
std::optional<fs::path> Locate(const std::string& path) {
    auto& s = state();
    if (std::string problem = Resources::PathProblem(path); !problem.empty())
        throw DataError(path, "", problem);
    // The path check has to come first: operator/ discards the root when its right side is
    // absolute.
    const fs::path base = fs::path(s.root) / path;
    std::vector<fs::path> candidates;
    candidates.push_back(fs::path(base) += ".json");
    candidates.push_back(fs::path(base) += ".txt");
    // The first regular file in candidate order wins: .json, .txt, loader extensions in map order,
    // then the path as written. "a.b" is therefore tried as "a.b.json" before "a.b" itself.
    for (auto& [ext, _] : s.loaders) candidates.push_back(fs::path(base) += ext);
    if (base.has_extension()) candidates.push_back(base);
    for (const fs::path& f : candidates) {
        switch (DataFile::KindOf(f.string())) {
            case DataFile::Kind::Regular:
                return f;
            case DataFile::Kind::Other:
                throw DataError(f.string(), "", "expected a regular file");
            case DataFile::Kind::Missing:
                break;
        }
    }
    return std::nullopt;
}

// A null `text` means the file has not been read yet. Files handled by a registered loader ignore
// `text`, because the loader opens the file by name itself.
std::unique_ptr<Asset> Build(const fs::path& file, const std::string* text) {
    auto& s = state();
    std::string ext = file.extension().string();
    if (ext == ".json")
        return FromJsonText(text ? *text : DataFile::ReadText(file.string()), file.string());
    if (ext == ".txt")
        return std::make_unique<TextAsset>(text ? *text : DataFile::ReadText(file.string()),
                                           file.string());
    auto it = s.loaders.find(ext);
    // Reached when a path written with its own extension names an existing file whose kind nobody
    // registered.
    if (it == s.loaders.end())
        throw DataError(file.string(), "", "no loader for files of kind " + ext);
    return it->second(file.string());
}

void JoinWorkers() {
    // Taking the list out first leaves the shared one empty, so a second call has nothing to join.
    // The call blocks until every read has ended.
    auto workers = std::move(state().workers);
    for (auto& w : workers)
        if (w.joinable()) w.join();
}

// Waits for the loader threads at shutdown, before static teardown.
class ResourcesSubsystem : public Subsystem {
public:
    void OnShutdown() override { JoinWorkers(); }
};

ResourcesSubsystem subsystem;
// Must stay below `subsystem`: objects in one source file are initialised in order, and the
// registration passes that object on.
const bool registered = (RegisterSubsystem(subsystem), true);

// Builds the asset of a located file (from `text` when the file was already
// read) and caches it under its resource path.
Asset* BuildAndCache(const std::string& path, const fs::path& file, const std::string* text) {
    auto& s = state();
    // Suppose A has a field naming B and B one naming A. Loading A marks A, reading its field
    // marks B, and B's field asks for A, which is not cached yet but is marked, so it throws here
    // instead of recursing without end.
    if (s.loading.count(path))
        throw DataError(file.string(), "", "resource \"" + path + "\" refers to itself");
    s.loading.insert(path);
    std::unique_ptr<Asset> asset;
    try {
        asset = Build(file, text);
    } catch (...) {
        // Without this, a later attempt at a file that failed once would be reported as a cycle.
        s.loading.erase(path);
        throw;
    }
    s.loading.erase(path);
    Asset* added = &Resources::Add(path, std::move(asset));
    // Has to follow Add, which clears this mark. If Add throws, the path is left unmarked and
    // uncached.
    s.fromFiles.insert(path);
    return added;
}

}  // namespace

// Lengths are counted in bytes. Only a whole segment equal to ".." is refused, so "a..b" passes,
// while "a/../b" yields "a" and then ".." and stops there.
std::string Resources::PathProblem(const std::string& path) {
    constexpr size_t kMaxPath = 1024;
    constexpr size_t kMaxName = 255;
    if (path.empty()) return "expected a resource path, found an empty one";
    if (path.size() > kMaxPath)
        return "expected a resource path of at most " + std::to_string(kMaxPath) + " characters";
    if (path.front() == '/')
        return "expected a path inside the resources folder, found an absolute path";
    size_t start = 0;
    for (;;) {
        size_t end = path.find('/', start);
        std::string_view segment(path.data() + start,
                                 (end == std::string::npos ? path.size() : end) - start);
        if (segment == "..") return "expected a path inside the resources folder, found \"..\"";
        if (segment.size() > kMaxName)
            return "expected resource names of at most " + std::to_string(kMaxName) + " characters";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A std::string can carry a NUL, but C file functions end the name at it and would open a
    // different file than the one checked.
    if (path.find('\0') != std::string::npos)
        return "expected a resource path without NUL characters";
    return {};
}

// `asset` must not be null. The caller gets a reference that lasts only while the cache entry
// does.
Asset& Resources::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    Asset& ref = *asset;
    ref.path_ = path;
    ref.name_ = fs::path(path).filename().string();
    // Whatever is added counts as made by hand, even over a path that came from a file, until
    // BuildAndCache marks it again.
    state().fromFiles.erase(path);
    auto& slot = state().cache[path];
    // Only a replacement counts as a change; filling an empty slot leaves the generation alone.
    if (slot) ++state().generation;
    // Stored before OnLoaded so that a Load of the same path from inside it finds this asset. A
    // former asset is destroyed here, so if OnLoaded then throws, the path ends up empty.
    slot = std::move(asset);
    try {
        ref.OnLoaded();
    } catch (...) {
        // An asset that rejects its own data must not stay cached as loaded.
        state().cache.erase(path);
        throw;
    }
    return ref;
}

Asset* Resources::Load(const std::string& path) {
    auto& s = state();
    // The key is the path as written, so "a" and "a.json" are separate entries even when both read
    // a.json. Misses are not remembered: each new call looks at the disk again.
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second.get();
    auto file = Locate(path);
    if (!file) return nullptr;
    return BuildAndCache(path, *file, nullptr);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    auto request = std::make_shared<ResourceRequest>();
    auto& s = state();
    if (auto it = s.cache.find(path); it != s.cache.end()) {
        // Already loaded: still reported from the queue, never synchronously.
        Asset* a = it->second.get();
        // The request is captured by value, which keeps it alive even if the caller drops its
        // copy.
        MainThreadQueue::Post([request, a] {
            request->asset = a;
            request->isDone = true;
        });
        return request;
    }
    std::optional<fs::path> file;
    try {
        // Runs on the calling thread because it reads the root and the loader table. A refused
        // path is reported through the request, not thrown as Load does.
        file = Locate(path);
    } catch (const DataError& e) {
        MainThreadQueue::Post([request, error = std::string(e.what())] {
            request->error = error;
            Log::Error("Resources:LoadAsync:" + error);
            request->isDone = true;
        });
        return request;
    }
    // The worker is joined before the engine resets or exits, so it never
    // outlives the queue it posts to.
    s.workers.emplace_back([request, path, file] {
        // Unset means the loader will read the file itself; an empty file gives a set but empty
        // string.
        std::optional<std::string> text;
        std::string readError;
        // JSON and text are read here; other kinds are read by their loader.
        if (file && (file->extension() == ".json" || file->extension() == ".txt")) {
            try {
                text = DataFile::ReadText(file->string());
            } catch (const DataError& e) {
                // The error travels as a string, because an exception that leaves a thread's
                // function ends the process.
                readError = e.what();
            }
        }
        MainThreadQueue::Post([request, path, file, text = std::move(text), readError] {
            try {
                // The path may have been cached during the read. Two LoadAsync calls for one
                // uncached path start two workers; the first callback builds the asset and the
                // second takes it from here, so it isn't replaced.
                if (auto it = state().cache.find(path); it != state().cache.end()) {
                    request->asset = it->second.get();
                } else if (!readError.empty()) {
                    // Thrown only to share the handler below, which reports the original message
                    // rather than this wrapped one.
                    throw DataError(file->string(), "", readError);
                } else if (file) {
                    request->asset = BuildAndCache(path, *file, text ? &*text : nullptr);
                } else {
                    request->error = "no resource at \"" + path + "\"";
                }
            } catch (const DataError& e) {
                request->error = readError.empty() ? e.what() : readError;
                Log::Error("Resources:LoadAsync:" + request->error);
            } catch (const std::exception& e) {
                request->error = e.what();
                Log::Error(std::string("Resources:LoadAsync:") + e.what());
            }
            // Set last on each handled path, so a finished request already has its asset or its
            // error.
            request->isDone = true;
        });
    });
    return request;
}

namespace {

// Every resource path among the strings of a written field value: an asset
// ref writes its asset's path.
void CollectPaths(const Json& value, std::vector<std::string>& out) {
    // Any string is collected, whether or not it is a reference. Ordinary text that equals a
    // cached path merely holds that asset longer, and other text is discarded at the cache lookup.
    // For objects the loop visits values, not keys.
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const Json& v : value) CollectPaths(v, out);
    }
}

void CollectFrom(const SceneObject& object, std::vector<std::string>& out) {
    // Flags of 0 ask for all described fields, so references that are not saved count as well.
    for (auto& c : object.Components())
        if (const TypeInfo* type = c->GetTypeInfo())
            CollectPaths(detail::WriteFields(*type, c.get(), 0), out);
    for (auto& child : object.Children()) CollectFrom(*child, out);
}

}  // namespace

// A mark and sweep over the cache. If a scene component names A, A names B and nothing names C,
// then A and B are held, C is dropped, and the result is 1.
size_t Resources::UnloadUnusedAssets() {
    auto& s = state();
    std::set<std::string> held;
    std::vector<std::string> work;
    for (auto& [path, asset] : s.cache)
        if (!s.fromFiles.count(path) || s.kept.count(path) || s.loading.count(path) ||
            asset->KeepLoaded())
            work.push_back(path);
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) CollectFrom(*root, work);
    });
    // What a held asset refers to is held too.
    while (!work.empty()) {
        std::string path = std::move(work.back());
        work.pop_back();
        auto it = s.cache.find(path);
        // Drops strings that are not cached paths, and visits each asset once, so assets that
        // refer to each other cannot loop forever.
        if (it == s.cache.end() || !held.insert(path).second) continue;
        const Asset* asset = it->second.get();
        if (const TypeInfo* type = asset->GetTypeInfo())
            CollectPaths(detail::WriteFields(*type, asset, 0), work);
        // A template's references sit in the components of its prototype tree, so that is walked
        // as a scene object would be.
        if (auto* t = dynamic_cast<const Template*>(asset))
            if (const SceneObject* prototype = t->ReadPrototype()) CollectFrom(*prototype, work);
    }
    std::vector<std::unique_ptr<Asset>> dropped;
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        if (held.count(it->first)) {
            ++it;
            continue;
        }
        // Must precede the cache erase, which destroys the key that `it->first` refers to.
        s.fromFiles.erase(it->first);
        dropped.push_back(std::move(it->second));
        it = s.cache.erase(it);
    }
    // Destroyed once the cache no longer names them, so that nothing torn
    // down here finds a half-dropped cache.
    const size_t count = dropped.size();
    dropped.clear();
    return count;
}

void Resources::Keep(const std::string& path) {
    state().kept.insert(path);
}

// The extension includes its dot, since Locate appends it directly and Build compares it with the
// file's own. A second registration for one extension replaces the first.
void Resources::RegisterLoader(const std::string& extension, Loader loader) {
    state().loaders[extension] = std::move(loader);
}

uint64_t Resources::Generation() {
    return state().generation;
}

void Resources::SetRoot(const std::string& folder) {
    // Affects later file reads only; cached assets stay under their paths.
    state().root = folder;
}
const std::string& Resources::Root() {
    return state().root;
}

void Resources::Reset() {
    // Joined before the state is cleared. Loaders survive a reset, but the root does not, so
    // SetRoot is needed before files can be found again.
    JoinWorkers();
    auto& s = state();
    s.cache.clear();
    s.loading.clear();
    s.fromFiles.clear();
    s.kept.clear();
    s.root.clear();
    ++s.generation;
}

namespace detail {

Asset* LoadAssetForField(const std::string& path, LoadContext& ctx) {
    // Checked here as well as in Locate so that the error is reported through the field's context.
    if (std::string problem = Resources::PathProblem(path); !problem.empty()) ctx.Fail(problem);
    Asset* a = Resources::Load(path);
    if (!a) ctx.Fail("no resource at \"" + path + "\"");
    return a;
}

// Driven by the keys present in `j`: a field the JSON leaves out keeps the value `target` already
// had.
void ReadFields(const TypeInfo& type, void* target, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> ignoredKeys) {
    for (auto& item : j.items()) {
        // Named references rather than a structured binding: the lambdas below
        // capture them, which not every compiler allows for bindings.
        const std::string& key = item.key();
        const Json& value = item.value();
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end()) continue;
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            std::string known;
            type.ForEachField(
                [&](const FieldInfo& fi) { known += (known.empty() ? "" : ", ") + fi.name; });
            // Relies on Fail not returning, as `f` is null here and is used right after this
            // block.
            ctx.At(key, [&] {
                ctx.Fail("unknown field \"" + key + "\" of " + type.name +
                         (known.empty() ? "" : " (fields: " + known + ")"));
            });
        }
        ctx.At(key, [&] { f->read(target, value, ctx); });
    }
}

// Both pointers must be objects of `type`; void* lets the compiler check neither.
void CopyFields(const TypeInfo& type, void* target, const void* source, CloneContext& ctx) {
    // Own fields first, then inherited ones, as ForEachField visits them.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const FieldInfo& f : t->fields) f.copy(target, source, ctx);
}

// A field is written only if it has all the required bits: 0 selects every field, and kFieldSaved
// skips those without that flag.
Json WriteFields(const TypeInfo& type, const void* source, uint32_t requiredFlags) {
    Json out = Json::object();
    // Base fields first, in declaration order.
    std::vector<const TypeInfo*> chain;
    // Inserting at the front turns the walk from derived to base around: C deriving from B
    // deriving from A gives A, B, C.
    for (const TypeInfo* t = &type; t; t = t->base) chain.insert(chain.begin(), t);
    for (const TypeInfo* t : chain)
        for (auto& f : t->fields)
            if ((f.flags & requiredFlags) == requiredFlags) out[f.name] = f.write(source);
    return out;
}

}  // namespace detail

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string hex = j.get<std::string>();
        if (hex.size() >= 7 && hex[0] == '#' && (hex.size() == 7 || hex.size() == 9)) {
            // Reads two hex digits as 0 to 1. "#FF8000" gives 255, 128 and 0, so 1.0, about 0.502
            // and 0.0, with alpha 1 as there is no fourth pair.
            auto byte = [&](size_t at) {
                return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            try {
                // Digits that std::stoi rejects throw before `v` is assigned; the empty handler
                // then falls through to the failure message below.
                v = {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0f};
                return;
            } catch (const std::exception&) {
            }
        }
        ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.Fail("expected a colour as [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so a three-number array is opaque. Numbers are not divided by 255 here,
    // unlike hex pairs.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail("expected colour components as numbers");
        ctx.At(std::to_string(i), [&] { FieldTraits<float>::Read(c[i], j[i], ctx); });
    }
    // Assigned only once all components are read, so a failure leaves `v` as it was.
    v = {c[0], c[1], c[2], c[3]};
}

}  // namespace engine
