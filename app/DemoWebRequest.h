// Sends one web request at Start and logs how it ended, in one line:
//   DemoWebRequest: <result> <status> "<error>", <n> bytes
// so a run shows where its requests go: nowhere when headless (offline), the
// network with --network real, or an HTTP script's answer. The address is
// not logged. Linked into the player only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/platform/WebRequest.h"

namespace app {

class DemoWebRequest : public engine::Behaviour {
    ARVELLE_TYPE(DemoWebRequest, engine::Behaviour)
public:
    std::string url;
    std::string body;           // non-empty: POSTed as text/plain; empty: a GET
    bool quitWhenDone = false;  // end the run once the answer is logged

protected:
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<engine::WebRequest> request_;
};

}  // namespace app
