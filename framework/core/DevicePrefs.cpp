/*
 * Puts a per-device prefix on each key before it reaches the engine's preference store. The
 * setters write only under the prefixed key. The string, int and float getters try that key first,
 * then the bare one, and move a value found there, so a read can write to the store. The prefix is
 * cached and shared by all calls until the engine's services reset clears it.
 */
#include "framework/core/DevicePrefs.h"

#include <limits>
#include <optional>

#include "engine/base/StaticState.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "framework/core/Numbers.h"

namespace Brightloom {

namespace {

constexpr int kMissingInt = std::numeric_limits<int>::min();
constexpr float kMissingFloat = std::numeric_limits<float>::lowest();

// The device identifier, read once per run.
std::optional<std::string>& keyPrefix() {
    static std::optional<std::string> prefix;
    return prefix;
}

// The constant exists for its initialiser, which registers the reset during static initialisation.
// After a reset the next key built reads the identifier again.
const bool resetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { keyPrefix().reset(); });

}  // namespace

const std::string& DevicePrefs::KeyPrefix() {
    // The returned reference points into the cache and dangles after a reset, so use it at once,
    // as PerDeviceKey does by building a new string.
    if (!keyPrefix()) keyPrefix() = engine::Device::DeviceUniqueIdentifier();
    return *keyPrefix();
}

std::string DevicePrefs::PerDeviceKey(const std::string& key) {
    return KeyPrefix() + key;
}

std::string DevicePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    using engine::Preferences;
    const std::string deviceKey = PerDeviceKey(key);
    std::string value = Preferences::GetString(deviceKey, unexistingString);
    if (value != unexistingString) return value;
    value = Preferences::GetString(key, unexistingString);
    if (value == unexistingString) return defaultValue;
    // The prefixed copy is written before the bare key is deleted, so the value is never absent
    // from both.
    Preferences::SetString(deviceKey, value);
    Preferences::DeleteKey(key);
    return value;
}

void DevicePrefs::SetString(const std::string& key, const std::string& value) {
    engine::Preferences::SetString(PerDeviceKey(key), value);
}

int DevicePrefs::GetInt(const std::string& key, int defaultValue) {
    using engine::Preferences;
    const std::string deviceKey = PerDeviceKey(key);
    int value = Preferences::GetInt(deviceKey, kMissingInt);
    if (value != kMissingInt) return value;
    // With 5 stored only under the bare key, the first lookup gives kMissingInt and this one gives
    // 5. The value is then stored under the prefixed key, and the next call returns at the first
    // test.
    value = Preferences::GetInt(key, kMissingInt);
    if (value == kMissingInt) return defaultValue;
    Preferences::SetInt(deviceKey, value);
    Preferences::DeleteKey(key);
    return value;
}

void DevicePrefs::SetInt(const std::string& key, int value) {
    engine::Preferences::SetInt(PerDeviceKey(key), value);
}

float DevicePrefs::GetFloat(const std::string& key, float defaultValue) {
    using engine::Preferences;
    using Loomkit::Numbers;
    const std::string deviceKey = PerDeviceKey(key);
    float value = Preferences::GetFloat(deviceKey, kMissingFloat);
    // Whatever Approximately counts as equal to the sentinel reads as missing too.
    if (!Numbers::Approximately(value, kMissingFloat)) return value;
    value = Preferences::GetFloat(key, kMissingFloat);
    if (Numbers::Approximately(value, kMissingFloat)) return defaultValue;
    Preferences::SetFloat(deviceKey, value);
    Preferences::DeleteKey(key);
    return value;
}

void DevicePrefs::SetFloat(const std::string& key, float value) {
    engine::Preferences::SetFloat(PerDeviceKey(key), value);
}

bool DevicePrefs::GetBool(const std::string& key, bool defaultValue) {
    // Any stored integer other than 1 reads as false, even if defaultValue is true.
    return engine::Preferences::GetInt(PerDeviceKey(key), defaultValue ? 1 : 0) == 1;
}

void DevicePrefs::SetBool(const std::string& key, bool value) {
    engine::Preferences::SetInt(PerDeviceKey(key), value ? 1 : 0);
}

bool DevicePrefs::HasKey(const std::string& key) {
    // The bare key counts because a value not yet moved still sits there.
    return engine::Preferences::HasKey(PerDeviceKey(key)) || engine::Preferences::HasKey(key);
}

}  // namespace Brightloom
