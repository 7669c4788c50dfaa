// One boxed value of an analytics parameter map: nothing (null), an int, a
// long, a float, a double, a decimal (kept as its text), a bool, a string, an
// enumeration member (kept as its name) or a ready JSON node. Every
// constructor names its type, so a string literal never turns into a bool and
// an integer literal stays an int. The endpoints turn a value into JSON
// (ToJson); a null value, and a number that is not finite, have no JSON form
// and are left out of the event with an error naming the type.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Reflect.h"

namespace Brightloom {

// A decimal number as its invariant text ("12.50").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

class ParameterValue {
public:
    struct EnumMember {
        std::string name;
        bool operator==(const EnumMember&) const = default;
    };
    struct JsonNode {
        engine::Json node;
        bool operator==(const JsonNode& other) const { return node == other.node; }
    };
    using Variant = std::variant<std::monostate, int32_t, int64_t, float, double, Decimal, bool,
                                 std::string, EnumMember, JsonNode>;

    ParameterValue() = default;
    ParameterValue(std::nullptr_t) {}
    ParameterValue(int value) : value_(int32_t{value}) {}
    ParameterValue(long value) : value_(int64_t{value}) {}
    ParameterValue(long long value) : value_(static_cast<int64_t>(value)) {}
    ParameterValue(float value) : value_(value) {}
    ParameterValue(double value) : value_(value) {}
    ParameterValue(Decimal value) : value_(std::move(value)) {}
    ParameterValue(bool value) : value_(value) {}
    ParameterValue(std::string value) : value_(std::move(value)) {}
    ParameterValue(const char* value) : value_(std::string(value ? value : "")) {}
    ParameterValue(std::string_view value) : value_(std::string(value)) {}
    // An enumeration whose names are listed with ARVELLE_ENUM.
    template <class E>
    requires std::is_enum_v<E> ParameterValue(E value) : value_(EnumMember{NameOf(value)}) {}

    // A ready JSON node, written into the event as it is.
    static ParameterValue Json(engine::Json node);

    const Variant& Get() const { return value_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

    // The JSON form of the value, or nothing for null and for numbers that
    // are not finite. Numbers are their text read back as a double, with "."
    // as the decimal separator; a whole number is written without a
    // fraction or an exponent.
    std::optional<engine::Json> ToJson() const;
    // "int", "long", "float", "double", "decimal", "bool", "string", the
    // enumeration, "JSONNode", or "null".
    std::string TypeName() const;

    bool operator==(const ParameterValue& other) const;

private:
    template <class E>
    static std::string NameOf(E value) {
        const auto& names = engine::EnumNames<E>::Get();
        auto index = static_cast<size_t>(value);
        return index < names.size() ? names[index] : std::to_string(static_cast<long long>(value));
    }

    Variant value_;
};

}  // namespace Brightloom
