/*
 * Encodes and decodes text byte by byte, and builds form bodies and splits query strings on top of
 * that. EncodeForm escapes names and values before joining them, and ParseQuery splits before
 * unescaping, so an escaped "&" or "=" stays inside its field.
 */
#include "engine/platform/Url.h"

namespace engine {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Url::Escape(const std::string& text, bool spaceAsPlus) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are read as unsigned so that the shift below gives an index from 0 to 15. "é" in
    // UTF-8 becomes "%C3%A9", and a literal "+" becomes "%2B", distinct from an encoded space.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string Url::Unescape(const std::string& text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Together with the loop's own step this passes all three characters. "%41" gives 4 *
            // 16 + 1 = 65, "A", and a decoded "+" is not looked at again.
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Url::EncodeForm(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += Escape(name, true);
        body += '=';
        body += Escape(value, true);
    }
    return body;
}

Url::Fields Url::ParseQuery(const std::string& query) {
    Fields fields;
    size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop; an empty query runs once
    // and adds nothing.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            // The first "=" divides the piece, so "a=b=c" gives the name "a" and the value "b=c".
            size_t eq = piece.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(Unescape(piece, true), "");
            else
                fields.emplace_back(Unescape(piece.substr(0, eq), true),
                                    Unescape(piece.substr(eq + 1), true));
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace engine
