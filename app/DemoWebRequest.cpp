/*
 * Starts a single web request, a POST when there is a body and a GET otherwise, then polls it each
 * frame until it is done and logs the outcome.
 */
#include "app/DemoWebRequest.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/Application.h"

namespace app {

void DemoWebRequest::Describe(engine::Fields<DemoWebRequest>& f) {
    ARVELLE_FIELDS(f, url, body, quitWhenDone);
}

void DemoWebRequest::Start() {
    request_ = std::make_unique<engine::WebRequest>(
        body.empty() ? engine::WebRequest::Get(url)
                     : engine::WebRequest::Post(url, body, "text/plain"));
    request_->SendWebRequest();
}

void DemoWebRequest::Update() {
    if (!request_ || !request_->IsDone()) return;
    engine::Log::Message(
        "DemoWebRequest: " + std::string(engine::WebRequest::ResultName(request_->Result())) + " " +
        std::to_string(request_->ResponseCode()) + " \"" + request_->Error() + "\", " +
        std::to_string(request_->Text().size()) + " bytes");
    // Dropping the request makes later updates return early, so the answer is logged once; its
    // result and text must be read before this.
    request_.reset();
    if (quitWhenDone) engine::Application::Quit();
}

}  // namespace app
