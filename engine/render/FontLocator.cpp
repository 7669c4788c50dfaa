/*
 * Chooses a font file: Find tries the assets folder first and asks fontconfig only when that
 * yields nothing. Failures come back as an empty string.
 */
#include "engine/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The extension is lowered first, so "Title.TTF" counts too.
bool IsFontFile(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf";
}

}  // namespace

std::string FontLocator::Find(const std::string& assetsDir) {
    std::string own = FindInAssets(assetsDir);
    return own.empty() ? FindInSystem("DejaVu Sans:bold") : own;
}

std::string FontLocator::FindInAssets(const std::string& assetsDir) {
    if (assetsDir.empty()) return {};
    std::vector<fs::path> fonts;
    std::error_code ec;
    // The error_code overloads make a missing or unreadable folder end the loop instead of
    // throwing. Subfolders are not searched.
    for (fs::directory_iterator it(fs::path(assetsDir) / "fonts", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && IsFontFile(it->path())) fonts.push_back(it->path());
    if (fonts.empty()) return {};
    // Directory order is unspecified, so the smallest path is taken to get the same font on every
    // run: "a.ttf" before "b.otf".
    return std::min_element(fonts.begin(), fonts.end())->string();
}

std::string FontLocator::FindInSystem(const std::string& pattern) {
    // FcInit is not safe to race; the renderer and tests may both ask.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!FcInit()) return {};
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!wanted) return {};
    // Fontconfig expects both substitutions before a match; they fill in what the pattern leaves
    // open.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    // `path` points into `match`, so the text is copied before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    // The cache may name a file that has since been removed.
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return {};
    return file;
}

}  // namespace engine
