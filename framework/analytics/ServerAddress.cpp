/*
 * Picks the server base address and decides which URLs may be contacted. A process-wide override,
 * empty until set, wins over the address passed to Resolve. Resolve does not validate what it
 * returns; IsAllowed is a separate step.
 */
#include "framework/analytics/ServerAddress.h"

#include <algorithm>
#include <cctype>

namespace Brightloom {

namespace {

std::string& collector() {
    static std::string address;
    return address;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsLoopbackIpv4(const std::string& host) {
    // 127.a.b.c, each part 0-255.
    int parts = 0, value = -1;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            if (parts == 0 && value != 127) return false;
            ++parts;
            value = -1;
        } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checking after each digit keeps value at 2559 or less, so a long run of digits
            // cannot overflow it.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4;
}

}  // namespace

void ServerAddress::SetCollector(std::string baseUrl) {
    collector() = std::move(baseUrl);
}

const std::string& ServerAddress::Collector() {
    return collector();
}

std::string ServerAddress::Resolve(const std::string& configured) {
    std::string address = collector().empty() ? configured : collector();
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

bool ServerAddress::IsAllowed(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    const size_t hostStart = schemeEnd + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    // Without a path, hostEnd is npos and substr simply stops at the end of the URL.
    std::string authority = Lower(url.substr(hostStart, hostEnd - hostStart));
    // No user names or passwords in a server address.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    std::string host = authority;
    // An IPv6 host contains colons itself, so it is cut after the bracket: "[::1]:8080" becomes
    // "[::1]".
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) return false;
        host = host.substr(0, close + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    // The whole host must match, so "127.0.0.1.example.com" is refused.
    return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host);
}

}  // namespace Brightloom
