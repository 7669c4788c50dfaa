#include "Sounds.h"

#include <cmath>

#include "Levels.h"

namespace soundgen {

namespace {

Biquad LowPass(double f, double q = 0.7071) {
    Biquad b;
    b.SetLowPass(f, q);
    return b;
}
Biquad HighPass(double f, double q = 0.7071) {
    Biquad b;
    b.SetHighPass(f, q);
    return b;
}
Biquad BandPass(double f, double q) {
    Biquad b;
    b.SetBandPass(f, q);
    return b;
}

// Bow release: the string's short low thrum and snap, then the whoosh of the
// arrow leaving, band-passed noise whose pitch falls as it passes.
Samples Shot() {
    Samples s = Silence(0.34);
    Noise noise(0x5107);
    AddNoiseBurst(s, noise, HighPass(2500), 0, 0.45, 0.0003, 0.0025, 0.02);
    AddPartials(s, 0,
                {{0.55, 142, 0.045, 0.001}, {0.25, 286, 0.03, 0.001}, {0.12, 431, 0.02, 0.001}});
    Biquad whoosh;
    const double peak = 0.07;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        whoosh.SetBandPass(700 + 2600 * std::exp(-t / 0.09), 1.1);
        const double u = t / peak;
        const double envelope = std::pow(u, 1.6) * std::exp(1.6 * (1 - u));
        s[i] += static_cast<float>(0.9 * envelope) * whoosh.Run(static_cast<float>(noise.Next()));
    }
    return s;
}

// An arrow striking a body: a thump falling in pitch, the short knock of
// the impact and a muffled "tock" in the mids, where a phone's speaker
// carries it.
Samples Hit() {
    Samples s = Silence(0.28);
    Noise noise(0x417);
    AddGlide(s, 0, 0.8, 280, 110, 0.02, 0.0006, 0.05);
    AddNoiseBurst(s, noise, LowPass(2200), 0, 0.8, 0.0003, 0.007, 0.05);
    AddNoiseBurst(s, noise, BandPass(520, 3), 0, 1.4, 0.0005, 0.035, 0.2);
    AddPartials(s, 0, {{0.25, 1180, 0.018, 0.0004}});
    return s;
}

// One crack of splitting wood: a sharp broadband snap exciting the plank's
// body modes, then a few splinters.
void WoodCrack(Samples& s, Noise& noise, double at, double gain, double pitch) {
    AddNoiseBurst(s, noise, HighPass(600), at, 1.0 * gain, 0.0002, 0.004, 0.03);
    const double modes[][3] = {{287, 1.0, 0.085},
                               {512, 0.7, 0.065},
                               {836, 0.5, 0.05},
                               {1290, 0.35, 0.035},
                               {1870, 0.25, 0.025}};
    std::vector<Partial> partials;
    for (const auto& m : modes)
        partials.push_back({0.5 * gain * m[1], m[0] * pitch, m[2], 0.0004, noise.Uniform(0, 1)});
    AddPartials(s, at, partials);
}

Samples Plank() {
    Samples s = Silence(0.42);
    Noise noise(0x91A4C);
    WoodCrack(s, noise, 0, 1.0, 1.0);
    WoodCrack(s, noise, 0.062, 0.55, 0.9);  // the plank giving way
    for (int i = 0; i < 12; ++i) {
        // Splinters, thinning out over the first fifth of a second.
        const double u = noise.Uniform(0, 1);
        const double at = 0.01 + 0.21 * u * u;
        const double amplitude = noise.Uniform(0.15, 0.5) * (1 - at / 0.3);
        AddNoiseBurst(s, noise, BandPass(noise.LogUniform(1500, 5000), 2.5), at, amplitude, 0.0002,
                      0.0015, 0.012);
    }
    return s;
}

// Breaking glass: a bright impact, then shards ringing high and short,
// most of them early, over a thin crunch.
Samples Glass() {
    Samples s = Silence(0.8);
    Noise noise(0x6A55);
    AddNoiseBurst(s, noise, HighPass(1500), 0, 0.8, 0.0002, 0.01, 0.08);
    AddPartials(s, 0, {{0.3, 120, 0.03, 0.001}});
    AddNoiseBurst(s, noise, HighPass(3000), 0, 0.16, 0.002, 0.15, 0.8);
    for (int i = 0; i < 60; ++i) {
        const double u = noise.Uniform(0, 1);
        const double at = 0.6 * u * u;
        const double f = noise.LogUniform(1800, 6000);
        const double amplitude = noise.Uniform(0.15, 0.5) * (1 - at / 0.8);
        const double decay = noise.Uniform(0.02, 0.12);
        std::vector<Partial> shard = {{amplitude, f, decay, 0.0003, noise.Uniform(0, 1)}};
        // An overtone only where it stays below the shrill top of the range.
        if (f * 2.41 < 12000) shard.push_back({0.3 * amplitude, f * 2.41, decay * 0.6, 0.0003, 0});
        AddPartials(s, at, shard);
    }
    return s;
}

// An arrow dropping into the quiver: a soft knock and the shafts rattling
// against each other, each knock quieter.
Samples Quiver() {
    Samples s = Silence(0.3);
    Noise noise(0x0551);
    AddGlide(s, 0, 0.6, 230, 160, 0.03, 0.0008, 0.04);
    const double knocks[][2] = {{0, 1.0}, {0.034, 0.7}, {0.061, 0.5}, {0.093, 0.35}, {0.132, 0.2}};
    for (const auto& k : knocks) {
        AddNoiseBurst(s, noise, BandPass(noise.Uniform(1800, 2600), 3), k[0], 0.9 * k[1], 0.0002,
                      0.003, 0.025);
        AddPartials(s, k[0], {{0.35 * k[1], noise.Uniform(900, 1300), 0.015, 0.0003, 0}});
    }
    return s;
}

// A bell-like note: the fundamental and a few quieter, faster dying
// partials.
std::vector<Partial> Bell(double f, double amplitude, double decay) {
    return {{amplitude, f, decay, 0.0015},
            {0.35 * amplitude, 2 * f, decay * 0.55, 0.0015},
            {0.12 * amplitude, 3 * f, decay * 0.3, 0.0015},
            {0.06 * amplitude, 4.2 * f, decay * 0.18, 0.0015}};
}

// The money chime: two bright notes a fourth apart (B5, E6), the first cut
// short as the second rings out.
Samples Coin() {
    Samples s = Silence(0.75);
    AddPartials(s, 0, Bell(987.77, 0.8, 0.05));
    AddPartials(s, 0.075, Bell(1318.51, 1.0, 0.17));
    return s;
}

// One note of a bright, brassy voice: harmonics falling off as 1/k that
// darken over the note, a soft attack, held for `hold` seconds, then a
// release; `vibrato` adds a slow wobble once the note is held.
void Brass(Samples& s, double at, double f, double amplitude, double hold, double release,
           double vibrato) {
    const size_t first = At(s, at), last = At(s, at + hold + release);
    double phase = 0;
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        double envelope = t < 0.008 ? 0.5 - 0.5 * std::cos(kPi * t / 0.008) : 1.0;
        if (t > hold) envelope *= std::exp(-(t - hold) / (release / 4));
        const double darkening = 0.25 + 0.35 * (1 - std::exp(-t / 0.15));
        double v = 0;
        for (int k = 1; k <= 10; ++k) v += std::exp(-(k - 1) * darkening) / k * std::sin(k * phase);
        s[i] += static_cast<float>(amplitude * envelope * v);
        const double wobble = t > 0.15 ? vibrato * std::sin(2 * kPi * 5.5 * (t - 0.15)) : 0;
        phase += 2 * kPi * f * (1 + wobble) / kRate;
    }
}

// The level won: a quick rising arpeggio (G4 C5 E5) into a held C major
// chord topped by G5, with a small bell sparkle on the last note.
Samples Success() {
    Samples s = Silence(1.25);
    Brass(s, 0.00, 392.00, 0.5, 0.085, 0.04, 0);
    Brass(s, 0.10, 523.25, 0.5, 0.085, 0.04, 0);
    Brass(s, 0.20, 659.26, 0.5, 0.085, 0.04, 0);
    Brass(s, 0.30, 783.99, 0.55, 0.55, 0.38, 0.004);
    Brass(s, 0.30, 523.25, 0.3, 0.55, 0.38, 0);
    Brass(s, 0.30, 659.26, 0.3, 0.55, 0.38, 0);
    AddPartials(s, 0.30, Bell(2093.0, 0.18, 0.12));
    return s;
}

// A UI click: a tiny noise tick and a short high ping under it.
Samples Button() {
    Samples s = Silence(0.07);
    Noise noise(0xB077);
    AddNoiseBurst(s, noise, BandPass(3500, 1.5), 0, 0.6, 0.0002, 0.0012, 0.008);
    AddPartials(s, 0, {{0.5, 1750, 0.011, 0.0003}, {0.25, 880, 0.018, 0.0005}});
    return s;
}

// A lock bursting: the impact on metal, the ringing of its stiff,
// inharmonic partials, and a smaller clank of a piece falling off.
Samples Lock() {
    Samples s = Silence(0.5);
    Noise noise(0x10C);
    const double ratios[][3] = {{1.0, 1.0, 0.2},
                                {2.32, 0.6, 0.15},
                                {3.87, 0.45, 0.1},
                                {5.13, 0.3, 0.07},
                                {6.91, 0.2, 0.045}};
    auto clank = [&](double at, double base, double gain) {
        AddNoiseBurst(s, noise, HighPass(1000), at, 0.9 * gain, 0.0002, 0.006, 0.04);
        std::vector<Partial> partials;
        for (const auto& r : ratios)
            partials.push_back(
                {0.45 * gain * r[1], base * r[0], r[2], 0.0003, noise.Uniform(0, 1)});
        AddPartials(s, at, partials);
    };
    clank(0, 410, 1.0);
    clank(0.09, 560, 0.4);
    return s;
}

}  // namespace

const std::vector<Sound>& AllSounds() {
    static const std::vector<Sound> sounds = {
        {"Track/Sounds/ArrowThrow", "shot: bow release and whoosh", -17, Shot},
        {"Track/Sounds/ArrowHit", "hit: thud of an arrow in a body", -15, Hit},
        {"Track/Sounds/Plank", "break: wood crack", -14, Plank},
        {"Track/Sounds/Glass", "break: glass shatter", -14, Glass},
        {"Track/Sounds/Lock", "break: metal lock bursting", -14, Lock},
        {"Track/Sounds/Quiver", "arrow dropping into a quiver", -16, Quiver},
        {"Track/Sounds/Coin", "coin: two-note chime", -13, Coin},
        {"UI/Sounds/Success", "success: rising fanfare", -13, Success},
        {"UI/Sounds/Button", "button click", -18, Button},
    };
    return sounds;
}

Samples Make(const Sound& sound) {
    Samples s = sound.make();
    Master(s, sound.loudnessDb);
    return s;
}

}  // namespace soundgen
