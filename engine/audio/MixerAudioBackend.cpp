#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
// A voice stopped mid-sound fades out over this many milliseconds: cut at
// once, its waveform would jump to zero and click.
constexpr int kStopFadeMs = 25;
int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::EnsureOpen() {
    if (open_) return true;
    if (failed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        Log::Warning(std::string("Audio:OpenDevice:") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failed_ = true;
        Log::Warning(std::string("Audio:OpenDevice:") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

Mix_Chunk* MixerAudioBackend::Chunk(const AudioClip& clip) {
    const std::string& file = clip.File();
    if (file.empty()) return nullptr;  // a described clip has nothing to play
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Warning("Audio:LoadClip:" + clip.GetName() + ":" + Mix_GetError());
    // A failed load is remembered too, so the warning comes once per clip.
    chunks_[file] = chunk;
    return chunk;
}

int MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (!EnsureOpen()) return 0;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        Log::Warning("Audio:Play:" + clip.GetName() + ":" + Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, MixerVolume(volume));
    const int voice = ++nextVoice_;
    voiceOnChannel_[channel] = voice;
    return voice;
}

int MixerAudioBackend::ChannelOf(int voice) const {
    for (auto& [channel, v] : voiceOnChannel_)
        if (v == voice) return channel;
    return -1;
}

void MixerAudioBackend::Stop(int voice) {
    if (!open_) return;
    // A channel reused by a later voice is left alone.
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    // The fading channel stays busy until it is silent; a new voice takes
    // another one.
    Mix_FadeOutChannel(channel, kStopFadeMs);
    voiceOnChannel_.erase(channel);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (!open_) return;
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

}  // namespace engine
