#include "engine/platform/HttpTransport.h"

#include <mutex>

#include "engine/base/StaticState.h"
#include "engine/platform/ScriptedHttpTransport.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<HttpTransport> current;
};

State& state() {
    static State s;
    return s;
}

// Requests in flight are aborted among the services; the choice of transport
// goes with the platform's state after them.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { HttpTransport::Reset(); });

}  // namespace

std::shared_ptr<HttpTransport> HttpTransport::Current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = std::make_shared<ScriptedHttpTransport>();
    return s.current;
}

void HttpTransport::Use(std::shared_ptr<HttpTransport> transport) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.current = std::move(transport);
}

void HttpTransport::Reset() {
    Use(nullptr);
}

}  // namespace engine
