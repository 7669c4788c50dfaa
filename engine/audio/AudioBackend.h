// Where sounds go: the headless backend records them, the device backend
// plays them through SDL_mixer. The engine keeps the timing (a clip plays for
// its length) itself, so every backend sees the same plays and stops.
#pragma once

namespace engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a clip at a volume of 0..1 (source and master volume applied);
    // returns a voice id above 0, or 0 when nothing could play.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    // Stopping a voice that already ended is harmless.
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

}  // namespace engine
