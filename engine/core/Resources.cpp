#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <optional>
#include <thread>
#include <map>
#include <set>
#include <sstream>

#include "engine/async/MainThreadQueue.h"
#include "engine/base/DataError.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/core/TypeInfo.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct State {
    std::string root = std::string(ARVELLE_ASSETS_DIR) + "/Resources";
    std::map<std::string, std::unique_ptr<Asset>> cache;
    std::map<std::string, Resources::Loader> loaders;
    std::set<std::string> loading;
};

State& state() {
    static State s;
    return s;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::unique_ptr<Asset> FromJsonText(const std::string& text, const std::string& file) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DataError(file, "", std::string("malformed JSON: ") + e.what());
    }
    if (j.is_object() && j.contains("type") && !j.contains("components")) {
        if (!j["type"].is_string()) throw DataError(file, "/type", "expected an asset type name");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Asset || !type->createAsset)
            throw DataError(file, "/type", "unknown asset type \"" + typeName + "\"");
        auto asset = type->createAsset();
        LoadContext ctx{file, "", nullptr, nullptr, nullptr};
        detail::ReadFields(*type, asset.get(), j, ctx, {"type"});
        return asset;
    }
    return std::make_unique<Template>(std::move(j), file);
}

// Finds the file for a resource path: "<path>.json" or "<path>.<ext>" for a
// registered loader, or the path itself when it carries its extension.
std::optional<fs::path> Locate(const std::string& path) {
    auto& s = state();
    fs::path base = fs::path(s.root) / path;
    fs::path json = base;
    json += ".json";
    if (fs::is_regular_file(json)) return json;
    for (auto& [ext, _] : s.loaders) {
        fs::path f = base;
        f += ext;
        if (fs::is_regular_file(f)) return f;
    }
    if (base.has_extension() && fs::is_regular_file(base)) return base;
    return std::nullopt;
}

std::unique_ptr<Asset> Build(const fs::path& file, const std::string& text) {
    auto& s = state();
    std::string ext = file.extension().string();
    if (ext == ".json") return FromJsonText(text, file.string());
    auto it = s.loaders.find(ext);
    if (it == s.loaders.end()) throw DataError(file.string(), "", "no loader for files of kind " + ext);
    return it->second(file.string());
}

}  // namespace

Asset& Resources::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    Asset& ref = *asset;
    ref.path_ = path;
    ref.name_ = fs::path(path).filename().string();
    state().cache[path] = std::move(asset);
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
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second.get();
    auto file = Locate(path);
    if (!file) return nullptr;
    if (s.loading.count(path)) throw DataError(file->string(), "", "resource \"" + path + "\" refers to itself");
    auto text = ReadFile(*file);
    if (!text) throw DataError(file->string(), "", "cannot read the file");
    s.loading.insert(path);
    std::unique_ptr<Asset> asset;
    try {
        asset = Build(*file, *text);
    } catch (...) {
        s.loading.erase(path);
        throw;
    }
    s.loading.erase(path);
    return &Add(path, std::move(asset));
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    auto request = std::make_shared<ResourceRequest>();
    auto& s = state();
    if (auto it = s.cache.find(path); it != s.cache.end()) {
        // Already loaded: still reported from the queue, never synchronously.
        Asset* a = it->second.get();
        MainThreadQueue::Post([request, a] {
            request->asset = a;
            request->isDone = true;
        });
        return request;
    }
    auto file = Locate(path);
    std::thread([request, path, file] {
        std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
        MainThreadQueue::Post([request, path, text] {
            try {
                if (auto it = state().cache.find(path); it != state().cache.end()) {
                    request->asset = it->second.get();
                } else if (text) {
                    request->asset = Load(path);
                } else {
                    request->error = "no resource at \"" + path + "\"";
                }
            } catch (const std::exception& e) {
                request->error = e.what();
                Log::Error(std::string("Resources:LoadAsync:") + e.what());
            }
            request->isDone = true;
        });
    }).detach();
    return request;
}

void Resources::RegisterLoader(const std::string& extension, Loader loader) {
    state().loaders[extension] = std::move(loader);
}

void Resources::SetRoot(const std::string& folder) { state().root = folder; }
const std::string& Resources::Root() { return state().root; }

void Resources::Reset() {
    auto& s = state();
    s.cache.clear();
    s.loading.clear();
    s.root = std::string(ARVELLE_ASSETS_DIR) + "/Resources";
}

namespace detail {

Asset* LoadAssetForField(const std::string& path, LoadContext& ctx) {
    Asset* a = Resources::Load(path);
    if (!a) ctx.Fail("no resource at \"" + path + "\"");
    return a;
}

void ReadFields(const TypeInfo& type, void* target, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> ignoredKeys) {
    for (auto& [key, value] : j.items()) {
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end()) continue;
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            std::string known;
            type.ForEachField([&](const FieldInfo& fi) { known += (known.empty() ? "" : ", ") + fi.name; });
            ctx.At(key, [&] {
                ctx.Fail("unknown field \"" + key + "\" of " + type.name +
                         (known.empty() ? "" : " (fields: " + known + ")"));
            });
        }
        ctx.At(key, [&] { f->read(target, value, ctx); });
    }
}

void CopyFields(const TypeInfo& type, void* target, const void* source, CloneContext& ctx) {
    type.ForEachField([&](const FieldInfo& f) { f.copy(target, source, ctx); });
}

Json WriteFields(const TypeInfo& type, const void* source, uint32_t requiredFlags) {
    Json out = Json::object();
    // Base fields first, in declaration order.
    std::vector<const TypeInfo*> chain;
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
            auto byte = [&](size_t at) { return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f; };
            try {
                v = {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0f};
                return;
            } catch (const std::exception&) {
            }
        }
        ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected a colour as [r, g, b] or [r, g, b, a]");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail("expected colour components as numbers");
        c[i] = j[i].get<float>();
    }
    v = {c[0], c[1], c[2], c[3]};
}

}  // namespace engine
