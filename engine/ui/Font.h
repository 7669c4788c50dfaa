// A font asset: the font file a text renderer draws with. Headless runs keep
// only the reference; glyphs are the window renderer's business.
#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

class Font : public Asset {
    ARVELLE_TYPE(Font, Asset)
public:
    // Path of the font file, relative to the assets folder.
    std::string file;
};

}  // namespace engine
