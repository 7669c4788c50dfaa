#include "engine/haptics/Haptics.h"

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/platform/Preferences.h"

namespace engine {

namespace {

struct State {
    std::vector<HapticRecord> played;
    Haptics::Device device;
};

State& state() {
    static State s;
    return s;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { Haptics::Reset(); });

}  // namespace

// Read from the store each time: it reloads when the data folder changes, and
// a cached copy would then disagree with it.
bool Haptics::IsEnabled() {
    return Preferences::GetInt(kEnabledKey, 1) != 0;
}

void Haptics::SetEnabled(bool enabled) {
    Preferences::SetInt(kEnabledKey, enabled ? 1 : 0);
}

void Haptics::Play(HapticPreset preset) {
    if (!IsEnabled()) return;
    auto& s = state();
    s.played.push_back(HapticRecord{preset, Time::unscaledTime});
    if (s.device) s.device(preset);
}

const std::vector<HapticRecord>& Haptics::Played() {
    return state().played;
}

void Haptics::ClearPlayed() {
    state().played.clear();
}

void Haptics::SetDevice(Device device) {
    state().device = std::move(device);
}

void Haptics::Reset() {
    auto& s = state();
    s.played.clear();
    s.device = nullptr;
}

}  // namespace engine
