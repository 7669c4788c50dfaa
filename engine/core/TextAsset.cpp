#include "engine/core/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string text, std::string file)
    : text_(std::move(text)), file_(std::move(file)) {}

TextAsset::TextAsset(std::string text, engine::Json document, std::string file)
    : text_(std::move(text)), file_(std::move(file)), document_(std::move(document)) {}

TextAsset::~TextAsset() = default;

const Json& TextAsset::Json() const {
    // Parsed once; a failed parse is not remembered, so it reports again.
    if (!document_) document_ = DataFile::Parse(text_, file_);
    return *document_;
}

}  // namespace engine
