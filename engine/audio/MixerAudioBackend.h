// Plays clips on the sound device through SDL_mixer. The device opens on the
// first play, not before, so a window run without sounds never touches it; a
// device that cannot open is reported once as a warning and later plays stay
// silent (the engine's timing of clips goes on regardless).
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

    // True once the device is open; false before the first play or after a
    // failure.
    bool IsOpen() const { return open_; }
    bool HasFailed() const { return failed_; }

private:
    bool EnsureOpen();
    Mix_Chunk* Chunk(const AudioClip& clip);
    // The mixer channel of a voice that may still be sounding, -1 otherwise.
    int ChannelOf(int voice) const;

    bool open_ = false;
    bool failed_ = false;
    int nextVoice_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file
    std::map<int, int> voiceOnChannel_;         // channel -> voice last started there
};

}  // namespace engine
