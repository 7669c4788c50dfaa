// Makes the game screens' sprites (or, with --set track, the track's
// textures) as PNG files, or checks that the files in a folder still are
// what it makes:
//
//     arvelle-spritegen assets/Resources/UI/Textures          # write
//     arvelle-spritegen --check assets/Resources/UI/Textures  # compare, exit 1 on a difference
//     arvelle-spritegen --set track assets/Resources/Track/Textures
//
// Every picture is drawn from shapes in code, so the same program always
// makes the same pixels; the comparison allows one step per channel for
// rounding differences of the maths library.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Art.h"
#include "TrackArt.h"

namespace {

using spritegen::AllArt;
using spritegen::Raster;

bool Write(const std::string& path, const Raster& raster) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.Width()),
                 static_cast<png_uint_32>(raster.Height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> bytes = raster.Bytes();
    for (int y = 0; y < raster.Height(); ++y)
        png_write_row(png, bytes.data() + static_cast<size_t>(y * raster.Width() * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// RGBA rows from the top down; empty when the file cannot be read.
std::vector<uint8_t> Read(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false, bad = argc < 2;
    const std::vector<spritegen::Art>* set = &AllArt();
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--check") {
            check = true;
        } else if (option == "--set" && i + 2 < argc) {
            const std::string name = argv[++i];
            if (name == "track")
                set = &spritegen::TrackArt();
            else if (name != "ui")
                bad = true;
        } else {
            bad = true;
        }
    }
    if (bad) {
        std::fprintf(stderr, "usage: arvelle-spritegen [--check] [--set ui|track] FOLDER\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    int failures = 0;
    for (const auto& art : *set) {
        Raster raster(art.width, art.height);
        art.draw(raster);
        std::string path = folder + "/" + art.name + ".png";
        if (!check) {
            if (!Write(path, raster)) {
                std::fprintf(stderr, "arvelle-spritegen: cannot write %s\n", path.c_str());
                ++failures;
            }
            continue;
        }
        int width = 0, height = 0;
        std::vector<uint8_t> stored = Read(path, width, height);
        std::vector<uint8_t> made = raster.Bytes();
        bool same = width == art.width && height == art.height && stored.size() == made.size();
        for (size_t i = 0; same && i < made.size(); ++i)
            same = std::abs(int{stored[i]} - int{made[i]}) <= 1;
        if (!same) {
            std::fprintf(stderr, "arvelle-spritegen: %s differs from what the generator makes\n",
                         path.c_str());
            ++failures;
        }
    }
    if (failures == 0)
        std::printf("arvelle-spritegen: %zu sprites %s\n", set->size(),
                    check ? "match" : "written");
    return failures == 0 ? 0 : 1;
}
