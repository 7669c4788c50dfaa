/*
 * Runs a single accept loop over a listener that the coroutine owns. Each pass pauses, waits for a
 * request and then either retries after a listener error or leaves the loop, after which the
 * listener is stopped.
 */
#include "framework/core/HttpListenerTask.h"

#include <memory>
#include <optional>

#include "engine/platform/HttpListener.h"
#include "framework/core/ExtTask.h"

namespace Brightloom {

engine::Task<void> HttpListenerTask::ListenAsync(std::string url,
                                                 std::function<void(Parameters)> callback) {
    // The listener accepts anonymous requests only and binds to loopback.
    auto listener = std::make_unique<engine::HttpListener>();
    listener->AddPrefix(url);
    listener->Start();
    for (;;) {
        // The pause comes before each accept, so repeated listener errors cannot spin the loop. It
        // carries no token, so cancelling ExtTask's shared source does not end it.
        co_await ExtTask::Delay(1000);
        std::optional<engine::HttpListenerContext> context;
        bool aborted = false;
        try {
            context.emplace(co_await listener->GetContextAsync());
        } catch (const engine::HttpListenerError& e) {
            aborted = e.ErrorCode() == engine::HttpListenerError::kOperationAborted;
            if (!aborted) continue;  // any other listener error: try again
        }
        if (aborted) break;
        // Both error paths have left the pass by now, so context holds a request.
        const engine::HttpListenerRequest& request = context->Request();
        if (request.queryParameters.empty()) break;  // unanswered; the stop answers it
        Parameters parameters;
        for (const auto& [name, value] : request.queryParameters) parameters[name] = value;
        engine::HttpListenerResponse& response = context->Response();
        response.contentType = "text/plain";
        response.body = ClosePage;
        // The callback runs before the response is closed and takes over the parameters.
        if (callback) callback(std::move(parameters));
        context->Close();
        break;
    }
    listener->Stop();
}

}  // namespace Brightloom
