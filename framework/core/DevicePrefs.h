// Typed preferences bound to one physical device: every key is stored in the
// engine's preference store prefixed with the device's unique identifier, so
// a value belongs to the device that wrote it. Values that earlier builds
// stored under the bare key are moved to the prefixed key the first time they
// are read. A missing value is told apart from a stored one by a sentinel per
// type, so storing the sentinel itself reads as missing. Nothing here asks
// the store to flush; it persists on its own schedule. Main thread only.
#pragma once

#include <string>

namespace Brightloom {

class DevicePrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    // Stored as 1 and 0; read only from the per-device key.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value);
    static bool HasKey(const std::string& key);

    // Stands for a missing string value.
    static constexpr const char* unexistingString = "~#unexisting#~";

private:
    static std::string PerDeviceKey(const std::string& key);
    static const std::string& KeyPrefix();
};

}  // namespace Brightloom
