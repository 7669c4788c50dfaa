// One A/B test on this device. The device draws one random number per test
// (0 to 1, both ends possible), keeps it for ever in its preferences and
// derives its group from the test's share and group count: outside the share
// the group is 0, inside it 1 to GroupCount. A group set on the device for
// testing (CustomGroupID, 0 or more) wins while it stands. Main thread only.
#pragma once

#include <string>

#include "framework/core/ABTestElement.h"

namespace Brightloom {

class ABTest {
public:
    explicit ABTest(const ABTestElement& element);
    ABTest(float percent, std::string name, int groupCount);

    float RandomNumber();
    // -1: no override; -2 (after a clear): none either.
    int CustomGroupID();
    // A value above GroupCount is ignored; any other is stored and flushed.
    void CustomGroupID(int value);
    bool IsInTest();
    int GroupID();

    float Percent;
    std::string Name;
    int GroupCount;
    float randomNumberCache = -1;
    int customGroupID = -2;
};

}  // namespace Brightloom
