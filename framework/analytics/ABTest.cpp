/*
 * Derives a test's group from two values that are read from DevicePrefs on first use and then
 * cached. A negative randomNumberCache means not read yet, as does a customGroupID of -2 or less.
 * The keys contain Name, so a renamed test draws afresh.
 */
#include "framework/analytics/ABTest.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/platform/Preferences.h"
#include "framework/core/DevicePrefs.h"

namespace Brightloom {

ABTest::ABTest(const ABTestElement& element)
    : ABTest(element.Percent, element.Name, element.GroupCount) {}

ABTest::ABTest(float percent, std::string name, int groupCount)
    : Percent(percent), Name(std::move(name)), GroupCount(groupCount) {}

float ABTest::RandomNumber() {
    if (randomNumberCache >= 0) return randomNumberCache;
    randomNumberCache = DevicePrefs::GetFloat("abr_" + Name, -1);
    if (randomNumberCache >= 0) return randomNumberCache;
    randomNumberCache = engine::Random::Value();
    DevicePrefs::SetFloat("abr_" + Name, randomNumberCache);
    return randomNumberCache;
}

int ABTest::CustomGroupID() {
    if (customGroupID <= -2) customGroupID = DevicePrefs::GetInt("abcustom_" + Name, -1);
    return customGroupID;
}

void ABTest::CustomGroupID(int value) {
    if (value > GroupCount) return;
    customGroupID = value;
    DevicePrefs::SetInt("abcustom_" + Name, value);
    // An override is set by hand while testing: it must survive a crash.
    engine::Preferences::Save();
}

bool ABTest::IsInTest() {
    return RandomNumber() < Percent;
}

int ABTest::GroupID() {
    const int custom = CustomGroupID();
    if (custom >= 0) return custom;
    const float r = RandomNumber();
    if (!(r < Percent)) return 0;
    return static_cast<int>(std::ceil(r / Percent * static_cast<float>(GroupCount)));
}

}  // namespace Brightloom
