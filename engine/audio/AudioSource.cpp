/*
 * Turns calls on a source into calls on Audio, which holds the voices; the source keeps no playing
 * state of its own. Its main clip and its one-shots differ by the last flag given to StartVoice,
 * which decides whether a restart cuts them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Fields.h"

namespace engine {

void AudioSource::Describe(Fields<AudioSource>& f) {
    ARVELLE_FIELDS(f, clip, volume, loop, playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Voices let go earlier no longer match this source, so LetRingOut has to come before the
    // disabling.
    Audio::StopVoices(*this, true);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource:Play:the audio source on " + GetName() + " is disabled");
        return;
    }
    // Leaves one-shots sounding. It comes before the clip check, so Play with an empty clip field
    // still silences the previous clip.
    Audio::StopVoices(*this, false);
    if (!clip) {
        Log::Warning("AudioSource:Play:no clip on " + GetName());
        return;
    }
    Audio::StartVoice(*this, *clip, 1, loop, false);
}

void AudioSource::Stop() {
    Audio::StopVoices(*this, true);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource:PlayOneShot:no clip given on " + GetName());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource:PlayOneShot:the audio source on " + GetName() + " is disabled");
        return;
    }
    Audio::StartVoice(*this, *oneShot, volumeScale, false, true);
}

void AudioSource::LetRingOut() {
    Audio::ReleaseVoices(*this);
}

bool AudioSource::IsPlaying() const {
    return Audio::IsSounding(*this);
}

}  // namespace engine
