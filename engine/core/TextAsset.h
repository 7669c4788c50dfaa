// A resource read as text: a ".txt" file, or a JSON file that is neither an
// asset (an object with a "type") nor an object tree (a template), such as a
// list of links kept as a JSON array. Text() is the file's bytes as read;
// Json() is the document read through the one data reader, parsed at load for
// JSON files and on first use for text files.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/DataFile.h"
#include "engine/core/Asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    // `file` names the source in errors.
    TextAsset(std::string text, std::string file);
    TextAsset(std::string text, Json document, std::string file);
    ~TextAsset() override;

    const std::string& Text() const { return text_; }
    const std::string& File() const { return file_; }
    // DataError naming the file when the text is not one JSON document.
    const engine::Json& Json() const;

private:
    std::string text_;
    std::string file_;
    mutable std::optional<engine::Json> document_;
};

}  // namespace engine
