// The failure of reading authored data: which file, where inside it, and what
// was expected there. Loading stops at the first error and leaves nothing
// half-built behind. The message is always one printable line: control
// characters from a file name, a key or a value are shown escaped.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string where, std::string what)
        : std::runtime_error(Printable(file) + ": " + (where.empty() ? "/" : Printable(where)) +
                             ": " + Printable(what)),
          file_(std::move(file)),
          where_(std::move(where)),
          detail_(std::move(what)) {}

    const std::string& File() const { return file_; }
    const std::string& Where() const { return where_; }
    const std::string& Detail() const { return detail_; }

    // `text` with bytes below 0x20 and DEL written as \n, \t, \r or \xHH.
    static std::string Printable(std::string_view text) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b != 0x7f) {
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c == '\r') {
                out += "\\r";
            } else {
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
        return out;
    }

private:
    std::string file_, where_, detail_;
};

}  // namespace engine
