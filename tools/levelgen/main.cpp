// arvelle-levelgen [--check] LEVELS_DIR
//
// Writes the level templates (Tutorial.json, Level01.json …) and the longer
// simulation sections (Sections/Simulation07.json …) into LEVELS_DIR, which
// is assets/Resources/Levels in the checkout. With --check it writes nothing
// and fails, naming each file, when a checked-in file differs from what it
// would write.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Level.h"
#include "Levels.h"

namespace {

// Returns an empty string when the file can't be opened, so under --check a missing file counts as
// differing from any non-empty text. Binary mode keeps line endings as they are for an exact
// comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check")
            check = true;
        else if (dir.empty() && !arg.empty() && arg[0] != '-')
            dir = arg;
        else {
            std::cerr << "usage: arvelle-levelgen [--check] LEVELS_DIR\n";
            return 2;
        }
    }
    if (dir.empty()) {
        std::cerr << "usage: arvelle-levelgen [--check] LEVELS_DIR\n";
        return 2;
    }

    std::vector<std::pair<std::filesystem::path, std::string>> files;
    // All texts are built before the first file is touched, so writing and checking share one
    // list.
    for (const auto& level : levelgen::AllLevels())
        files.emplace_back(std::filesystem::path(dir) / (level.file + ".json"), level.level.Text());
    for (int runners = 7; runners <= 12; ++runners) {
        char name[32];
        // Pads to two digits: 7 gives Simulation07.json.
        std::snprintf(name, sizeof name, "Simulation%02d.json", runners);
        files.emplace_back(std::filesystem::path(dir) / "Sections" / name,
                           levelgen::SectionText(runners));
    }

    int differing = 0;
    for (const auto& [path, text] : files) {
        if (check) {
            if (ReadFile(path) != text) {
                std::cerr << "arvelle-levelgen: " << path.string()
                          << " differs from the generator's output\n";
                ++differing;
            }
            // Goes on after a difference so that every differing file is named, whereas a failed
            // write stops the run at once and leaves earlier files written.
            continue;
        }
        // Creates Sections, or the whole directory, on a first run; an ofstream doesn't create
        // directories.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            std::cerr << "arvelle-levelgen: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    if (check && differing == 0)
        std::cout << "arvelle-levelgen: " << files.size() << " files match\n";
    // The count stays 0 when writing, so only a check can fail here.
    return differing ? 1 : 0;
}
