/*
 * Measures sounds and brings them to a target loudness. Both Measure overloads scale their samples
 * to ±1 and share MeasureScaled; Master filters and fades first, then measures, so the gain fits
 * the sound as it will be heard, and bends the peaks last.
 */
#include "Levels.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

template <typename Value>
Level MeasureScaled(const std::vector<Value>& s, double scale) {
    Level level;
    if (s.empty()) return level;
    double peak = 0, sum = 0;
    Samples weighted(s.size());
    Biquad weighting;
    weighting.SetHighPass(kLoudnessHighPass, 0.7071);
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = s[i] * scale;
        peak = std::max(peak, std::abs(x));
        // Peak and whole-sound RMS use the unfiltered sample; only the loudness window sees the
        // high-pass.
        sum += x * x;
        weighted[i] = weighting.Run(static_cast<float>(x));
    }
    // A running sum over the window, moved one sample at a time.
    const size_t window = std::min(s.size(), static_cast<size_t>(kLoudnessWindow * kRate));
    double run = 0, loudest = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = weighted[i];
        run += x * x;
        if (i >= window) {
            const double old = weighted[i - window];
            run -= old * old;
        }
        // Counts full windows only, the first one ending at i = window - 1.
        if (i + 1 >= window) loudest = std::max(loudest, run);
    }
    level.peakDb = ToDb(peak);
    level.loudnessDb = ToDb(std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window)));
    level.rmsDb = ToDb(std::sqrt(sum / static_cast<double>(s.size())));
    return level;
}

}  // namespace

double ToDb(double amplitude) {
    // The floor matches the threshold, 20 * log10(1e-6) = -120, and keeps zero away from the
    // logarithm.
    return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120;
}

Level Measure(const Samples& s) {
    return MeasureScaled(s, 1.0);
}

Level Measure(const std::vector<int16_t>& pcm) {
    return MeasureScaled(pcm, 1.0 / 32768.0);
}

void Master(Samples& s, double loudnessDb) {
    if (s.empty()) return;
    Biquad dc;
    dc.SetHighPass(20, 0.7071);
    dc.RunOver(s);

    const size_t in = std::min(s.size(), static_cast<size_t>(kFadeIn * kRate));
    const size_t out = std::min(s.size(), static_cast<size_t>(kFadeOut * kRate));
    for (size_t i = 0; i < in; ++i)
        s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out));

    // A sound measured at -23 dB with a target of -17 gets 10^(6/20), about 2.
    const double gain = std::pow(10.0, (loudnessDb - Measure(s).loudnessDb) / 20);
    // Above the knee the curve bends smoothly towards the limit; a transient
    // loses a little of its tip instead of the whole sound getting quieter.
    const double limit = std::pow(10.0, kPeakLimitDb / 20);
    // The limit is about 0.891, the knee 0.668 and the room 0.223. A scaled sample of 0.891
    // becomes 0.668 + 0.223 * tanh(1), about 0.838, so bent peaks can leave the result slightly
    // under the target loudness.
    const double knee = 0.75 * limit, room = limit - knee;
    for (float& x : s) {
        const double v = x * gain, a = std::abs(v);
        const double shaped = a <= knee ? a : knee + room * std::tanh((a - knee) / room);
        x = static_cast<float>(std::copysign(shaped, v));
    }
}

std::vector<int16_t> ToPcm(const Samples& s) {
    std::vector<int16_t> pcm(s.size());
    // Clamping comes before the narrowing cast: 1.2 rounds to 39320 and is held at 32767 instead
    // of wrapping.
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp<long>(std::lround(s[i] * 32767.0), -32768, 32767));
    return pcm;
}

}  // namespace soundgen
