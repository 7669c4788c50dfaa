// The engine's sound output: which backend plays (headless by default, the
// SDL_mixer device once the window backend asks for it) and the voices that
// audio sources have started. A voice lasts its clip's length in unscaled
// time (sound is not slowed by the time scale), or until stopped; a voice
// whose source is destroyed, disabled or deactivated stops with it. Master
// volume changes reach voices that are already sounding.
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Ref.h"

namespace engine {

class AudioClip;
class AudioSource;

class Audio {
public:
    // Switches to the sound device; the device itself opens on the first
    // play. Called by the window backend; headless runs never call it.
    static void UseDeviceBackend();
    static void UseHeadlessBackend();
    static AudioBackend& Backend();
    static bool IsDeviceBackend();

    // What the headless backend recorded; empty while the device plays.
    static const std::vector<PlayRecord>& Plays();
    static void ClearPlays();

    // Voices of audio sources (used by AudioSource).
    static void StartVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool loop,
                           bool oneShot);
    // Stops the source's voices: only its main clip, or one-shots too.
    static void StopVoices(const AudioSource& source, bool includeOneShots);
    static bool IsSounding(const AudioSource& source);

    // Drops ended voices and applies volume changes; once per frame.
    static void Update();
    static void Reset();
};

}  // namespace engine
