/*
 * Turns a file into a JSON document within limits on size and nesting, and reports failures as a
 * DataError that says where. Read chains ReadText, which accepts only regular files, and Parse,
 * which drives Reader through the library's event parser. Reader builds the tree with a stack of
 * open containers; a callback that returns false stops the parser, and Throw then raises the place
 * and message it stored. SetAside instead renames a file out of the way and reports trouble
 * through its error argument.
 */
#include "engine/base/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/DataError.h"

namespace engine {

namespace {

// Closes the descriptor on every way out of ReadText.
struct Descriptor {
    int fd;
    ~Descriptor() {
        // The descriptor is negative when the open failed, and there is nothing to close.
        if (fd >= 0) ::close(fd);
    }
};

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

std::string Position(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The few characters before the place the parser stopped at.
std::string Before(std::string_view text, size_t end) {
    constexpr size_t kMax = 16;
    end = std::min(end, text.size());
    const size_t start = end > kMax ? end - kMax : 0;
    return (start > 0 ? "..." : "") + std::string(text.substr(start, end - start));
}

// Builds the document like the library's own reader, but knows where it is,
// so an error can name the JSON path, and stops at the depth limit instead of
// letting later recursive readers run off the stack.
class Reader {
public:
    // The text is kept as a view and the file name as a reference, so both must outlive the
    // reader.
    Reader(std::string_view text, const std::string& file, int maxDepth)
        : text_(text), file_(file), maxDepth_(maxDepth) {}

    Json root;

    // The library calls these by name for each value it reads; returning true lets the parse go
    // on.
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t&) { return Fail("", "expected JSON text, found binary data"); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(Json::string_t& k) {
        // Held until the value arrives. The separate flag tells an empty key, which JSON allows,
        // from no key at all.
        key_ = std::move(k);
        haveKey_ = true;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // The parser's position counts the characters read, so the one it stopped at lies one
        // before: position 5 is offset 4. The clamp covers a stop at the end of the text.
        const size_t offset = std::min(position > 0 ? position - 1 : 0, text_.size());
        const std::string at = Position(text_, offset);
        // 406: the lexer read a number no double can hold.
        if (e.id == 406)
            return Fail(PendingPath(), "expected a number a double can hold, found " +
                                           token.substr(0, 32) + " at " + at);
        // This case is recognised by the wording of the library's message, so a change of that
        // wording would send it to the general message below.
        if (std::string_view(e.what()).find("unexpected end of input") != std::string_view::npos)
            return Fail(PendingPath(), "malformed JSON: the text ends at " + at +
                                           " before the document is complete");
        return Fail(PendingPath(),
                    "malformed JSON at " + at + ", after '" + Before(text_, offset + 1) + "'");
    }

    // Meaningful only after a failed parse, when Fail has filled in the place and the message.
    [[noreturn]] void Throw() const { throw DataError(file_, where_, what_); }

private:
    struct Open_ {
        // Points into the tree being built. It stays valid because a parent gets no further child
        // while this container is open, so a growing array cannot move it.
        Json* value;
        std::string segment;  // this container's segment in its parent
    };

    // The path of the value the parser is about to read.
    std::string PendingPath() const {
        std::string path = OpenPath();
        if (stack_.empty()) return path;
        const Json& top = *stack_.back().value;
        // Inside an object with no key pending, the path stays that of the object itself. In an
        // array the current size is the next index, so after two elements it ends in "/2".
        if (top.is_object()) {
            if (haveKey_) path += "/" + DataFile::PointerSegment(key_);
        } else {
            path += "/" + std::to_string(top.size());
        }
        return path;
    }

    std::string OpenPath() const {
        std::string path;
        // Skips the root container, whose segment is empty.
        for (size_t i = 1; i < stack_.size(); ++i) path += stack_[i].segment;
        return path;
    }

    Json* Insert(Json&& value, std::string& segment) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& top = *stack_.back().value;
        if (top.is_array()) {
            // Taken before the append, when the size is still the new element's index.
            segment = "/" + std::to_string(top.size());
            top.push_back(std::move(value));
            return &top.back();
        }
        segment = "/" + DataFile::PointerSegment(key_);
        // A repeated key finds its existing slot, so the last value wins.
        Json& slot = top[key_];
        slot = std::move(value);
        key_.clear();
        haveKey_ = false;
        return &slot;
    }

    bool Put(Json&& value) {
        std::string segment;
        Insert(std::move(value), segment);
        return true;
    }

    bool Open(Json&& container) {
        // The stack holds the containers already open: with a limit of 2, the third nested one is
        // refused before it is inserted.
        if (static_cast<int>(stack_.size()) >= maxDepth_)
            return Fail(PendingPath(),
                        "expected at most " + std::to_string(maxDepth_) + " levels of nesting");
        std::string segment;
        Json* slot = Insert(std::move(container), segment);
        stack_.push_back({slot, std::move(segment)});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    bool Fail(std::string where, std::string what) {
        where_ = std::move(where);
        what_ = std::move(what);
        return false;
    }

    std::string_view text_;
    const std::string& file_;
    int maxDepth_;
    std::vector<Open_> stack_;
    std::string key_;
    bool haveKey_ = false;
    std::string where_, what_;
};

}  // namespace

DataFile::Kind DataFile::KindOf(const std::string& path) {
    // This follows symbolic links, so a link to nothing counts as missing. Failures such as a
    // denied permission give Other, so they are not mistaken for an absent file.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Other;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

std::string DataFile::ReadText(const std::string& file, const DataLimits& limits) {
    // Non-blocking, so a FIFO put where a file belongs cannot stall the
    // open; it is refused below like any other non-file.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0)
        throw DataError(file, "", std::string("cannot read the file: ") + std::strerror(errno));
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the file checked is the very one
    // read, even if the path is replaced meanwhile.
    if (::fstat(d.fd, &st) != 0)
        throw DataError(file, "", std::string("cannot read the file: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw DataError(file, "",
                        std::string("expected a regular file, found ") + KindName(st.st_mode));
    if (static_cast<unsigned long long>(st.st_size) > limits.maxBytes)
        throw DataError(file, "",
                        "expected at most " + std::to_string(limits.maxBytes) + " bytes, found " +
                            std::to_string(st.st_size));
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it delivered any data; it is simply tried
            // again.
            if (errno == EINTR) continue;
            throw DataError(file, "", std::string("cannot read the file: ") + std::strerror(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (text.size() > limits.maxBytes)
            throw DataError(file, "",
                            "expected at most " + std::to_string(limits.maxBytes) + " bytes");
    }
    return text;
}

Json DataFile::Parse(std::string_view text, const std::string& file, const DataLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw DataError(file, "",
                        "expected at most " + std::to_string(limits.maxBytes) + " bytes, found " +
                            std::to_string(text.size()));
    Reader reader(text, file, limits.maxDepth);
    // False comes from a callback that refused a value or from parse_error, and both have gone
    // through Fail. Text left over after the document is an error too.
    if (!Json::sax_parse(text.begin(), text.end(), &reader)) reader.Throw();
    // The root is a member, so without the explicit move the whole tree would be copied.
    return std::move(reader.root);
}

Json DataFile::Read(const std::string& file, const DataLimits& limits) {
    return Parse(ReadText(file, limits), file, limits);
}

std::string DataFile::SetAside(const std::string& file, std::string& error) {
    // Takes the first free number: with ".corrupt-1" and ".corrupt-2" present, the file becomes
    // ".corrupt-3".
    for (int n = 1; n < 10000; ++n) {
        std::string aside = file + ".corrupt-" + std::to_string(n);
        struct stat st {};
        // Looks at the name itself without following links, so even a dangling link counts as
        // taken; the rename would otherwise replace it.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // Only a name that does not exist is free; other errors leave that unknown, so the file
        // stays where it is and an empty name is returned.
        if (errno != ENOENT) {
            error = std::strerror(errno);
            return {};
        }
        if (::rename(file.c_str(), aside.c_str()) != 0) {
            error = std::strerror(errno);
            return {};
        }
        return aside;
    }
    error = "too many files set aside already";
    return {};
}

// Escapes a key for use in a JSON Pointer, where "/" separates segments. One pass over the input
// keeps the added "~" from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string DataFile::PointerSegment(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace engine
