/*
 * Moves RGBA pixels between PNG files and textures through libpng's simplified API. Both loading
 * routes, the .png loader by way of FromPng and a JSON asset by way of OnLoaded, end in ReadPng
 * followed by SetPixels. PNG rows run from the top down while textures hold them from the bottom
 * up, so reading flips the rows and writing passes a negative stride.
 */
#include "engine/ui/Texture.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"

namespace engine {

void Texture::Describe(Fields<Texture>& f) {
    ARVELLE_FIELDS(f, file, filterMode, wrapMode);
}

namespace {

// Larger images are refused before any pixel memory is reserved: a texture
// of this size is far beyond what a phone UI needs and most likely a broken
// or hostile file.
constexpr png_uint_32 kMaxSide = 8192;

// The value is unused; its initializer registers the loader during static initialization, with no
// explicit call needed.
const bool pngLoader = [] {
    Resources::RegisterLoader(".png", [](const std::string& file) -> std::unique_ptr<Asset> {
        return Texture::FromPng(file);
    });
    return true;
}();

void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade places and the middle row
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace

std::vector<uint8_t> ReadPng(const std::string& file, int& width, int& height) {
    // Only regular files: a FIFO or device would block the reader.
    switch (DataFile::KindOf(file)) {
        case DataFile::Kind::Missing:
            throw DataError(file, "", "no such PNG file");
        case DataFile::Kind::Other:
            throw DataError(file, "", "expected a regular file");
        case DataFile::Kind::Regular:
            break;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw DataError(file, "", std::string("not a readable PNG file: ") + image.message);
    // Only the header has been read here, so the limit holds before the buffer is allocated: at
    // most 8192 * 8192 * 4 bytes, 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        png_image_free(&image);
        throw DataError(file, "",
                        "PNG of " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels; sides of 1 to " +
                            std::to_string(kMaxSide) + " are supported");
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from it; libpng converts
    // other colour layouts to these 4 bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        throw DataError(file, "", "broken PNG data: " + why);
    }
    // The outputs are written only after a full decode, so a throw leaves the caller's values
    // untouched.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    FlipRows(pixels, width, height);
    return pixels;
}

void WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // libpng gets a bare pointer without a length, so the buffer must match the size exactly: 2 x
    // 2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::runtime_error("no image to write to " + file);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride walks our bottom-up rows from the top of the image.
    const png_int_32 stride = -static_cast<png_int_32>(width * 4);
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), stride, nullptr))
        throw std::runtime_error("cannot write " + file + ": " + image.message);
}

std::unique_ptr<Texture> Texture::FromPng(const std::string& path) {
    auto texture = std::make_unique<Texture>();
    int w = 0, h = 0;
    auto pixels = ReadPng(path, w, h);
    texture->SetPixels(w, h, std::move(pixels));
    return texture;
}

void Texture::OnLoaded() {
    // A JSON texture asset names its PNG; a texture read straight from a PNG
    // already holds its pixels.
    if (!pixels_.empty()) return;
    if (file.empty()) throw DataError(GetPath(), "/file", "a texture needs the PNG file it shows");
    // The path is checked before it is joined to the resources root; a non-empty answer is the
    // reason and ends loading.
    if (std::string problem = Resources::PathProblem(file); !problem.empty())
        throw DataError(GetPath(), "/file", problem);
    int w = 0, h = 0;
    auto pixels = ReadPng((std::filesystem::path(Resources::Root()) / file).string(), w, h);
    SetPixels(w, h, std::move(pixels));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Negative sides are tested first because the casts would wrap: -1 x -1 would multiply to 1
    // and accept 4 bytes. Throwing before any assignment keeps the old image intact, and 0 x 0
    // with no bytes is accepted.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("Texture::SetPixels: " + std::to_string(rgba.size()) +
                                    " bytes for " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels");
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // Counts up even when the new pixels equal the old ones.
    ++version_;
}

uint32_t Texture::GetPixel(int x, int y) const {
    // Outside the image, or before pixels are set, the answer is transparent black. Inside, the
    // size check in SetPixels guarantees that the four bytes exist.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p =
        pixels_.data() +
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    // Bytes 255, 128, 0, 255 give 0xFF8000FF. Widening first keeps the shift by 24 out of int's
    // sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace engine
