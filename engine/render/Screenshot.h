// Saves the window's last frame as a PNG file (the player's --screenshot).
// While a file is set, the window keeps a copy of every frame it presents, so
// the picture is the frame that was on the screen when the run ended,
// whatever ended it (a frame limit, a quit, the window closing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // Empty: keep nothing.
    static void SetFile(std::string file);
    static const std::string& File();

    // The window hands over each frame it presents: RGBA rows from the bottom up.
    static void Keep(int width, int height, std::vector<uint8_t> rgba);
    static bool HasFrame();

    // Writes the last kept frame to the file; throws std::runtime_error when
    // no frame was drawn or the file cannot be written.
    static void Save();
};

}  // namespace engine
