/*
 * Keeps one list of voices for all sources, and one backend that records them or makes them heard.
 * StartVoice adds an entry whose end time, not the backend, decides when it is over. The subsystem
 * runs Update after the routines, which drops ended voices, stops those whose source is gone or
 * disabled, and sends changed volumes. The other calls scan the same list and match a source by
 * its address. Switching the backend or resetting empties the list, because a voice id means
 * something only to the backend that gave it.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"

namespace engine {

namespace {

struct Voice {
    int id = 0;  // backend voice, 0 when the backend could not play it
    std::string clip;
    const AudioClip* clipAsset = nullptr;
    uint64_t startFrame = 0;
    Ref<AudioSource> source;
    const AudioSource* owner = nullptr;  // identity even after the source died
    double endTime = 0;                  // unscaled time
    bool loop = false;
    bool oneShot = false;
    // Let go by its source: plays to its end whatever becomes of the source,
    // at the source volume it had then (`volumeScale` holds it).
    bool released = false;
    // One-shot scale times the share for starts in the same frame. Source and master volume stay
    // out of it until a release folds the source volume in.
    float volumeScale = 1;
    // Last volume given to the backend, so Update can send only changes.
    float sentVolume = 0;
};

struct State {
    std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudioBackend>();
    bool device = false;
    std::vector<Voice> voices;
};

// Built on first use, so a caller running during static initialisation does not depend on the
// order in which files are initialised.
State& state() {
    static State s;
    return s;
}

// A source at 0.5 with scale 1 and master volume 0.5 gives 0.25; a product above 1 is capped at 1.
float Effective(const AudioSource& source, float scale) {
    return std::clamp(source.volume * scale * AudioListener::volume, 0.0f, 1.0f);
}
float EffectiveReleased(float sourceVolume) {
    return std::clamp(sourceVolume * AudioListener::volume, 0.0f, 1.0f);
}

// A looping voice also gets an end time, but it is ignored here: only a stop, a lost source or a
// cleared list removes it.
bool Ended(const Voice& v) {
    return !v.loop && Time::unscaledTime >= v.endTime;
}

class AudioSystem final : public Subsystem {
public:
    int Order() const override { return 20; }
    void OnAfterRoutines() override { Audio::Update(); }
    void OnShutdown() override { Audio::UseHeadlessBackend(); }
};

AudioSystem audioSystem;
// The comma expression makes the registration run as part of initialising this constant.
const bool registered = (RegisterSubsystem(audioSystem), true);
const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { Audio::Reset(); });

// Plays returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<PlayRecord> kNoPlays;

}  // namespace

void Audio::UseDeviceBackend() {
    auto& s = state();
    if (s.device) return;
    // The ids must be stopped on the backend that issued them, before it is replaced.
    for (Voice& v : s.voices) s.backend->Stop(v.id);
    s.voices.clear();
    s.backend = std::make_unique<MixerAudioBackend>();
    s.device = true;
}

void Audio::UseHeadlessBackend() {
    auto& s = state();
    if (!s.device) return;
    // No Stop calls are needed: the mixer backend's destructor halts its channels.
    s.voices.clear();
    s.backend = std::make_unique<HeadlessAudioBackend>();  // closes the device
    s.device = false;
}

AudioBackend& Audio::Backend() {
    return *state().backend;
}
bool Audio::IsDeviceBackend() {
    return state().device;
}

const std::vector<PlayRecord>& Audio::Plays() {
    auto* headless = dynamic_cast<HeadlessAudioBackend*>(state().backend.get());
    return headless ? headless->Plays() : kNoPlays;
}

void Audio::ClearPlays() {
    if (auto* headless = dynamic_cast<HeadlessAudioBackend*>(state().backend.get()))
        headless->Clear();
}

void Audio::StartVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool loop,
                       bool oneShot) {
    auto& s = state();
    Voice v;
    v.source = Ref<AudioSource>(source);
    v.owner = &source;
    v.endTime = Time::unscaledTime + clip.length;
    v.loop = loop;
    v.oneShot = oneShot;
    // Voices of one clip started in the same frame begin on the same sample
    // and add up wave for wave: n of them would be n times as loud in
    // amplitude, where n separate sounds give about the square root of n.
    // Each further start gets its share of that (a volley of soldiers'
    // arrows, two arrows of a double shot).
    int together = 0;
    // Clips are compared by address, and voices of other sources and released ones count too.
    // Voices already stopped have left the list and take no share.
    for (const Voice& other : s.voices)
        if (other.clipAsset == &clip && other.startFrame == Time::frameCount && !Ended(other))
            ++together;
    // The first start gets 1, the second about 0.414, the third about 0.318. The shares of n
    // starts add up to the square root of n, here about 1.732 for three.
    const float share =
        static_cast<float>(std::sqrt(together + 1.0) - std::sqrt(static_cast<double>(together)));
    v.volumeScale = volumeScale * share;
    v.sentVolume = Effective(source, v.volumeScale);
    v.clip = clip.GetName();
    v.clipAsset = &clip;
    v.startFrame = Time::frameCount;
    v.id = s.backend->Play(clip, v.sentVolume, loop);
    // Stored even when the id is 0, so IsSounding and the clip's timing hold without audible
    // output.
    s.voices.push_back(v);
}

void Audio::StopVoices(const AudioSource& source, bool includeOneShots) {
    auto& s = state();
    auto stop = [&](Voice& v) {
        if (v.released || v.owner != &source || (v.oneShot && !includeOneShots)) return false;
        if (!Ended(v)) s.backend->Stop(v.id);
        return true;
    };
    s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), stop), s.voices.end());
}

bool Audio::IsSounding(const AudioSource& source) {
    for (const Voice& v : state().voices)
        if (!v.released && v.owner == &source && v.source && !Ended(v)) return true;
    return false;
}

std::vector<SoundingVoice> Audio::Sounding() {
    std::vector<SoundingVoice> sounding;
    for (const Voice& v : state().voices)
        if (!Ended(v)) sounding.push_back({v.clip, v.sentVolume, v.released});
    return sounding;
}

void Audio::ReleaseVoices(const AudioSource& source) {
    for (Voice& v : state().voices) {
        if (v.released || v.loop || v.owner != &source || Ended(v)) continue;
        v.released = true;
        // The source volume must be folded in before the link to the source is cut: 0.5 with a
        // scale of 0.414 becomes 0.207. Master volume stays out because EffectiveReleased applies
        // it each time.
        v.volumeScale = std::clamp(source.volume * v.volumeScale, 0.0f, 1.0f);
        v.source = Ref<AudioSource>();
        v.owner = nullptr;
    }
}

void Audio::Update() {
    auto& s = state();
    auto done = [&](Voice& v) {
        if (Ended(v)) return true;
        AudioSource* src = v.source.Get();
        // Past this check a voice that is not released has a live source, so the volume line below
        // may dereference it; a released one has none and must not.
        if (!v.released && (!src || !src->IsActiveAndEnabled())) {
            s.backend->Stop(v.id);
            return true;
        }
        const float volume =
            v.released ? EffectiveReleased(v.volumeScale) : Effective(*src, v.volumeScale);
        if (volume != v.sentVolume) {
            v.sentVolume = volume;
            s.backend->SetVolume(v.id, volume);
        }
        return false;
    };
    s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), done), s.voices.end());
}

void Audio::Reset() {
    auto& s = state();
    s.voices.clear();
    s.backend = std::make_unique<HeadlessAudioBackend>();
    s.device = false;
    // The master volume is static and would otherwise carry over past the reset.
    AudioListener::volume = 1;
}

}  // namespace engine
