// The core container of the debug console: under "BrightLoom", the save
// wipe, which needs five taps so that it is never hit by accident; every
// other tap prints the build number.
#pragma once

namespace Brightloom {

class SROptionsLoomCore {
public:
    static SROptionsLoomCore& ins();

    // Prints the build info and adds the container (after the first scene).
    static void Init();
    static void PrintInfo();

    void DeleteSave_x5();

    int clickDelete = 0;
};

}  // namespace Brightloom
