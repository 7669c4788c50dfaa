// The engine's sound output: which backend plays (headless by default, the
// SDL_mixer device once the window backend asks for it) and the voices that
// audio sources have started. A voice lasts its clip's length in unscaled
// time (sound is not slowed by the time scale), or until stopped; a voice
// whose source is destroyed, disabled or deactivated stops with it, unless
// the source let it go (ReleaseVoices): then it plays to its end. Master
// volume changes reach every voice that is sounding, let go or not. Starts
// of one clip in the same frame share out the loudness of that many separate
// sounds instead of adding up sample for sample.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Ref.h"

namespace engine {

class AudioClip;
class AudioSource;

// A voice as the output has it now.
struct SoundingVoice {
    std::string clip;
    float volume = 0;       // what reaches the output
    bool released = false;  // let go by its source
};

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
    // Every voice that has not ended yet, with the volume last sent to the
    // backend (master volume changes arrive once per frame).
    static std::vector<SoundingVoice> Sounding();

    // Voices of audio sources (used by AudioSource).
    static void StartVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool loop,
                           bool oneShot);
    // Stops the source's voices: only its main clip, or one-shots too.
    static void StopVoices(const AudioSource& source, bool includeOneShots);
    static bool IsSounding(const AudioSource& source);
    // The source's sounding, non-looping voices play on to their end without
    // it; they no longer count as its own.
    static void ReleaseVoices(const AudioSource& source);

    // Drops ended voices and applies volume changes; once per frame.
    static void Update();
    static void Reset();
};

}  // namespace engine
