// What a shown full-screen ad of the stand-ins looks like in the window: a
// plain overlay above every canvas with the ad's kind, a countdown to its
// end and a close button (the user closing early, which costs a rewarded
// ad its reward). It follows the mediation SDK's shown ad at the start of
// every frame, lives in the persistent scene while the ad is up and goes
// with it. Headless runs have no user and draw nothing; tests may leave
// batch mode to see it.
#pragma once

#include <string>

namespace sdk {

class AdOverlay {
public:
    static constexpr const char* kObjectName = "SdkAdOverlay";

    // Brings the overlay in line with the shown ad (called once per frame).
    static void Update();
    // "REWARDED ad\n3 s": what the overlay reads for a kind and time left.
    static std::string Caption(const std::string& kind, double secondsLeft);
    static void Reset();
};

}  // namespace sdk
