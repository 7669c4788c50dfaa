#include "engine/base/SignalHub.h"

#include <algorithm>

namespace engine {

void SignalHub::Clear() const {
    // A copy: clearing a callback destroys its captures, which may touch the hub.
    const auto members = members_;
    for (const auto& [member, clear] : members) clear(member);
}

void SignalHub::Add(void* member, Clearer clear) {
    members_.emplace_back(member, clear);
}

void SignalHub::Remove(void* member) {
    std::erase_if(members_, [member](const auto& m) { return m.first == member; });
}

}  // namespace engine
