// The program finds its assets wherever it is put: beside it, in an install
// layout, or where --assets says.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramRun.h"
#include "engine/platform/Folders.h"

using apptest::DemoRun;
using apptest::ProgramRun;
namespace fs = std::filesystem;

namespace {

// Puts the build's program at `file`: a hard link where the file system
// allows one (the program sees the link's own path), else a copy.
void PlaceProgram(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::error_code ec;
    fs::create_hard_link(ARVELLE_BINARY, file, ec);
    if (ec) fs::copy_file(ARVELLE_BINARY, file);
}

}  // namespace

TEST(ProgramLocation, AProgramElsewhereFindsItsAssetsBesideItOrWhereToldAndNotOtherwise) {
    // The build's program finds the checkout's assets on its way up.
    const std::string assets = engine::Folders::FindAssets(ARVELLE_BINARY);
    ASSERT_FALSE(assets.empty());
    struct Case {
        const char* name;
        std::string program;
        std::string assetsCopy;  // where the assets are copied to; empty: nowhere
        std::vector<std::string> args;
        int exitCode;
        std::string output;  // the start of stdout, or a piece of stderr when failing
    };
    const Case cases[] = {
        {"assets beside the program",
         "portable/arvelle",
         "portable/assets",
         {},
         0,
         "arvelle: 3 frames"},
        {"an installed program",
         "usr/bin/arvelle",
         "usr/share/arvelle/assets",
         {},
         0,
         "arvelle: 3 frames"},
        {"assets named on the command line",
         "elsewhere/arvelle",
         "",
         {"--assets", assets},
         0,
         "arvelle: 3 frames"},
        {"no assets anywhere",
         "elsewhere/arvelle",
         "",
         {},
         1,
         "arvelle: cannot find the assets folder next to "},
        {"a named folder that is not there",
         "elsewhere/arvelle",
         "",
         {"--assets", "nowhere"},
         1,
         "arvelle: --assets: \"nowhere\" is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun p;
        const fs::path program = fs::path(p.Dir()) / c.program;
        PlaceProgram(program);
        if (!c.assetsCopy.empty()) {
            fs::create_directories(fs::path(p.Dir()) / c.assetsCopy);
            fs::copy(assets, fs::path(p.Dir()) / c.assetsCopy, fs::copy_options::recursive);
        }
        p.UseBinary(program.string());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "3"});
        auto r = p.Run(DemoRun(args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.out.rfind(c.output, 0), 0u) << r.out;
            EXPECT_NE(r.out.find("scene \"Demo\""), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
            EXPECT_NE(r.err.find(c.output), std::string::npos) << r.err;
        }
    }
}
