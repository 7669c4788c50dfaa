#include "framework/utility/AutoSaveS.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"

extern char** environ;

namespace fs = std::filesystem;

namespace Loomkit {

void AutoSaveS::Describe(engine::Fields<AutoSaveS>& f) {
    ARVELLE_FIELDS(f, autoLoad, savePath);
}

namespace {

using engine::FieldInfo;
using engine::Json;

// The record's marked fields in file order: the record's own class first,
// then inherited ones; a name shadowed by a derived class appears once.
std::vector<const FieldInfo*> MarkedFields(const engine::TypeInfo& type) {
    std::vector<const FieldInfo*> fields;
    type.ForEachField([&](const FieldInfo& f) {
        if (!(f.flags & RuntimeData)) return;
        auto same = [&](const FieldInfo* g) { return g->name == f.name; };
        if (std::none_of(fields.begin(), fields.end(), same)) fields.push_back(&f);
    });
    return fields;
}

bool IsRegularFile(const std::string& path) {
    return engine::DataFile::KindOf(path) == engine::DataFile::Kind::Regular;
}

bool IsIntegerType(const FieldInfo& f) {
    return f.typeName == "int" || f.typeName == "list of int";
}

}  // namespace

std::string AutoSaveS::fullSavePath() const {
    return engine::Folders::PersistentDataPath() + "/LoomSave/" + savePath + ".json";
}

std::string AutoSaveS::legacySavePath() const {
    return engine::Folders::PersistentDataPath() + "/" + savePath;
}

void AutoSaveS::OnEnable() {
    if (autoLoad && !isLoaded) Load();
}

void AutoSaveS::OnDisable() {}

void AutoSaveS::OnValidate() {
    bool blank = std::all_of(savePath.begin(), savePath.end(),
                             [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) engine::Log::Warning("Please set savepath!:" + GetName());
}

Json AutoSaveS::SavedFields() {
    Json out = Json::object();
    void* self = static_cast<engine::Asset*>(this);
    for (const FieldInfo* f : MarkedFields(*GetTypeInfo())) {
        Json value = f->write(self);
        if (f->typeName == "enum" && value.is_string()) {
            // Enumerations are stored as their number, while the reflection
            // layer writes names. The number is found by setting the field to
            // each number in turn until it writes the same name; the field is
            // then restored from its name.
            engine::LoadContext ctx{GetPath(), "/" + f->name};
            const Json name = value;
            for (int i = 0;; ++i) {
                f->read(self, Json(i), ctx);
                Json probe = f->write(self);
                if (probe == name) {
                    value = i;
                    break;
                }
                if (!probe.is_string()) break;  // past the last named value
            }
            f->read(self, name, ctx);
        }
        out[f->name] = std::move(value);
    }
    return out;
}

void AutoSaveS::Save() {
    std::string text;
    try {
        // Two-space indent, one member and one array element per line, no
        // line feed after the closing brace. Invalid UTF-8 in a string is
        // replaced rather than failing the whole save.
        text = SavedFields().dump(2, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        engine::Log::Error("AutoSaveS:Save:" + savePath + ":" + e.what());
        return;
    }
    std::string error;
    if (!engine::AtomicFile::Write(fullSavePath(), text, error)) {
        // The legacy file stays: it may still be the only complete copy.
        engine::Log::Error("AutoSaveS:Save:" + fullSavePath() + ":" + error);
        return;
    }
    const std::string legacy = legacySavePath();
    if (IsRegularFile(legacy)) {
        std::error_code ec;
        fs::remove(legacy, ec);
        if (ec) engine::Log::Warning("AutoSaveS:Save:legacy:" + legacy + ":" + ec.message());
    }
}

void AutoSaveS::Load() {
    isLoaded = true;
    using engine::DataFile;
    // The first path that holds anything is the record's file; a damaged one
    // is set aside there and then, before a later Save could replace it.
    std::string file, text;
    for (const std::string& path : {fullSavePath(), legacySavePath()}) {
        if (DataFile::KindOf(path) == DataFile::Kind::Missing) continue;
        try {
            text = DataFile::ReadText(path);
        } catch (const engine::DataError& e) {
            SetAside(path, e);
            return;
        }
        file = path;
        if (!text.empty()) break;
    }
    if (text.empty()) {
        engine::Log::Warning("Can Not Found Save:" + savePath);
        return;
    }
    try {
        Json members = DataFile::Parse(text, file);
        if (!members.is_object())
            throw engine::DataError(
                file, "", std::string("expected a JSON object, found ") + members.type_name());
        ApplySavedFields(members, file);
    } catch (const engine::DataError& e) {
        SetAside(file, e);
    }
}

void AutoSaveS::SetAside(const std::string& file, const engine::DataError& why) {
    std::string error;
    const std::string aside = engine::DataFile::SetAside(file, error);
    if (aside.empty()) {
        engine::Log::Error("AutoSaveS:Load:" + std::string(why.what()) +
                           "; cannot move it aside: " + error +
                           "; starting with the authored values");
        return;
    }
    engine::Log::Warning("AutoSaveS:Load:" + std::string(why.what()) + "; moved \"" + file +
                         "\" to \"" + aside + "\" and started with the authored values");
}

void AutoSaveS::ApplySavedFields(const Json& members, const std::string& file) {
    void* self = static_cast<engine::Asset*>(this);
    const std::vector<const FieldInfo*> fields = MarkedFields(*GetTypeInfo());
    // A record is whole or not at all: if any member does not fit its field,
    // every field goes back to the value it had before the load.
    std::vector<Json> before;
    for (const FieldInfo* f : fields) before.push_back(f->write(self));
    try {
        for (const FieldInfo* f : fields) ApplySavedField(*f, members, file);
    } catch (const std::exception&) {
        for (size_t i = 0; i < fields.size(); ++i) {
            engine::LoadContext ctx{file, "/" + fields[i]->name};
            try {
                fields[i]->read(self, before[i], ctx);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

void AutoSaveS::ApplySavedField(const FieldInfo& field, const Json& members,
                                const std::string& file) {
    const FieldInfo* f = &field;
    void* self = static_cast<engine::Asset*>(this);
    auto it = members.find(f->name);
    if (it == members.end()) return;
    const Json& value = *it;
    engine::LoadContext ctx{file, "/" + engine::DataFile::PointerSegment(f->name)};
    try {
        if (value.is_array() || value.is_object()) {
            engine::Log::Message("jToken:" + f->name);
            f->read(self, value, ctx);
        } else if (f->typeName == "enum") {
            engine::Log::Message("IsEnum:" + f->name);
            if (!value.is_number_integer()) ctx.Fail("expected an enumeration number");
            constexpr int64_t lo = std::numeric_limits<int32_t>::min();
            constexpr int64_t hi = std::numeric_limits<int32_t>::max();
            bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= uint64_t{hi}
                            : value.get<int64_t>() >= lo && value.get<int64_t>() <= hi;
            if (!fits) ctx.Fail("expected an enumeration number of 32 bits");
            f->read(self, Json(static_cast<int32_t>(value.get<int64_t>())), ctx);
        } else {
            engine::Log::Message("other:" + f->name);
            if (value.is_number_float() && f->typeName == "int" &&
                !(std::abs(value.get<double>()) < 9.2e18))
                ctx.Fail("expected a 32-bit integer");
            f->read(self, value, ctx);
        }
        // The reflection layer converts numbers without range checks; a
        // value that does not come back unchanged did not fit the field.
        const Json stored = f->write(self);
        if (IsIntegerType(*f) && stored != value) ctx.Fail("expected 32-bit integers");
        if (f->typeName == "float" && value.is_number() && stored.is_number_float() &&
            !std::isfinite(stored.get<double>()))
            ctx.Fail("expected a number within the range of a float");
    } catch (const engine::DataError&) {
        throw;
    } catch (const std::exception&) {
        // A conversion the field itself rejected without naming the place.
        ctx.Fail("expected a value of type " + f->typeName);
    }
}

void AutoSaveS::OpenSaveFile() {
    const std::string path = fullSavePath();
    if (!IsRegularFile(path)) {
        engine::Log::Warning(GetName() + ":file not exist:" + path);
        return;
    }
    // Only meaningful at a desk: without a user nothing is opened.
    if (engine::Application::IsBatchMode()) {
        engine::Log::Message("AutoSaveS:OpenSaveFile:" + path);
        return;
    }
    // The path is one argument of the opener, never seen by a shell.
    std::string opener = "xdg-open";
    std::vector<char*> argv{opener.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        engine::Log::Warning("AutoSaveS:OpenSaveFile:no opener:" + path);
        return;
    }
    // The opener hands the file to the desktop and exits at once.
    waitpid(pid, nullptr, 0);
}

void AutoSaveS::ClearSave() {
    const std::string path = fullSavePath();
    if (!IsRegularFile(path)) return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) engine::Log::Error("AutoSaveS:ClearSave:" + path + ":" + ec.message());
}

}  // namespace Loomkit
