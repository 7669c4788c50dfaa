/*
 * Works out a sound's length, sample rate and channel count from its container data, without
 * decoding any audio. Loaders registered during static initialisation send each extension to
 * FromWav or FromOgg. Both read the whole file into memory and walk it, chunk by chunk or page by
 * page, checking sizes against the end of the buffer. A file that gives no usable facts ends in a
 * DataError, and the clip's file path is set only once its length is known.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/DataError.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"

namespace engine {

void AudioClip::Describe(Fields<AudioClip>& f) {
    ARVELLE_FIELDS(f, length, frequency, channels);
}

namespace {

// An empty file is not an error here; the callers' header checks reject it.
std::vector<unsigned char> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file, "", "cannot read the file");
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// Assembles little-endian bytes one at a time, so neither the host's byte order nor alignment
// matters: 44 AC 00 00 in hex gives 44100.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint64_t U64(const unsigned char* p) {
    return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

const bool loadersRegistered = [] {
    Resources::RegisterLoader(".wav", [](const std::string& file) -> std::unique_ptr<Asset> {
        return AudioClip::FromWav(file);
    });
    Resources::RegisterLoader(".ogg", [](const std::string& file) -> std::unique_ptr<Asset> {
        return AudioClip::FromOgg(file);
    });
    return true;
}();

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::string& file) {
    const std::vector<unsigned char> bytes = ReadAll(file);
    const size_t size = bytes.size();
    const unsigned char* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw DataError(file, "", "not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    uint32_t byteRate = 0;
    auto clip = std::make_unique<AudioClip>();
    size_t at = 12;
    // A chunk header takes 8 bytes, a four-letter id and a size; fewer bytes left over end the
    // walk.
    while (at + 8 <= size) {
        const uint32_t chunkSize = U32(b + at + 4);
        const size_t body = at + 8;
        // Streams written without knowing their end give sizes past the file.
        const size_t available = std::min<size_t>(chunkSize, size - body);
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            if (available < 16) throw DataError(file, "", "WAV format chunk is too short");
            clip->channels = U16(b + body + 2);
            clip->frequency = static_cast<int>(U32(b + body + 4));
            byteRate = U32(b + body + 8);
            haveFormat = true;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            // The length is computed from the byte rate, so the format has to be known by now.
            if (!haveFormat) throw DataError(file, "", "WAV data chunk comes before its format");
            if (byteRate == 0) throw DataError(file, "", "WAV format has a byte rate of 0");
            // With 176400 bytes per second, 352800 bytes of data last 2 seconds. Only bytes really
            // present count, so an overstated chunk size does not lengthen the clip.
            clip->length = static_cast<float>(static_cast<double>(available) / byteRate);
            clip->file_ = file;
            return clip;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on
        // by 6.
        at = body + chunkSize + (chunkSize & 1u);
    }
    throw DataError(file, "",
                    haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk");
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::string& file) {
    const std::vector<unsigned char> bytes = ReadAll(file);
    const size_t size = bytes.size();
    const unsigned char* b = bytes.data();

    auto clip = std::make_unique<AudioClip>();
    bool first = true, opus = false;
    uint32_t serial = 0;
    uint64_t preSkip = 0, lastGranule = 0;
    bool haveGranule = false;
    size_t at = 0;
    // A page header has 27 fixed bytes, the last being the number of segment sizes that follow.
    while (at + 27 <= size) {
        if (std::memcmp(b + at, "OggS", 4) != 0) throw DataError(file, "", "not an Ogg file");
        const uint64_t granule = U64(b + at + 6);
        const uint32_t pageSerial = U32(b + at + 14);
        const size_t segments = b[at + 26];
        // A page cut off by the end of the file ends the walk, and the length comes from the last
        // complete page.
        if (at + 27 + segments > size) break;
        size_t bodySize = 0;
        // The body is the sum of the segment sizes: 255, 255 and 10 make 520 bytes.
        for (size_t i = 0; i < segments; ++i) bodySize += b[at + 27 + i];
        const size_t body = at + 27 + segments;
        if (body + bodySize > size) break;
        if (first) {
            first = false;
            // The first page picks the stream to measure; later pages with another serial number
            // are passed over.
            serial = pageSerial;
            const unsigned char* p = b + body;
            if (bodySize >= 16 && std::memcmp(p, "\x01vorbis", 7) == 0) {
                clip->channels = p[11];
                clip->frequency = static_cast<int>(U32(p + 12));
            } else if (bodySize >= 19 && std::memcmp(p, "OpusHead", 8) == 0) {
                opus = true;
                clip->channels = p[9];
                preSkip = U16(p + 10);
                clip->frequency = 48000;  // Opus granules always count 48 kHz samples
            } else {
                throw DataError(file, "", "Ogg stream is neither Vorbis nor Opus");
            }
            if (clip->frequency <= 0) throw DataError(file, "", "Ogg stream has no sample rate");
        } else if (pageSerial == serial && granule != ~0ull) {
            // A granule position of all ones means that no packet ends on the page, so it is
            // excluded above; taken as a sample count it would give an enormous length.
            lastGranule = granule;
            haveGranule = true;
        }
        at = body + bodySize;
    }
    if (first) throw DataError(file, "", "not an Ogg file");
    if (!haveGranule) throw DataError(file, "", "Ogg stream has no audio pages");
    // Opus counts lead-in samples that are not played: 96312 less a pre-skip of 312 leaves 96000,
    // or 2 seconds. The comparison keeps the unsigned subtraction from wrapping when the pre-skip
    // is larger.
    const uint64_t samples =
        opus ? (lastGranule > preSkip ? lastGranule - preSkip : 0) : lastGranule;
    clip->length = static_cast<float>(static_cast<double>(samples) / clip->frequency);
    clip->file_ = file;
    return clip;
}

}  // namespace engine
