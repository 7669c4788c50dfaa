#include "engine/platform/Preferences.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kFileName = "prefs.json";
constexpr int kFormatVersion = 1;
// Changes wait this long (unscaled seconds) before the automatic save, so a
// burst of changes costs one write; half a second plus one frame keeps the
// save within a second of the change.
constexpr double kSaveDelay = 0.5;

struct State {
    std::recursive_mutex mutex;
    bool loaded = false;
    std::string folder;  // the data folder the values were loaded from
    std::map<std::string, Value> values;
    bool dirty = false;
    double dirtySince = 0;
    bool failureLogged = false;
};

State& state() {
    static State s;
    return s;
}

std::string FileIn(const std::string& folder) {
    return folder + "/" + kFileName;
}

// --- file format -------------------------------------------------------
// { "version": 1, "values": { "Mute": {"int": 1}, "volume": {"float": 0.5},
//                             "name": {"string": "Ann"} } }

// The shortest decimal that reads back as the same float keeps the file
// readable (0.1 rather than 0.100000001490116); when that decimal would not
// survive the trip through a double, the exact double value is written.
Json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double shortest = 0;
    std::from_chars(buf, end, shortest);
    if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(f))
        return shortest;
    return static_cast<double>(f);
}

std::string Serialise(const std::map<std::string, Value>& values) {
    Json entries = Json::object();
    for (auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value))
            entries[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value))
            entries[key] = {{"float", FloatToJson(*f)}};
        else
            entries[key] = {{"string", std::get<std::string>(value)}};
    }
    Json file = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    return file.dump(2) + "\n";
}

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file is read as the engine reads every data file; the store itself is
// written with sorted keys.
using Document = engine::Json;

Value ParseEntry(const std::string& key, const Document& entry) {
    auto fail = [&](const std::string& what) -> FormatError {
        return FormatError("value \"" + key + "\": " + what);
    };
    if (!entry.is_object() || entry.size() != 1)
        throw fail("expected an object with one of \"int\", \"float\", \"string\"");
    const std::string kind = entry.begin().key();
    const Document& v = entry.begin().value();
    if (kind == "int") {
        if (v.is_number_unsigned() &&
            v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
            return static_cast<int>(v.get<uint64_t>());
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            int64_t i = v.get<int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return static_cast<int>(i);
        }
        throw fail("expected a 32-bit integer");
    }
    if (kind == "float") {
        if (v.is_number()) {
            const double d = v.get<double>();
            // Below 2^128 - 2^103 a double rounds to a finite float.
            if (!(std::abs(d) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103)))
                throw fail("expected a number within the range of a float");
            return static_cast<float>(d);
        }
        if (v == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (v == "inf") return std::numeric_limits<float>::infinity();
        if (v == "-inf") return -std::numeric_limits<float>::infinity();
        throw fail("expected a number");
    }
    if (kind == "string") {
        if (v.is_string()) return v.get<std::string>();
        throw fail("expected a string");
    }
    throw fail("unknown value type \"" + kind + "\"");
}

std::map<std::string, Value> Parse(const std::string& text, const std::string& path) {
    Document file;
    try {
        file = DataFile::Parse(text, path);
    } catch (const DataError& e) {
        throw FormatError((e.Where().empty() ? "" : e.Where() + ": ") + e.Detail());
    }
    if (!file.is_object()) throw FormatError("expected an object");
    for (auto& [key, _] : file.items())
        if (key != "version" && key != "values") throw FormatError("unknown key \"" + key + "\"");
    if (!file.contains("version") || file["version"] != kFormatVersion)
        throw FormatError("expected \"version\": " + std::to_string(kFormatVersion));
    if (!file.contains("values") || !file["values"].is_object())
        throw FormatError("expected an object of \"values\"");
    std::map<std::string, Value> values;
    for (auto& [key, entry] : file["values"].items()) values[key] = ParseEntry(key, entry);
    return values;
}

// --- disk ----------------------------------------------------------------

// The store is replaced atomically: a crash at any point leaves either the
// old file or the new one, never a mix.
void WriteAtomically(const std::string& folder, const std::string& text) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw std::system_error(ec, "cannot create \"" + folder + "\"");
    std::string error;
    if (!AtomicFile::Write(FileIn(folder), text, error)) throw std::runtime_error(error);
}

void MoveAside(const std::string& file, const std::string& reason) {
    std::string error;
    const std::string aside = DataFile::SetAside(file, error);
    if (aside.empty()) {
        Log::Error("Preferences: \"" + file + "\" is not a valid preference store (" +
                   DataError::Printable(reason) + ") and cannot be moved aside: " + error +
                   "; starting empty");
        return;
    }
    Log::Warning("Preferences: \"" + file + "\" is not a valid preference store (" +
                 DataError::Printable(reason) + "); moved it to \"" + aside +
                 "\" and started empty");
}

// --- state (callers hold the lock) ---------------------------------------

void LoadFrom(State& s, const std::string& folder) {
    s.values.clear();
    s.dirty = false;
    s.failureLogged = false;
    s.loaded = true;
    s.folder = folder;
    const std::string file = FileIn(folder);
    if (DataFile::KindOf(file) == DataFile::Kind::Missing) return;
    std::string text;
    try {
        text = DataFile::ReadText(file);
    } catch (const DataError& e) {
        // Kept aside rather than overwritten by the next save.
        MoveAside(file, e.Detail());
        return;
    }
    try {
        s.values = Parse(text, file);
    } catch (const FormatError& e) {
        MoveAside(file, e.what());
    }
}

void SaveNow(State& s) {
    try {
        WriteAtomically(s.folder, Serialise(s.values));
        s.dirty = false;
        s.failureLogged = false;
    } catch (const std::exception& e) {
        // Keep the changes pending and try again after the save delay; one
        // error line per run of failures, not one per attempt.
        s.dirty = true;
        s.dirtySince = Time::unscaledTime;
        if (!s.failureLogged)
            Log::Error(std::string("Preferences: cannot save \"") + FileIn(s.folder) +
                       "\": " + e.what());
        s.failureLogged = true;
    }
}

State& Loaded() {
    State& s = state();
    const std::string& folder = Folders::PersistentDataPath();
    if (s.loaded && folder == s.folder) return s;
    // Changes made for the previous folder go there before the switch.
    if (s.loaded && s.dirty) SaveNow(s);
    LoadFrom(s, folder);
    return s;
}

void MarkDirty(State& s) {
    if (!s.dirty) s.dirtySince = Time::unscaledTime;
    s.dirty = true;
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
    std::lock_guard lock(state().mutex);
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

template <class T>
void Set(const std::string& key, T value) {
    std::lock_guard lock(state().mutex);
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (auto* old = std::get_if<T>(&it->second)) {
            // Bitwise for floats, so a NaN or a change of sign still counts.
            bool same;
            if constexpr (std::is_same_v<T, float>)
                same = std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value);
            else
                same = *old == value;
            if (same) return;
        }
    }
    s.values[key] = std::move(value);
    MarkDirty(s);
}

void SaveIfDirty() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    if (s.loaded && s.dirty) SaveNow(s);
}

// Loads the store at boot, saves it on pause and quit, and runs the delayed
// save from the frame loop.
class PreferencesSubsystem : public Subsystem {
public:
    void OnBoot() override {
        // Application listeners are cleared with every engine reset, so each
        // boot listens anew.
        Application::AddPauseListener([](bool paused) {
            if (paused) SaveIfDirty();
        });
        Application::AddQuittingListener([] { SaveIfDirty(); });
        std::lock_guard lock(state().mutex);
        Loaded();
    }

    void OnAfterRoutines() override {
        std::lock_guard lock(state().mutex);
        State& s = state();
        if (s.loaded && s.dirty && Time::unscaledTime - s.dirtySince >= kSaveDelay) SaveNow(s);
    }

    void OnShutdown() override { SaveIfDirty(); }
};

PreferencesSubsystem subsystem;
const bool registered = (RegisterSubsystem(subsystem), true);
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { Preferences::Reset(); });

}  // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void Preferences::SetInt(const std::string& key, int value) {
    Set<int>(key, value);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
void Preferences::SetFloat(const std::string& key, float value) {
    Set<float>(key, value);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Set<std::string>(key, value);
}

bool Preferences::HasKey(const std::string& key) {
    std::lock_guard lock(state().mutex);
    return Loaded().values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard lock(state().mutex);
    State& s = Loaded();
    if (s.values.erase(key) > 0) MarkDirty(s);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(state().mutex);
    State& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    MarkDirty(s);
}

void Preferences::Save() {
    std::lock_guard lock(state().mutex);
    SaveNow(Loaded());
}

void Preferences::Load() {
    std::lock_guard lock(state().mutex);
    LoadFrom(state(), Folders::PersistentDataPath());
}

void Preferences::Reset() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.loaded = false;
    s.folder.clear();
    s.values.clear();
    s.dirty = false;
    s.dirtySince = 0;
    s.failureLogged = false;
}

std::string Preferences::FilePath() {
    return FileIn(Folders::PersistentDataPath());
}

}  // namespace engine
