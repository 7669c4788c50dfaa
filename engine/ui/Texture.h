// A texture asset: RGBA pixels decoded from a PNG file, kept in memory so
// headless runs can read them, and uploaded to the GPU once by the window
// renderer, which shares the upload among every material, sprite and label
// that uses the asset. A texture is loaded either straight from
// "textures/Stripes.png" (resource path "textures/Stripes") with the default
// sampling, or from a JSON asset that names the file and the sampling:
//
//     { "type": "Texture", "file": "textures/stripes.png", "filterMode": "Point", "wrapMode":
//     "Clamp" }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

class Texture : public Asset {
    ARVELLE_TYPE(Texture, Asset)
public:
    enum class FilterMode { Bilinear, Point };
    enum class WrapMode { Repeat, Clamp };

    // PNG file relative to the resources folder.
    std::string file;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows from the bottom of the image up, 4 bytes per pixel, so that the
    // texture coordinate (0, 0) is the bottom left corner as GL samples it.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The pixel at (x, y) counted from the bottom left, as 0xRRGGBBAA.
    uint32_t GetPixel(int x, int y) const;

    // Replaces the pixels (generated textures); rows from the bottom up.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Bumped on every change of the pixels: the renderer uploads again.
    uint32_t Version() const { return version_; }

    // Decodes a PNG file (a path the process can open); throws DataError
    // naming the file when it cannot.
    static std::unique_ptr<Texture> FromPng(const std::string& path);

protected:
    void OnLoaded() override;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 0;
};

// Writes RGBA pixels (rows from the bottom up) as a PNG file; throws
// std::runtime_error with the reason when the file cannot be written.
void WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);
// Reads a PNG file into RGBA pixels, rows from the bottom up; throws DataError.
std::vector<uint8_t> ReadPng(const std::string& file, int& width, int& height);

}  // namespace engine

ARVELLE_ENUM(engine::Texture::FilterMode, "Bilinear", "Point");
ARVELLE_ENUM(engine::Texture::WrapMode, "Repeat", "Clamp");
