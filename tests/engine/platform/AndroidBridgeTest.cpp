#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/platform/AndroidBridge.h"

using namespace engine;

namespace {
const char* const kVersion = "android/os/Build$VERSION";
const char* const kPlugin = "com/example/analytics/Plugin";
}  // namespace

TEST(AndroidBridge, SdkIntHasADefaultAndCanBeSet) {
    Harness h;
    EXPECT_EQ(AndroidBridge::GetStaticInt(kVersion, "SDK_INT"), 33);
    AndroidBridge::SetSdkInt(29);
    EXPECT_EQ(AndroidBridge::GetStaticInt(kVersion, "SDK_INT"), 29);
    // The release text is a separate field: setting the SDK number to 29 leaves it at "13".
    EXPECT_EQ(AndroidBridge::GetStaticString(kVersion, "RELEASE"), "13");
    Engine::Reset();
    EXPECT_EQ(AndroidBridge::GetStaticInt(kVersion, "SDK_INT"), 33);
}

TEST(AndroidBridge, StandInMethodsReceiveArgumentsAndReturnValues) {
    Harness h;
    std::vector<std::string> events;
    AndroidBridge::SetStaticMethod(kPlugin, "AddEvent", [&](const std::vector<JavaValue>& args) {
        events.push_back(AndroidBridge::As<std::string>(args.at(0), "the event is"));
        // An empty JavaValue serves as the result of a method that returns nothing; the call below
        // ignores it.
        return JavaValue{};
    });
    AndroidBridge::SetStaticMethod(kPlugin, "Sum", [](const std::vector<JavaValue>& args) {
        return JavaValue(AndroidBridge::As<int32_t>(args.at(0), "a") +
                         AndroidBridge::As<int32_t>(args.at(1), "b"));
    });
    AndroidBridge::CallStatic(kPlugin, "AddEvent", R"({"type":"install"})");
    EXPECT_EQ(events, std::vector<std::string>{R"({"type":"install"})"});
    EXPECT_EQ(AndroidBridge::CallStatic<int32_t>(kPlugin, "Sum", 2, 40), 42);
    // An int widens to long, as in Java.
    EXPECT_EQ(AndroidBridge::CallStatic<int64_t>(kPlugin, "Sum", 1, 1), 2);
}

TEST(AndroidBridge, UnknownNamesAndWrongTypesRaiseClearErrors) {
    Harness h;
    // NAME exists but holds a string, so reading it as an int gets past the name lookup and fails
    // on the type.
    AndroidBridge::RegisterClass(kPlugin, JavaClass{{{"NAME", std::string("plugin")}}, {}});
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[] { AndroidBridge::GetStaticInt("android/os/Missing", "X"); },
         "no Java class \"android/os/Missing\""},
        {[] { AndroidBridge::GetStaticInt(kVersion, "SDK"); }, "has no static field \"SDK\""},
        {[] { AndroidBridge::CallStatic(kVersion, "getRadioVersion"); },
         "has no static method \"getRadioVersion\""},
        {[] { AndroidBridge::GetStaticInt(kPlugin, "NAME"); }, "NAME is a String, not a int"},
        {[] { AndroidBridge::GetStaticString(kVersion, "SDK_INT"); },
         "SDK_INT is a int, not a String"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached when the call did not throw. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const AndroidBridgeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AndroidBridge, DefaultClassesComeBackAfterReset) {
    Harness h;
    // The two registrations differ in lifetime: a default class is there again after the reset, a
    // plainly registered one is gone.
    AndroidBridge::RegisterDefaultClass(kPlugin, JavaClass{{{"VERSION", int32_t{3}}}, {}});
    AndroidBridge::RegisterClass("com/example/Temporary", {});
    Engine::Reset();
    EXPECT_TRUE(AndroidBridge::HasClass(kPlugin));
    EXPECT_EQ(AndroidBridge::GetStaticInt(kPlugin, "VERSION"), 3);
    EXPECT_FALSE(AndroidBridge::HasClass("com/example/Temporary"));
}
