// How the ad layer reports to analytics: the ad steps (will display,
// started, displayed, revenue) and its plain events, in one place so every
// unit of both SDK families reports the same way.
#pragma once

#include <string>

namespace Brightloom::Advert {

struct AdReport {
    static void Event(const std::string& name);
    // An event with the one parameter "reason".
    static void Failure(const std::string& name, const std::string& reason);
    static void WillDisplay(const std::string& adType, const std::string& source,
                            const std::string& network);
    static void Started(const std::string& adType, const std::string& source,
                        const std::string& network, double revenue);
    static void Displayed(const std::string& adType, const std::string& source);
    static void Revenue(const std::string& adType, const std::string& adUnit,
                        const std::string& network, double revenue);

    // A revenue that is not a finite amount of 0 or more is skipped with a
    // warning naming the ad unit.
    static bool ValidRevenue(double revenue, const std::string& adUnit);
    // A custom event with the last played level, to the publisher's
    // analytics SDK and to the app backend.
    static void PublisherCustomEvent(const std::string& name);
};

}  // namespace Brightloom::Advert
