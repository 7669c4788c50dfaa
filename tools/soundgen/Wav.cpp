/*
 * WriteWav assembles the whole file in memory and writes it in one go; ReadWav loads a whole file
 * and walks its chunks. Numbers are packed and unpacked byte by byte, lowest first, so the
 * machine's byte order does not matter. The reader takes more than the writer makes: it skips
 * unknown chunks and leaves channel count and rate for the caller to check.
 */
#include "Wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace soundgen {

namespace {

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string s = "RIFF";
    // This size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. 100 samples give 236 here and a file of 244 bytes.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, static_cast<uint32_t>(rate));
    Put32(s, static_cast<uint32_t>(rate) * 2);
    Put16(s, 2);   // bytes per frame
    Put16(s, 16);  // bits per sample
    s += "data";
    Put32(s, dataBytes);
    for (int16_t v : pcm) Put16(s, static_cast<uint16_t>(v));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    // Flushing first brings out errors still hidden by the buffer; a file that failed to open also
    // ends up false here.
    return static_cast<bool>(out.flush());
}

std::optional<WavFile> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const unsigned char* b = bytes.data();
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t chunk = U32(b + at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within size, so the subtraction cannot wrap, and a chunk
        // claiming more than the file holds is refused.
        if (chunk > size - body) return std::nullopt;
        if (std::memcmp(b + at, "fmt ", 4) == 0 && chunk >= 16) {
            wav.format = U16(b + body);
            wav.channels = U16(b + body + 2);
            wav.rate = static_cast<int>(U32(b + body + 4));
            wav.bits = U16(b + body + 14);
            haveFormat = true;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            // The samples cannot be interpreted before the format is known, so a data chunk that
            // comes first is refused.
            if (!haveFormat || wav.format != 1 || wav.bits != 16) return std::nullopt;
            // An odd last byte is dropped. With several channels the samples stay interleaved.
            wav.pcm.resize(chunk / 2);
            for (size_t i = 0; i < wav.pcm.size(); ++i)
                wav.pcm[i] = static_cast<int16_t>(U16(b + body + 2 * i));
            return wav;
        }
        // Chunks start at even offsets: a 5-byte body is followed by one padding byte, so the step
        // is 6.
        at = body + chunk + (chunk & 1u);
    }
    return std::nullopt;
}

}  // namespace soundgen
