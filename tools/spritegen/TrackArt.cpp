#include "TrackArt.h"

namespace spritegen {

namespace {

// A rectangle of pixels [x0, x1) x [y0, y1), sharp edged.
Shape Cells(float x0, float y0, float x1, float y1) {
    return Box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0);
}

// The running surface, one repeat along the track (x, two world units at the
// ground's tiling) by the whole width across it (y): stone tiles with a
// red and white kerb on each edge.
void TrackSurface(Raster& r) {
    const float w = 64, h = 256;
    r.Fill(Cells(0, 0, w, h), Hex("#ECE3CF"));
    // Tiles: three lanes of slabs, every other lane shifted half a slab.
    const Rgba seam = Hex("#D8CBB0");
    for (float y : {16.0f, 91.0f, 165.0f, 240.0f}) r.Fill(Cells(0, y - 1, w, y + 1), seam);
    r.Fill(Cells(0, 16, 1, 91), seam);
    r.Fill(Cells(w - 1, 16, w, 91), seam);
    r.Fill(Cells(31, 91, 33, 165), seam);
    r.Fill(Cells(0, 165, 1, 240), seam);
    r.Fill(Cells(w - 1, 165, w, 240), seam);
    // A faint lighter band down the middle lane, where the runner goes.
    r.Fill(Cells(0, 93, w, 163), Hex("#FFFFFF22"));
    // Kerbs: red and white blocks, one world unit each.
    for (float y0 : {0.0f, 242.0f}) {
        r.Fill(Cells(0, y0, 32, y0 + 14), Hex("#E5483D"));
        r.Fill(Cells(32, y0, w, y0 + 14), Hex("#F7F4EE"));
    }
    r.Fill(Cells(0, 14, w, 16), Hex("#B9A98A"));
    r.Fill(Cells(0, 240, w, 242), Hex("#B9A98A"));
}

// The side lane by the quiver wall: wooden boards laid across it.
void LaneBoards(Raster& r) {
    const float w = 64, h = 64;
    r.Fill(Cells(0, 0, w, h), Hex("#C98F55"));
    const char* boards[] = {"#D39A5F", "#C58A50", "#CF9659", "#BF854C"};
    for (int i = 0; i < 4; ++i) {
        const float x0 = static_cast<float>(i) * 16;
        r.Fill(Cells(x0 + 1, 6, x0 + 15, h - 6), Hex(boards[i]));
        // A knot and a grain line on every board.
        r.Fill(Circle(x0 + 8, 18 + 9 * static_cast<float>(i), 1.6f), Hex("#A86F3A"));
        r.Fill(
            Cells(x0 + 4, 36 - 4 * static_cast<float>(i), x0 + 12, 37 - 4 * static_cast<float>(i)),
            Hex("#B77D45"));
    }
    // Dark rails along both sides.
    r.Fill(Cells(0, 0, w, 6), Hex("#7A4E2C"));
    r.Fill(Cells(0, h - 6, w, h), Hex("#7A4E2C"));
}

// The ground beyond the track: grass with a few lighter and darker tufts,
// tiled many times over a wide plane.
void Grass(Raster& r) {
    r.Fill(Cells(0, 0, 64, 64), Hex("#86C95B"));
    const struct {
        float x, y, radius;
        const char* colour;
    } tufts[] = {{10, 12, 5, "#7ABD50"}, {40, 8, 4, "#94D266"},  {54, 36, 6, "#7ABD50"},
                 {22, 44, 4, "#94D266"}, {34, 26, 3, "#78B84E"}, {6, 56, 3, "#94D266"}};
    for (const auto& t : tufts) r.Fill(Circle(t.x, t.y, t.radius), Hex(t.colour));
}

}  // namespace

const std::vector<Art>& TrackArt() {
    static const std::vector<Art> art = {
        {"TrackSurface", 64, 256, TrackSurface},
        {"LaneBoards", 64, 64, LaneBoards},
        {"Grass", 64, 64, Grass},
    };
    return art;
}

}  // namespace spritegen
