// Numbers as the framework writes and reads them: invariant conventions with
// "." as the decimal separator, whatever locale the process or the thread
// runs under. Formatting gives the shortest text that reads back to the same
// value; parsing accepts exactly one number and nothing around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Loomkit {

class Numbers {
public:
    static std::string ToString(float value);
    static std::string ToString(double value);
    static std::string ToString(int value);
    static std::string ToString(long long value);

    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<long long> ParseLong(std::string_view text);

    // True when a and b differ by less than the larger of 1e-6 times the
    // larger magnitude and 8 times the smallest positive float.
    static bool Approximately(float a, float b);
};

}  // namespace Loomkit
