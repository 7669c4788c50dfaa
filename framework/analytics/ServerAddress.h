// Where the framework's own servers are: the event collection server and
// the revenue prediction service come from the settings asset, unless a
// development run points both at a local collector (`arvelle --collector
// http://127.0.0.1:PORT`). Requests go out only over HTTPS (with the
// transport's certificate checks) or, for a local collector, plain HTTP to
// the loopback interface; any other address is refused, so a settings typo
// never sends a device's data in the clear.
#pragma once

#include <string>

namespace Brightloom {

class ServerAddress {
public:
    // Set before the engine boots; it lasts for the process. Empty: none.
    static void SetCollector(std::string baseUrl);
    static const std::string& Collector();

    // `configured` (a settings address), or the collector when one is set;
    // trailing slashes dropped. Empty when neither is set.
    static std::string Resolve(const std::string& configured);
    // https://host..., or http:// to localhost, 127.x.y.z or [::1].
    static bool IsAllowed(const std::string& url);
};

}  // namespace Brightloom
