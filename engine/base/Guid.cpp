/*
 * Draws 128 bits from one mutex-guarded 64-bit Mersenne Twister, stamps the version and variant
 * bits into them and writes them as hex. Seeding restarts that same generator, so equal seeds give
 * equal sequences of ids.
 */
#include "engine/base/Guid.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

Generator& generator() {
    static Generator g;
    return g;
}

}  // namespace

std::string Guid::NewString() {
    uint64_t high, low;
    {
        auto& g = generator();
        std::lock_guard lock(g.mutex);
        high = g.engine();
        low = g.engine();
    }
    // Version 4 in the time-high field, RFC 4122 variant in the clock field.
    high = (high & ~0xF000ull) | 0x4000ull;
    low = (low & ~(0xC0ull << 56)) | (0x80ull << 56);
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    // The lowest nibble lands last in its half: i = 3 writes the version digit at index 12, i = 15
    // the variant digit (8, 9, a or b) at index 16.
    for (int i = 0; i < 16; ++i) {
        text[15 - i] = digits[(high >> (4 * i)) & 0xF];
        text[31 - i] = digits[(low >> (4 * i)) & 0xF];
    }
    return text;
}

void Guid::Seed(uint64_t seed) {
    auto& g = generator();
    std::lock_guard lock(g.mutex);
    g.engine.seed(seed);
}

void Guid::Reset() {
    auto& g = generator();
    std::lock_guard lock(g.mutex);
    g.engine.seed(std::random_device{}());
}

// Checks form only: 32 zeros pass, upper case and hyphens do not.
bool Guid::IsValid(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace engine
