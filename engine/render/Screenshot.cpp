/*
 * Holds one frame in a single static record: SetFile names the target, Keep overwrites the pixels
 * with each newer frame, and Save writes them out as a PNG.
 */
#include "engine/render/Screenshot.h"

#include <stdexcept>

#include "engine/base/StaticState.h"
#include "engine/ui/Texture.h"

namespace engine {

namespace {

struct Frame {
    std::string file;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Frame& state() {
    static Frame f;
    return f;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { state() = Frame{}; });

}  // namespace

void Screenshot::SetFile(std::string file) {
    // The whole record is replaced, so a frame kept for an earlier file cannot end up under the
    // new name.
    state() = Frame{std::move(file), 0, 0, {}};
}

const std::string& Screenshot::File() {
    return state().file;
}

void Screenshot::Keep(int width, int height, std::vector<uint8_t> rgba) {
    Frame& f = state();
    f.width = width;
    f.height = height;
    f.rgba = std::move(rgba);
}

bool Screenshot::HasFrame() {
    return !state().rgba.empty();
}

void Screenshot::Save() {
    const Frame& f = state();
    if (f.file.empty()) throw std::runtime_error("no screenshot file is set");
    if (f.rgba.empty()) throw std::runtime_error("no frame was drawn to save as " + f.file);
    WritePng(f.file, f.width, f.height, f.rgba);
}

}  // namespace engine
