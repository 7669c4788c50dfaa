/*
 * Turns boxed values into JSON by visiting the variant. Numeric kinds all end in NumberJson, which
 * drops non-finite values and chooses between integer and fraction; the other kinds map directly,
 * and null yields nothing.
 */
#include "framework/analytics/ParameterValue.h"

#include <cmath>

#include "framework/core/Numbers.h"

namespace Brightloom {

namespace {

// Whole numbers are written as integers: a JSON reader on the other side then
// sees "time": 1766484000000, not a fraction or an exponent.
std::optional<engine::Json> NumberJson(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double d = *value;
    constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
    // The bounds are exclusive because 2^63 does not fit an int64_t and casting it would be
    // undefined. So 3.0 is written as 3, while 2.5 and whole numbers beyond the range stay
    // doubles.
    if (d == std::trunc(d) && d > -kInt64Limit && d < kInt64Limit)
        return engine::Json(static_cast<int64_t>(d));
    return engine::Json(d);
}

}  // namespace

ParameterValue ParameterValue::Json(engine::Json node) {
    ParameterValue v;
    // The wrapper marks the node as finished, so ToJson returns it without NumberJson's checks or
    // rewriting.
    v.value_ = JsonNode{std::move(node)};
    return v;
}

std::optional<engine::Json> ParameterValue::ToJson() const {
    using Loomkit::Numbers;
    return std::visit(
        [](const auto& v) -> std::optional<engine::Json> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                return NumberJson(static_cast<double>(v));
            } else if constexpr (std::is_same_v<T, float>) {
                // The float's own shortest text, so 0.1f is written as 0.1.
                if (!std::isfinite(v)) return std::nullopt;
                // Widening 0.1f directly would give 0.10000000149011612; going through the text
                // gives the double 0.1.
                return NumberJson(Numbers::ParseDouble(Numbers::ToString(v)));
            } else if constexpr (std::is_same_v<T, double>) {
                return NumberJson(v);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                return NumberJson(Numbers::ParseDouble(v.text));
            } else if constexpr (std::is_same_v<T, bool>) {
                return engine::Json(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return engine::Json(v);
            } else if constexpr (std::is_same_v<T, EnumMember>) {
                return engine::Json(v.name);
            } else {
                // Only JsonNode is left here; a new alternative in the variant needs its own
                // branch above.
                return v.node;
            }
        },
        value_);
}

std::string ParameterValue::TypeName() const {
    static const char* const names[] = {"null",    "int",  "long",   "float", "double",
                                        "decimal", "bool", "string", "enum",  "JSONNode"};
    // The table must follow the order of the alternatives in Variant: a bool has index 6 and reads
    // "bool".
    return names[value_.index()];
}

bool ParameterValue::operator==(const ParameterValue& other) const {
    // The held type counts too: an int 1 and a long 1 are not equal.
    return value_ == other.value_;
}

}  // namespace Brightloom
