/*
 * Keeps invokers in a two-level map by type and method name, and calls them from text. Has and
 * Invoke split the name the same way and treat SceneObject.SetActive ahead of the map; Invoke then
 * looks for a fitting component on the target and reports a failed lookup as text.
 */
#include "engine/ui/UiMethods.h"

#include <map>

#include "engine/core/TypeInfo.h"

namespace engine {

namespace {
// Keyed by type name, then method name. Filled by the layers' registration
// files.
std::map<std::string, std::map<std::string, UiMethods::Invoker>>& registry() {
    // Built on first use, so registrations run from static initializers find a live map.
    static std::map<std::string, std::map<std::string, UiMethods::Invoker>> r;
    return r;
}

// Cuts at the last dot, so "A.B.Run" gives "A.B" and "Run". "Run", ".Run" and "Run." fail and
// leave the outputs as they were.
bool Split(const std::string& qualified, std::string& type, std::string& method) {
    auto dot = qualified.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size()) return false;
    type = qualified.substr(0, dot);
    method = qualified.substr(dot + 1);
    return true;
}
}  // namespace

bool UiMethods::Register(const std::string& typeName, const std::string& method, Invoker invoker) {
    // A second registration under the same name replaces the first.
    registry()[typeName][method] = std::move(invoker);
    return true;
}

bool UiMethods::Has(const std::string& qualifiedName) {
    std::string type, method;
    if (!Split(qualifiedName, type, method)) return false;
    if (type == "SceneObject") return method == "SetActive";
    auto t = registry().find(type);
    return t != registry().end() && t->second.count(method) > 0;
}

std::string UiMethods::Invoke(SceneObject& target, const std::string& qualifiedName,
                              bool argument) {
    std::string type, method;
    if (!Split(qualifiedName, type, method))
        return "\"" + qualifiedName + "\" is not of the form Type.Method";
    if (type == "SceneObject" && method == "SetActive") {
        target.SetActive(argument);
        return {};
    }
    auto t = registry().find(type);
    if (t == registry().end()) return "no UI methods are registered for type " + type;
    auto m = t->second.find(method);
    if (m == t->second.end()) return "no UI method " + qualifiedName + " is registered";
    const TypeInfo* wanted = TypeRegistry::Find(type);
    for (Component* c : target.GetComponents<Component>()) {
        const TypeInfo* info = c->GetTypeInfo();
        // The invokers made from member functions static_cast the component, so its type must be
        // checked first.
        if (!info || !wanted || !info->IsA(*wanted)) continue;
        m->second(*c, argument);
        return {};
    }
    return "object \"" + target.GetName() + "\" has no " + type + " for " + qualifiedName;
}

}  // namespace engine
