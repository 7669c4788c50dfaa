// Methods that authored UI data may call by name: a button's click list in a
// screen template names "Type.Method" on a target object. A layer makes a
// method callable from its registration file, after registering the type:
//
//     ARVELLE_UI_METHOD(UpgradeButton, OnClick);
//
// Methods take no argument or one bool (the call's authored argument).
// "SceneObject.SetActive" is built in and switches the target object.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

class UiMethods {
public:
    using Invoker = std::function<void(Component& component, bool argument)>;

    static bool Register(const std::string& typeName, const std::string& method, Invoker invoker);
    template <class T>
    static bool Register(const std::string& method, void (T::*fn)()) {
        return Register(T::ArvelleTypeName, method,
                        [fn](Component& c, bool) { (static_cast<T&>(c).*fn)(); });
    }
    template <class T>
    static bool Register(const std::string& method, void (T::*fn)(bool)) {
        return Register(T::ArvelleTypeName, method,
                        [fn](Component& c, bool argument) { (static_cast<T&>(c).*fn)(argument); });
    }

    // Whether "Type.Method" names a registered method.
    static bool Has(const std::string& qualifiedName);
    // Calls "Type.Method" on the first component of the target that is of
    // that type (or derived from it). Returns an error text, empty on success.
    static std::string Invoke(SceneObject& target, const std::string& qualifiedName, bool argument);
};

}  // namespace engine

#define ARVELLE_UI_METHOD(Class, Method) ::engine::UiMethods::Register(#Method, &Class::Method)
