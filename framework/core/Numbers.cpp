/*
 * Converts numbers to text and back through two templates that the public overloads share, one
 * built on to_chars and one on from_chars. Neither function consults a locale, and a failed parse
 * gives an empty optional instead of an exception.
 */
#include "framework/core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Loomkit {

namespace {

template <class T>
std::string Format(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // Non-finite values get fixed spellings here and never reach to_chars.
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

template <class T>
std::optional<T> Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars rejects a leading '+', which invariant parsing accepts.
    if (*first == '+' && text.size() > 1 && first[1] != '-') ++first;
    T value{};
    auto [end, ec] = std::from_chars(first, last, value);
    // Both checks are needed: an out-of-range number sets ec, while "12px" parses as 12 without an
    // error and is refused only because end stops at the 'p'.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::string Numbers::ToString(float value) {
    return Format(value);
}
std::string Numbers::ToString(double value) {
    return Format(value);
}
std::string Numbers::ToString(int value) {
    return Format(value);
}
std::string Numbers::ToString(long long value) {
    return Format(value);
}

std::optional<float> Numbers::ParseFloat(std::string_view text) {
    return Parse<float>(text);
}
std::optional<double> Numbers::ParseDouble(std::string_view text) {
    return Parse<double>(text);
}
std::optional<int> Numbers::ParseInt(std::string_view text) {
    return Parse<int>(text);
}
std::optional<long long> Numbers::ParseLong(std::string_view text) {
    return Parse<long long>(text);
}

bool Numbers::Approximately(float a, float b) {
    // At 1000 the tolerance is about 0.001. For two zeros the relative part is 0, and the strict
    // comparison below would call them different without the denormal floor.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

}  // namespace Loomkit
