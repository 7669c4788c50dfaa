// The key-value preference store: typed int, float and string values under
// string keys, kept in one JSON file, prefs.json, in the persistent data
// folder. The store loads lazily on first use (and at boot), and reloads when
// the data folder changes. It is written atomically (temporary file, fsync,
// rename, fsync of the folder) on Save(), when the application pauses or
// quits, and within a second of any change, so a crash loses at most the last
// second of changes and never leaves a half-written file. A file that cannot
// be parsed is moved aside to prefs.json.corrupt-<n> and the store starts
// empty. Main thread only by contract; calls are serialised anyway.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Preferences {
public:
    // A key holding another type reads as the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the store to disk now. A failure is logged as an error; the
    // previous file stays intact and the changes stay pending.
    static void Save();

    // Reads the store from the current data folder, dropping unsaved changes.
    static void Load();
    // Forgets the in-memory store without writing it (engine reset).
    static void Reset();

    // The store file in the current data folder.
    static std::string FilePath();
};

}  // namespace engine
