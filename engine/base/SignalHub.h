// A named group of process-wide signals and callbacks: the static event hubs
// of the game and of the framework. Each member adds itself here when it is
// constructed and leaves when it is destroyed, so Clear empties all of them
// without a list kept by hand, and a new member cannot be forgotten by the
// reset between runs. A hub must outlive its members: reach it through a
// function-local static that the members' constructors call.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SignalHub {
public:
    using Clearer = void (*)(void* member);

    explicit SignalHub(std::string name) : name_(std::move(name)) {}
    SignalHub(const SignalHub&) = delete;
    SignalHub& operator=(const SignalHub&) = delete;

    const std::string& Name() const { return name_; }
    size_t MemberCount() const { return members_.size(); }

    // Disconnects every handler of every member signal and empties every
    // member callback.
    void Clear() const;

    void Add(void* member, Clearer clear);
    void Remove(void* member);

private:
    std::string name_;
    std::vector<std::pair<void*, Clearer>> members_;
};

}  // namespace engine
