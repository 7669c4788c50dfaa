// The backend of headless runs: opens no device and records every play (clip
// name, volume reaching the output, scaled time of the frame) and every stop,
// so tests can check what the game would have sounded.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
    std::string clip;
    float volume = 0;  // source volume x one-shot scale x master volume
    double time = 0;   // Time::time when it started
    bool loop = false;
    int voice = 0;
};

class HeadlessAudioBackend : public AudioBackend {
public:
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    const std::vector<int>& Stops() const { return stops_; }
    void Clear();

private:
    std::vector<PlayRecord> plays_;
    std::vector<int> stops_;
    int nextVoice_ = 0;
};

}  // namespace engine
