// New random identifiers (session ids, install ids) in the one form the whole
// system writes them: 32 lower-case hexadecimal digits, no hyphens, laid out
// as a version-4 GUID. They come from a generator of their own, not from the
// game's random stream, so making an id never changes what the game rolls;
// seeding it makes a seeded run's ids repeat. Safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Guid {
public:
    static std::string NewString();
    // Seeds the generator (the engine does so for a seeded run).
    static void Seed(uint64_t seed);
    // Back to a seed from the operating system.
    static void Reset();
    static bool IsValid(const std::string& text);
};

}  // namespace engine
