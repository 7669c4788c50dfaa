// Finds the font file the window renderer draws text with. A font shipped
// in the assets folder wins ("fonts/" below it, the first .ttf or .otf by
// name), so a packaged game looks the same everywhere; otherwise the system's
// font configuration picks its best match for a bold sans-serif face.
#pragma once

#include <string>

namespace engine {

class FontLocator {
public:
    // The font file to use; empty when neither the assets nor the system
    // have one.
    static std::string Find(const std::string& assetsDir);
    // The assets' own font, or empty.
    static std::string FindInAssets(const std::string& assetsDir);
    // The system's match for `pattern` (fontconfig syntax, e.g.
    // "DejaVu Sans:bold"), or empty.
    static std::string FindInSystem(const std::string& pattern);
};

}  // namespace engine
