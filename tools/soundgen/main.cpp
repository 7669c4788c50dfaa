// Makes the game's sounds as WAV files, or checks that the files in a folder
// still are what it makes and sit at their levels:
//
//     arvelle-soundgen assets/Resources          # write, then print the levels
//     arvelle-soundgen --check assets/Resources  # compare, exit 1 on a difference
//
// Every sound is synthesised from seeded noise and sines in code, so the same
// program always makes the same samples; the comparison allows two steps of
// the 16-bit scale for rounding differences of the maths library.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Levels.h"
#include "Sounds.h"
#include "Wav.h"

namespace {

using namespace soundgen;

constexpr int kSampleSlack = 2;
constexpr double kLoudnessSlackDb = 1.0;
// An end louder than this would click when the sound starts or stops.
constexpr int kEndSlack = 64;

void PrintLevels(const Sound& sound, const std::vector<int16_t>& pcm) {
    const Level level = Measure(pcm);
    std::printf(
        "  %-24s %5.2f s %6zu bytes  peak %6.1f dBFS  loudness %6.1f dBFS (target %5.1f)"
        "  rms %6.1f dBFS  %s\n",
        sound.path.c_str(), static_cast<double>(pcm.size()) / kRate, 44 + pcm.size() * 2,
        level.peakDb, level.loudnessDb, sound.loudnessDb, level.rmsDb, sound.what.c_str());
}

// What is wrong with a checked-in file, empty when nothing is.
std::string Fault(const Sound& sound, const std::string& path) {
    const auto wav = ReadWav(path);
    if (!wav) return "is not a readable 16-bit PCM WAV file";
    if (wav->channels != 1 || wav->rate != kRate) return "is not mono at 44.1 kHz";
    const std::vector<int16_t> made = ToPcm(Make(sound));
    if (wav->pcm.size() != made.size()) return "has a different length";
    for (size_t i = 0; i < made.size(); ++i)
        if (std::abs(int{wav->pcm[i]} - int{made[i]}) > kSampleSlack)
            return "differs from what the generator makes at sample " + std::to_string(i);
    const Level level = Measure(wav->pcm);
    if (level.peakDb > kPeakLimitDb + 0.05) return "peaks above the limit";
    if (std::abs(level.loudnessDb - sound.loudnessDb) > kLoudnessSlackDb)
        return "is not at its loudness";
    if (std::abs(int{wav->pcm.front()}) > kEndSlack || std::abs(int{wav->pcm.back()}) > kEndSlack)
        return "does not fade in and out";
    PrintLevels(sound, wav->pcm);
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: arvelle-soundgen [--check] FOLDER\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    int failures = 0;
    for (const Sound& sound : AllSounds()) {
        const std::string path = folder + "/" + sound.path + ".wav";
        if (check) {
            const std::string fault = Fault(sound, path);
            if (!fault.empty()) {
                std::fprintf(stderr, "arvelle-soundgen: %s %s\n", path.c_str(), fault.c_str());
                ++failures;
            }
            continue;
        }
        const std::vector<int16_t> pcm = ToPcm(Make(sound));
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!WriteWav(path, pcm, kRate)) {
            std::fprintf(stderr, "arvelle-soundgen: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        PrintLevels(sound, pcm);
    }
    if (failures == 0)
        std::printf("arvelle-soundgen: %zu sounds %s\n", AllSounds().size(),
                    check ? "match" : "written");
    return failures == 0 ? 0 : 1;
}
