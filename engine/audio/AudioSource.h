// Plays clips on its object. Play() restarts the source's own clip; a one-shot
// plays a clip beside it without touching the clip field. IsPlaying() holds
// while the own clip or a one-shot still sounds: for a clip's length after
// the play in unscaled time, for ever when looping, until Stop(). Disabling
// the source or deactivating its object stops it; LetRingOut() first keeps
// what already sounds going (an object that breaks and vanishes on the hit
// whose sound it just started).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioSource : public Behaviour {
    ARVELLE_TYPE(AudioSource, Behaviour)
public:
    void Play();
    void Stop();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    bool IsPlaying() const;
    // What this source sounds now (not looping) plays to its end even when
    // the source is switched off or destroyed right after; muting still
    // reaches it. Later plays are the source's own again.
    void LetRingOut();

    Ref<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    // Plays `clip` when the source is enabled.
    bool playOnAwake = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
