// The root of every ad unit: one object per ad kind sits in the slots of
// MnAdvert, and callers ask it whether an ad is available and show it. The
// base keeps what every unit reports to analytics (the caller's placement,
// the ad type, the network that filled the ad) and the last known
// availability. Units are shared objects, so work that waits (a delayed
// load, a close after an SDK callback) keeps its unit alive even after a
// network has replaced it in its slot.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Brightloom::Advert {

// The caller's callback of one show: true when the ad was shown and closed
// (or the reward was earned), false otherwise.
using AdCallback = std::function<void(bool)>;

class Ad_Base : public std::enable_shared_from_this<Ad_Base> {
public:
    virtual ~Ad_Base() = default;

    virtual bool IsAvailable(const std::string& placementName = "");

    // "default" stands in for a null or empty placement or network; an empty
    // ad type keeps the one known before.
    const std::string& Source() const { return source; }
    void SetSource(const std::string& value);
    const std::string& AdType() const { return adType; }
    void SetAdType(const std::string& value);
    const std::string& Network() const { return network; }
    void SetNetwork(const std::string& value);

    bool hasRequested = false;
    bool isAvaible = false;
    std::string source = "default";
    std::string adType = "default";
    std::string network = "default";
};

}  // namespace Brightloom::Advert
