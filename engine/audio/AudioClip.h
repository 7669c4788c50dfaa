// A sound that an AudioSource plays: its length in seconds, sample rate and
// channel count, and the file behind it. ".wav" and ".ogg" resources load
// through loaders registered with Resources; their headers are read here (no
// sound device is needed to know a clip's length). A JSON resource of type
// "AudioClip" describes a silent clip of an authored length, for stand-ins.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioClip : public Asset {
    ARVELLE_TYPE(AudioClip, Asset)
public:
    float length = 0;   // seconds
    int frequency = 0;  // samples per second, 0 when unknown
    int channels = 0;

    // The sound file, empty for a described clip.
    const std::string& File() const { return file_; }

    // Reads a clip's facts from a ".wav" (PCM or any format with a byte rate)
    // or ".ogg" (Vorbis or Opus) file; throws DataError for a file that is not
    // one of these.
    static std::unique_ptr<AudioClip> FromWav(const std::string& file);
    static std::unique_ptr<AudioClip> FromOgg(const std::string& file);

private:
    std::string file_;
};

}  // namespace engine
