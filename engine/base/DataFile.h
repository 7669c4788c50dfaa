// The one way the program reads a JSON file it did not write in this run:
// scenes, templates, assets, input scripts, save records and the preference
// store all come through here. Only regular files are opened (a FIFO, device
// or folder is refused before it could block), files are bounded in size,
// documents in nesting depth, and a number a double cannot hold is an error.
// Every failure is a DataError naming the file, the JSON path and what was
// expected; no parser text reaches the user.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

struct DataLimits {
    // Far above any authored file; a save record or script of this size is
    // already damaged.
    size_t maxBytes = size_t{16} << 20;
    // Readers walk documents recursively; this keeps them far from the
    // stack's end while leaving room for deep object trees.
    int maxDepth = 128;
};

class DataFile {
public:
    enum class Kind { Missing, Regular, Other };
    // What is at the path, without opening it and without following a
    // missing entry into an exception.
    static Kind KindOf(const std::string& path);

    // The whole file. DataError when it is missing, not a regular file,
    // unreadable or larger than the limit.
    static std::string ReadText(const std::string& file, const DataLimits& limits = {});
    // One JSON document; `file` names it in errors.
    static Json Parse(std::string_view text, const std::string& file,
                      const DataLimits& limits = {});
    static Json Read(const std::string& file, const DataLimits& limits = {});

    // Moves a file that could not be read to "<file>.corrupt-<n>" (the
    // lowest free n), keeping its bytes for whoever can repair it. Returns
    // the new path, or empty with `error` set.
    static std::string SetAside(const std::string& file, std::string& error);

    // One path segment as it appears in a JSON pointer ("/" and "~" escaped).
    static std::string PointerSegment(std::string_view key);
};

}  // namespace engine
