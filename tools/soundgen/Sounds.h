// The game's sounds as recipes: each names its file (a resource path under
// assets/Resources, without ".wav"), the loudness it is mastered to and how it
// is synthesised. Loudness targets sit within a few dB of each other; the
// sounds heard many times a second (shots, the button click) sit lowest, the
// rare rewards (coin, success) highest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Sound {
    std::string path;
    std::string what;
    double loudnessDb;
    std::function<Samples()> make;
};

const std::vector<Sound>& AllSounds();

// A sound made and mastered to its loudness.
Samples Make(const Sound& sound);

}  // namespace soundgen
