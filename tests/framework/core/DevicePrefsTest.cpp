/*
 * Checks the preference layer that puts the device identifier in front of each key, and how it
 * treats values stored under the plain, legacy key. The tests write through one layer and read
 * through the other: Preferences shows the raw keys, DevicePrefs the view with fallback, migration
 * and defaults. With the identifier "dev42", the name "level" is stored as "dev42level".
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/harness/Harness.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "framework/core/DevicePrefs.h"

using namespace Brightloom;
using engine::Preferences;

namespace {

struct DevicePrefsTest : ::testing::Test {
    engine::Harness h;
    // Runs after the harness member is constructed and before a test makes its first DevicePrefs
    // call. The order matters because the prefix is read once and a later identifier has no
    // effect.
    DevicePrefsTest() { engine::Device::SetDeviceUniqueIdentifier("dev42"); }
};

}  // namespace

TEST_F(DevicePrefsTest, ALegacyIntIsMovedToThePerDeviceKeyOnFirstRead) {
    Preferences::SetInt("level", 5);
    EXPECT_EQ(DevicePrefs::GetInt("level"), 5);
    // The default -1 differs from the stored 5, so a key that was not written could not pass for a
    // migrated one.
    EXPECT_EQ(Preferences::GetInt("dev42level", -1), 5);
    EXPECT_FALSE(Preferences::HasKey("level"));
    // The legacy key is gone by now, so this second read has to be served by "dev42level".
    EXPECT_EQ(DevicePrefs::GetInt("level"), 5);
}

TEST_F(DevicePrefsTest, TheLegacyValuesOfEveryTypeMigrateAlike) {
    Preferences::SetFloat("ratio", 0.75f);
    Preferences::SetString("install", "2024-01-02");
    // The defaults 9 and "none" differ from the stored values, which shows that the legacy value
    // is found before the default is used.
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("ratio", 9), 0.75f);
    EXPECT_EQ(DevicePrefs::GetString("install", "none"), "2024-01-02");
    EXPECT_FALSE(Preferences::HasKey("ratio"));
    EXPECT_FALSE(Preferences::HasKey("install"));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("dev42ratio", 0), 0.75f);
    EXPECT_EQ(Preferences::GetString("dev42install", ""), "2024-01-02");
}

TEST_F(DevicePrefsTest, ThePerDeviceValueWinsAndTheLegacyKeyStays) {
    Preferences::SetInt("count", 1);
    DevicePrefs::SetInt("count", 2);
    EXPECT_EQ(DevicePrefs::GetInt("count"), 2);
    // Migration happens only when the device key has no value. Here "dev42count" already holds 2,
    // so the read stops there and leaves the legacy 1 in place.
    EXPECT_TRUE(Preferences::HasKey("count"));
    EXPECT_EQ(Preferences::GetInt("count", 0), 1) << "setters never touch the legacy key";
}

TEST_F(DevicePrefsTest, MissingValuesYieldTheDefaultAndWriteNothing) {
    EXPECT_EQ(DevicePrefs::GetInt("none"), 0);
    EXPECT_EQ(DevicePrefs::GetInt("none", 3), 3);
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(DevicePrefs::GetString("none", "dflt"), "dflt");
    EXPECT_FALSE(DevicePrefs::GetBool("none"));
    EXPECT_TRUE(DevicePrefs::GetBool("none", true));
    EXPECT_FALSE(DevicePrefs::HasKey("none"));
    // Looks at the raw store, because a default written back by one of the reads above would turn
    // a missing value into a stored one.
    EXPECT_FALSE(Preferences::HasKey("dev42none"));
}

TEST_F(DevicePrefsTest, StoringASentinelReadsAsMissing) {
    // The smallest int marks "no value", so storing it cannot be told from storing nothing and the
    // caller's default 7 comes back. The lowest float and unexistingString play the same part for
    // their types.
    DevicePrefs::SetInt("i", std::numeric_limits<int>::min());
    EXPECT_EQ(DevicePrefs::GetInt("i", 7), 7);
    DevicePrefs::SetFloat("f", std::numeric_limits<float>::lowest());
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("f", 1.25f), 1.25f);
    DevicePrefs::SetString("s", DevicePrefs::unexistingString);
    EXPECT_EQ(DevicePrefs::GetString("s", "x"), "x");
    EXPECT_EQ(std::string(DevicePrefs::unexistingString).size(), 14u);
}

TEST_F(DevicePrefsTest, BooleansAreIntsOfTheDeviceKeyOnly) {
    DevicePrefs::SetBool("sound", true);
    EXPECT_TRUE(DevicePrefs::GetBool("sound"));
    EXPECT_EQ(Preferences::GetInt("dev42sound", -1), 1);
    DevicePrefs::SetBool("sound", false);
    // The default is true, so the false result must come from the stored 0.
    EXPECT_FALSE(DevicePrefs::GetBool("sound", true));

    Preferences::SetInt("legacyFlag", 1);
    EXPECT_FALSE(DevicePrefs::GetBool("legacyFlag")) << "no legacy fallback for booleans";
    // The plain key survives, so reading a boolean does not migrate it either, unlike the int,
    // float and string getters.
    EXPECT_TRUE(Preferences::HasKey("legacyFlag"));
}

TEST_F(DevicePrefsTest, HasKeySeesTheLegacyName) {
    Preferences::SetString("old", "v");
    EXPECT_TRUE(DevicePrefs::HasKey("old"));
    DevicePrefs::SetInt("new", 1);
    EXPECT_TRUE(DevicePrefs::HasKey("new"));
}

TEST_F(DevicePrefsTest, ThePrefixIsReadOncePerRun) {
    DevicePrefs::SetInt("k", 1);
    engine::Device::SetDeviceUniqueIdentifier("other");
    DevicePrefs::SetInt("k", 2);
    // Both writes went to the same key: the second replaced 1 with 2 under the old prefix,
    // although the identifier had changed in between.
    EXPECT_EQ(Preferences::GetInt("dev42k", 0), 2);
    EXPECT_FALSE(Preferences::HasKey("otherk"));
}
