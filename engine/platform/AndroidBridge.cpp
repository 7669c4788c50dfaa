/*
 * Keeps two maps of Java classes behind one mutex: the classes in use, and the defaults that Reset
 * copies over them. Registration and the Set calls write into these maps, while reads of a field
 * or method go through FindClass, which throws for an unknown name. The typed getters take a copy
 * from GetStatic and check its type with As once the lock is released. Invoke likewise copies the
 * method under the lock and runs the copy outside it.
 */
#include "engine/platform/AndroidBridge.h"

#include <mutex>

#include "engine/base/StaticState.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::string, JavaClass> classes;
    std::map<std::string, JavaClass> defaults;
};

// A function-local static is built on first use, so the bridge also works when another file's
// static initialiser calls it before this file's globals exist.
std::recursive_mutex& mutex() {
    static std::recursive_mutex m;
    return m;
}

// The explicit types pick the variant alternative: GetStaticInt needs SDK_INT to hold an int32_t,
// and GetStaticString needs RELEASE to hold a std::string.
JavaClass BuildVersion(int sdkInt) {
    JavaClass version;
    version.staticFields["SDK_INT"] = static_cast<int32_t>(sdkInt);
    version.staticFields["RELEASE"] = std::string("13");
    return version;
}

Registry& registry() {
    static Registry r = [] {
        Registry fresh;
        fresh.defaults[AndroidBridge::kBuildVersion] = BuildVersion(AndroidBridge::kDefaultSdkInt);
        fresh.classes = fresh.defaults;
        return fresh;
    }();
    return r;
}

// The reference points into the map, so the caller must hold the mutex for as long as it uses the
// class.
const JavaClass& FindClass(const std::string& className) {
    auto& classes = registry().classes;
    auto it = classes.find(className);
    if (it == classes.end())
        throw AndroidBridgeError("AndroidBridge: no Java class \"" + className + "\" is available");
    return it->second;
}

const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { AndroidBridge::Reset(); });

}  // namespace

void AndroidBridge::RegisterClass(const std::string& className, JavaClass javaClass) {
    std::lock_guard lock(mutex());
    registry().classes[className] = std::move(javaClass);
}

void AndroidBridge::RegisterDefaultClass(const std::string& className, JavaClass javaClass) {
    std::lock_guard lock(mutex());
    // Copied here and moved on the next line; in the other order the default would be a moved-from
    // class.
    registry().defaults[className] = javaClass;
    registry().classes[className] = std::move(javaClass);
}

bool AndroidBridge::HasClass(const std::string& className) {
    std::lock_guard lock(mutex());
    return registry().classes.count(className) != 0;
}

void AndroidBridge::SetStaticField(const std::string& className, const std::string& field,
                                   JavaValue value) {
    std::lock_guard lock(mutex());
    // operator[] creates a class whose name is new, so HasClass then answers true for it. The
    // defaults stay as they were: after SetSdkInt(30), a Reset brings SDK_INT back to 33.
    registry().classes[className].staticFields[field] = std::move(value);
}

void AndroidBridge::SetStaticMethod(const std::string& className, const std::string& method,
                                    JavaStaticMethod body) {
    // An empty std::function could be stored, but would throw std::bad_function_call once Invoke
    // ran it.
    if (!body)
        throw std::invalid_argument("AndroidBridge::SetStaticMethod: the method has no body");
    std::lock_guard lock(mutex());
    registry().classes[className].staticMethods[method] = std::move(body);
}

JavaValue AndroidBridge::GetStatic(const std::string& className, const std::string& field) {
    std::lock_guard lock(mutex());
    const JavaClass& javaClass = FindClass(className);
    auto it = javaClass.staticFields.find(field);
    if (it == javaClass.staticFields.end())
        throw AndroidBridgeError("AndroidBridge: the Java class \"" + className +
                                 "\" has no static field \"" + field + "\"");
    return it->second;
}

int32_t AndroidBridge::GetStaticInt(const std::string& className, const std::string& field) {
    return As<int32_t>(GetStatic(className, field), className + "." + field + " is");
}

int64_t AndroidBridge::GetStaticLong(const std::string& className, const std::string& field) {
    return As<int64_t>(GetStatic(className, field), className + "." + field + " is");
}

bool AndroidBridge::GetStaticBool(const std::string& className, const std::string& field) {
    return As<bool>(GetStatic(className, field), className + "." + field + " is");
}

std::string AndroidBridge::GetStaticString(const std::string& className, const std::string& field) {
    return As<std::string>(GetStatic(className, field), className + "." + field + " is");
}

JavaValue AndroidBridge::Invoke(const std::string& className, const std::string& method,
                                const std::vector<JavaValue>& args) {
    JavaStaticMethod body;
    {
        std::lock_guard lock(mutex());
        const JavaClass& javaClass = FindClass(className);
        auto it = javaClass.staticMethods.find(method);
        if (it == javaClass.staticMethods.end())
            throw AndroidBridgeError("AndroidBridge: the Java class \"" + className +
                                     "\" has no static method \"" + method + "\"");
        // The copy keeps the method alive if another thread replaces it or resets the registry
        // during the call.
        body = it->second;
    }
    // Outside the lock: a stand-in may use the bridge itself, or take long.
    return body(args);
}

void AndroidBridge::SetSdkInt(int sdkInt) {
    SetStaticField(kBuildVersion, "SDK_INT", static_cast<int32_t>(sdkInt));
}

void AndroidBridge::Reset() {
    std::lock_guard lock(mutex());
    auto& r = registry();
    // Rebuilt before the copy, so a default registered under this name by a caller does not
    // outlast a Reset.
    r.defaults[kBuildVersion] = BuildVersion(kDefaultSdkInt);
    r.classes = r.defaults;
}

const char* AndroidBridge::TypeName(const JavaValue& value) {
    // Indexed by the variant's alternative, so the order must follow JavaValue: an int32_t has
    // index 2 and gives "int".
    static const char* names[] = {"null", "boolean", "int", "long", "float", "double", "String"};
    return names[value.index()];
}

}  // namespace engine
