// How loud a sound is and how it is brought to its level. Loudness is the
// RMS of the loudest 50 ms of the sound, which is close to what the ear
// judges for short effects: a click and a fanfare with the same figure sound
// about as loud, where the RMS of the whole file would favour the long one.
// It is measured through a 120 Hz high-pass: a phone's speaker gives next to
// nothing below that, so bass must not count towards a sound being loud.
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace soundgen {

// The level every sound's peak stays under: -1 dBFS, headroom for the
// resampling and mixing of the sound device.
constexpr double kPeakLimitDb = -1.0;
// The window loudness is measured over.
constexpr double kLoudnessWindow = 0.050;
constexpr double kLoudnessHighPass = 120;
// Fade-in and fade-out lengths: long enough that no end clicks, short enough
// to keep a hit's attack.
constexpr double kFadeIn = 0.001;
constexpr double kFadeOut = 0.012;

struct Level {
    double peakDb = -120;
    double loudnessDb = -120;  // loudest window
    double rmsDb = -120;       // whole sound
};

Level Measure(const Samples& s);
Level Measure(const std::vector<int16_t>& pcm);

// Removes any offset (a 20 Hz high-pass), fades both ends, scales the sound
// to the loudness and rounds off peaks above the limit so none passes it.
void Master(Samples& s, double loudnessDb);

// 16-bit samples, rounded and clamped.
std::vector<int16_t> ToPcm(const Samples& s);

double ToDb(double amplitude);

}  // namespace soundgen
