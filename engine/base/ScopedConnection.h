// A connection to a signal that ends when this object goes: a member of the
// listener, so that its destruction disconnects the handler whatever path it
// takes. It may outlive the signal; disconnecting then does nothing.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Names one handler on one signal; 0 names none. Ids are unique in the
// process, so an id never names a handler of another signal.
using ConnectionId = std::uint64_t;
ConnectionId NextConnectionId();

class ScopedConnection {
public:
    using Disconnector = void (*)(void* signalState, ConnectionId id);

    ScopedConnection() = default;
    ScopedConnection(std::weak_ptr<void> signalState, ConnectionId id, Disconnector disconnect)
        : state_(std::move(signalState)), id_(id), disconnect_(disconnect) {}
    ~ScopedConnection() { Disconnect(); }

    ScopedConnection(ScopedConnection&& other) noexcept { *this = std::move(other); }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            state_ = std::move(other.state_);
            id_ = other.id_;
            disconnect_ = other.disconnect_;
            other.id_ = 0;
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void Disconnect() {
        if (id_ == 0) return;
        if (auto state = state_.lock()) disconnect_(state.get(), id_);
        id_ = 0;
        state_.reset();
    }

    // Keeps the handler connected and forgets it; returns its id.
    ConnectionId Release() {
        ConnectionId id = id_;
        id_ = 0;
        state_.reset();
        return id;
    }

    ConnectionId Id() const { return id_; }

private:
    std::weak_ptr<void> state_;
    ConnectionId id_ = 0;
    Disconnector disconnect_ = nullptr;
};

}  // namespace engine
