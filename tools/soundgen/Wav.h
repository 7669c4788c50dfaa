// The sound files: RIFF/WAVE, 16-bit PCM, one channel at 44.1 kHz, a
// "fmt " chunk and a "data" chunk and nothing else, so the files stay small
// and every reader takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int rate);

struct WavFile {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;  // 1 = PCM
    std::vector<int16_t> pcm;
};

// Nothing when the file cannot be read or is not a 16-bit PCM WAV.
std::optional<WavFile> ReadWav(const std::string& path);

}  // namespace soundgen
