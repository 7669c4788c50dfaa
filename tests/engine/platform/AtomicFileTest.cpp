/*
 * Writes files through AtomicFile inside the harness data folder and checks the content, the
 * leftover temporary file and the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/harness/Harness.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/AtomicFile.h"

using engine::AtomicFile;
using engine::ReadTextFile;

TEST(AtomicFile, WritesAndReplacesWithoutLeavingTheTemporaryFile) {
    engine::Harness h;
    const std::string path = h.DataDir() + "/plain.json";
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(path, "first", error)) << error;
    // The target exists by now, so this write has to replace it.
    ASSERT_TRUE(AtomicFile::Write(path, "second, longer", error)) << error;
    EXPECT_EQ(ReadTextFile(path), "second, longer");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(path)));
}

TEST(AtomicFile, MissingFolderFailsAtCreation) {
    engine::Harness h;
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(h.DataDir() + "/absent/file.json", "x", error));
    // rfind from position 0 tests for a prefix: the error must start with the step that failed.
    EXPECT_EQ(error.rfind("CreateTemp:", 0), 0u) << error;
}
