// Vibration feedback. A preset names a feel (a light tap, a soft bump...);
// Play sends it to the device's vibrator when one is attached and records it,
// so headless runs and tests can see what would have been felt. The global
// switch lives in the preference store under "Haptics.Enabled" (absent means
// on), so it survives restarts; nothing plays while it is off.
#pragma once

#include <functional>
#include <vector>

namespace engine {

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

struct HapticRecord {
    HapticPreset preset;
    double time;  // Time::unscaledTime of the play
};

class Haptics {
public:
    static constexpr const char* kEnabledKey = "Haptics.Enabled";

    static bool IsEnabled();
    static void SetEnabled(bool enabled);

    static void Play(HapticPreset preset);

    static const std::vector<HapticRecord>& Played();
    static void ClearPlayed();

    // The platform's vibrator; none on desktop.
    using Device = std::function<void(HapticPreset)>;
    static void SetDevice(Device device);

    static void Reset();
};

}  // namespace engine
