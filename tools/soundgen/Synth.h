// The building blocks the game's sounds are made of: a seeded noise source,
// biquad filters, damped sine partials and envelopes, all on mono float
// buffers at 44.1 kHz. Everything is plain arithmetic on doubles with a noise
// generator of our own (the standard library's distributions differ between
// implementations), so a recipe gives the same samples on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// Silence of the given length.
Samples Silence(double seconds);
// Sample index of a time, clamped to the buffer.
size_t At(const Samples& s, double seconds);

// Uniform values from a 64-bit xorshift generator.
class Noise {
public:
    explicit Noise(uint64_t seed);
    double Next();                       // -1 .. 1
    double Uniform(double a, double b);  // a .. b
    // Log-uniform, for frequencies: as many values per octave.
    double LogUniform(double a, double b);

private:
    uint64_t state_;
};

// A second-order filter after the usual analogue prototypes; `Set*` may be
// called per sample for a sweep (the state is kept).
class Biquad {
public:
    void SetLowPass(double frequency, double q);
    void SetHighPass(double frequency, double q);
    void SetBandPass(double frequency, double q);  // 0 dB at the centre
    float Run(float x);
    void RunOver(Samples& s);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// An exponentially decaying sine: amplitude, frequency in Hz, time constant
// of the decay in seconds, attack in seconds (a half-cosine rise), phase in
// cycles.
struct Partial {
    double amplitude;
    double frequency;
    double decay;
    double attack = 0.0005;
    double phase = 0;
};

// Adds the partials, starting at `start` seconds.
void AddPartials(Samples& s, double start, const std::vector<Partial>& partials);

// Adds a sine whose frequency glides exponentially from `from` to `to` Hz
// with the time constant `glide`, under an attack/exponential-decay envelope.
void AddGlide(Samples& s, double start, double amplitude, double from, double to, double glide,
              double attack, double decay);

// Adds a noise burst from `start`: filtered by `filter` (already set), under
// an attack/exponential-decay envelope, `length` seconds long at most.
void AddNoiseBurst(Samples& s, Noise& noise, Biquad filter, double start, double amplitude,
                   double attack, double decay, double length);

// Envelope value at t seconds: a half-cosine rise over `attack`, then
// exp(-t / decay).
double AttackDecay(double t, double attack, double decay);

}  // namespace soundgen
