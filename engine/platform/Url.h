// Percent-encoding of URL parts and of HTML form bodies
// (application/x-www-form-urlencoded), and parsing of query strings. Text is
// UTF-8; every byte outside the unreserved set (letters, digits, "-", ".",
// "_", "~") is written as %XX, so a value can never break out of its field.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Url {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Form encoding writes a space as "+", as browsers do.
    static std::string Escape(const std::string& text, bool spaceAsPlus = false);
    // Decodes %XX (and "+" as a space when asked); a malformed escape stays
    // as written.
    static std::string Unescape(const std::string& text, bool plusAsSpace = false);

    // "a=1&b=x%20y", fields in the order given.
    static std::string EncodeForm(const Fields& fields);
    // The fields of a query string ("code=1&state=x", without "?") in order;
    // a name without "=" has an empty value; empty pieces are skipped.
    static Fields ParseQuery(const std::string& query);
};

}  // namespace engine
