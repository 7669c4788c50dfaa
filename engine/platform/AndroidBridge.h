// The bridge to the Android side of the game: static fields and static
// methods of Java classes named by their qualified names
// ("android/os/Build$VERSION"). The desktop has no Java runtime, so the bridge
// is a registry of stand-in classes: the engine registers the system classes
// it knows (Build$VERSION with SDK_INT and RELEASE), plugins and tests register
// their own. A class, field or method that is not registered, or a value of
// another type than asked for, raises AndroidBridgeError; callers catch it and
// log. Safe to use from any thread; a stand-in method runs on the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Java value as it crosses the bridge: nothing (void, null), boolean, int,
// long, float, double or string.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
using JavaStaticMethod = std::function<JavaValue(const std::vector<JavaValue>& args)>;

struct JavaClass {
    std::map<std::string, JavaValue> staticFields;
    std::map<std::string, JavaStaticMethod> staticMethods;
};

class AndroidBridge {
public:
    static constexpr int kDefaultSdkInt = 33;
    static constexpr const char* kBuildVersion = "android/os/Build$VERSION";

    // Adds a class or replaces the one of the same name. A class registered
    // as a default comes back after every Reset.
    static void RegisterClass(const std::string& className, JavaClass javaClass);
    static void RegisterDefaultClass(const std::string& className, JavaClass javaClass);
    static bool HasClass(const std::string& className);
    // Adds to a registered class, or to a new empty one.
    static void SetStaticField(const std::string& className, const std::string& field,
                               JavaValue value);
    static void SetStaticMethod(const std::string& className, const std::string& method,
                                JavaStaticMethod body);

    static JavaValue GetStatic(const std::string& className, const std::string& field);
    static int32_t GetStaticInt(const std::string& className, const std::string& field);
    static int64_t GetStaticLong(const std::string& className, const std::string& field);
    static bool GetStaticBool(const std::string& className, const std::string& field);
    static std::string GetStaticString(const std::string& className, const std::string& field);

    static JavaValue Invoke(const std::string& className, const std::string& method,
                            const std::vector<JavaValue>& args);

    // CallStatic(className, method, args...) for a void method;
    // CallStatic<int32_t>(...) and so on for a result of that type.
    template <class T = void, class... Args>
    static T CallStatic(const std::string& className, const std::string& method, Args&&... args) {
        JavaValue result = Invoke(className, method, {ToJava(std::forward<Args>(args))...});
        if constexpr (std::is_void_v<T>)
            return;
        else
            return As<T>(result, className + "." + method + " returned");
    }

    // The API level that Build$VERSION.SDK_INT reports (33 unless set).
    static void SetSdkInt(int sdkInt);

    // Removes every class, then registers the defaults again.
    static void Reset();

    static const char* TypeName(const JavaValue& value);

    template <class T>
    static T As(const JavaValue& value, const std::string& what) {
        if constexpr (std::is_same_v<T, int64_t>) {
            // An int widens to long, as Java does.
            if (auto* i = std::get_if<int32_t>(&value)) return *i;
        } else if constexpr (std::is_same_v<T, double>) {
            if (auto* f = std::get_if<float>(&value)) return *f;
        }
        if (auto* v = std::get_if<T>(&value)) return *v;
        throw AndroidBridgeError(what + " a " + TypeName(value) + ", not a " +
                                 TypeName(JavaValue(T{})));
    }

private:
    template <class A>
    static JavaValue ToJava(A&& arg) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            return std::string(arg);
        else if constexpr (std::is_same_v<D, int> || std::is_same_v<D, int32_t>)
            return static_cast<int32_t>(arg);
        else
            return JavaValue(std::forward<A>(arg));
    }
};

}  // namespace engine
