// The registration base of the utility library's components (the canvas
// manager and its screens, the pool manager, the safe-area components): a
// component registers when it wakes and unregisters when it is destroyed, and
// each kind decides in TryRegister what registering means for it and whether
// it stays registered.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Loomkit {

class BaseM : public engine::Behaviour {
    ARVELLE_TYPE(BaseM, engine::Behaviour)
public:
    bool IsRegistered() const { return isRegistered; }
    // Does nothing when the state is already `value`; otherwise adopts what
    // TryRegister answers.
    void SetIsRegistered(bool value);

    bool canDebug = false;
    // The view id the component uses with ordered handler lists.
    std::string viewId = "Client";
    bool isRegistered = false;

protected:
    // The registration state to adopt when asked to (un)register.
    virtual bool TryRegister(bool register_) { return register_; }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Loomkit
