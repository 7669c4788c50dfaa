/*
 * Answers each play with a new voice number, starting at 1, and keeps plays and stops in memory.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Time.h"

namespace engine {

int HeadlessAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    const int voice = ++nextVoice_;
    plays_.push_back(PlayRecord{clip.GetName(), volume, Time::time, loop, voice});
    return voice;
}

void HeadlessAudioBackend::Stop(int voice) {
    stops_.push_back(voice);
}

// Volume changes leave no trace; a play record keeps its starting volume.
void HeadlessAudioBackend::SetVolume(int, float) {}

// The voice counter is kept, so numbers are not reused after clearing.
void HeadlessAudioBackend::Clear() {
    plays_.clear();
    stops_.clear();
}

}  // namespace engine
