/*
 * Sounds are built up by adding layers to one buffer: Silence sets its length, and the Add
 * functions sum onto what is already there, so layers may overlap and their order hardly matters
 * to the mix. Times in seconds become indices through At, which cuts off a layer that runs past
 * the end. Noise and Biquad carry state from one sample to the next, so drawing one more random
 * value shifts everything drawn after it.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
}

size_t At(const Samples& s, double seconds) {
    const long i = std::lround(seconds * kRate);
    // The upper bound is the size itself, one past the last sample, so the result serves as a loop
    // end and not always as a readable index.
    return static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(s.size())));
}

// Xorshift maps zero to zero, so a zero state would make Next return -1 for ever; another constant
// takes its place.
Noise::Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

double Noise::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    // The top 53 bits as a fraction in [0, 1), then onto [-1, 1).
    return static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double Noise::Uniform(double a, double b) {
    return a + (b - a) * (Next() + 1) * 0.5;
}

double Noise::LogUniform(double a, double b) {
    // Equal steps of the exponent are equal ratios: between 100 and 400 a middle draw, Next() = 0,
    // gives 100 * 4^0.5 = 200, one octave from either end.
    return a * std::pow(b / a, (Next() + 1) * 0.5);
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here spares Run a division per sample. The history stays untouched, which
    // lets a sweep retune the filter mid-signal.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetLowPass(double frequency, double q) {
    const double w = 2 * kPi * frequency / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(double frequency, double q) {
    const double w = 2 * kPi * frequency / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(double frequency, double q) {
    const double w = 2 * kPi * frequency / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::Run(float x) {
    // The feedback terms use the outputs kept as doubles; only the returned copy is narrowed, so
    // float rounding never re-enters the loop.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void Biquad::RunOver(Samples& s) {
    for (float& x : s) x = Run(x);
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With a zero attack the first test already fails, so there is no division by zero. The decay
    // runs from t = 0, not from the end of the rise.
    const double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

void AddPartials(Samples& s, double start, const std::vector<Partial>& partials) {
    for (const Partial& p : partials) {
        // Until the envelope is below -100 dB.
        const double length = p.attack + p.decay * 11.5;
        const size_t from = At(s, start), to = At(s, start + length);
        for (size_t i = from; i < to; ++i) {
            const double t = static_cast<double>(i - from) / kRate;
            const double phase = 2 * kPi * (p.frequency * t + p.phase);
            s[i] += static_cast<float>(p.amplitude * AttackDecay(t, p.attack, p.decay) *
                                       std::sin(phase));
        }
    }
}

void AddGlide(Samples& s, double start, double amplitude, double from, double to, double glide,
              double attack, double decay) {
    const size_t first = At(s, start), last = At(s, start + attack + decay * 11.5);
    double phase = 0;
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double frequency = to + (from - to) * std::exp(-t / glide);
        s[i] += static_cast<float>(amplitude * AttackDecay(t, attack, decay) * std::sin(phase));
        // The phase is summed step by step because the frequency moves; frequency * t would give
        // the wrong pitch. Gliding from 800 to 200 Hz, the frequency at t = glide is 200 + 600 *
        // 0.37, about 421 Hz.
        phase += 2 * kPi * frequency / kRate;
    }
}

void AddNoiseBurst(Samples& s, Noise& noise, Biquad filter, double start, double amplitude,
                   double attack, double decay, double length) {
    const size_t first = At(s, start), last = At(s, start + length);
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        // The filter is this call's own copy, so its history does not reach the next burst, while
        // the shared noise moves on and gives that burst different samples.
        const float x = filter.Run(static_cast<float>(noise.Next()));
        s[i] += static_cast<float>(amplitude * AttackDecay(t, attack, decay)) * x;
    }
}

}  // namespace soundgen
