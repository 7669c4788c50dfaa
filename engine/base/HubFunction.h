// A callback field of an event hub: a std::function that the hub's Clear
// empties together with the hub's signals. It reads and assigns as the
// std::function it is.
#pragma once

#include <functional>

#include "engine/base/SignalHub.h"

namespace engine {

template <class Signature>
class HubFunction : public std::function<Signature> {
public:
    explicit HubFunction(SignalHub& hub) : hub_(hub) {
        hub.Add(this, [](void* self) { static_cast<HubFunction*>(self)->Reset(); });
    }
    ~HubFunction() { hub_.Remove(this); }
    HubFunction(const HubFunction&) = delete;
    HubFunction& operator=(const HubFunction&) = delete;

    using std::function<Signature>::operator=;

    void Reset() { std::function<Signature>::operator=(nullptr); }

private:
    SignalHub& hub_;
};

}  // namespace engine
