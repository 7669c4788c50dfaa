/*
 * Checks the static Application state under the headless backend: identity and platform, batch
 * mode, frame rate, opened addresses and the pause, focus and quit listeners. Setters change
 * values that stay until they are cleared or Engine::Reset runs, so tests start by building a
 * Harness and can then rely on the defaults. OpenURL is judged by three traces together: its
 * return value, the OpenedURLs list and the error log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"

using namespace engine;

TEST(Application, IdentityDefaultsAndOverrides) {
    Harness h;
    EXPECT_EQ(Application::Identifier(), "com.arvelle.game");
    EXPECT_EQ(Application::Version(), "1.0.0");
    EXPECT_EQ(Application::ProductName(), "Arvelle");
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    // Pins the number behind the enumerator, so inserting or reordering entries in the enum cannot
    // change it unnoticed.
    EXPECT_EQ(static_cast<int>(RuntimePlatform::Android), 11);
    EXPECT_FALSE(Application::IsEditor());

    Application::SetIdentifier("com.example.other");
    Application::SetVersion("2.3.4");
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(Application::Identifier(), "com.example.other");
    EXPECT_EQ(Application::Version(), "2.3.4");
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);

    // A reset (a new test, a new run) starts from the defaults again.
    Engine::Reset();
    EXPECT_EQ(Application::Identifier(), "com.arvelle.game");
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
}

TEST(Application, BatchModeFollowsTheHeadlessBackendUnlessForced) {
    Harness h;
    EXPECT_TRUE(Application::IsBatchMode());
    // A forced value wins over the backend's answer, even when it is false; clearing it lets the
    // backend decide again.
    Application::SetBatchMode(false);
    EXPECT_FALSE(Application::IsBatchMode());
    Application::ClearBatchMode();
    EXPECT_TRUE(Application::IsBatchMode());
}

TEST(Application, TargetFrameRateDefaultsToUnlimited) {
    Harness h;
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    Application::SetTargetFrameRate(120);
    EXPECT_EQ(Application::TargetFrameRate(), 120);
    Engine::Reset();
    EXPECT_EQ(Application::TargetFrameRate(), -1);
}

TEST(Application, OpenURLRecordsAllowedAddressesHeadless) {
    Harness h;
    const std::vector<std::string> allowed = {
        "https://example.com/privacy?lang=en",
        "HTTP://example.com",
        "mailto:support@example.com?subject=Hi",
        "market://details?id=com.arvelle.game",
    };
    for (const auto& url : allowed) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // Accepted addresses are kept in call order and exactly as given: the upper-case "HTTP" passes
    // the scheme check but is not rewritten to lower case.
    EXPECT_EQ(Application::OpenedURLs(), allowed);
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}

TEST(Application, OpenURLRefusesOtherSchemesAndUnsafeText) {
    struct Case {
        const char* url;
        const char* reason;
    };
    // The reasons also fix the order of the checks. "http;rm -rf ~://x" has both a bad scheme and
    // spaces, and the space is what must be reported. An allowed scheme is not enough either:
    // "https:example.com" lacks the "//" and so names no host.
    const Case cases[] = {
        {"file:///etc/passwd", "the scheme \"file\" is not allowed"},
        {"javascript:alert(1)", "the scheme \"javascript\" is not allowed"},
        {"$(touch${IFS}/tmp/x)://host", "no valid scheme"},
        {"http;rm -rf ~://x", "space or a control character"},
        {"`id`:x", "no valid scheme"},
        {"-a:http://x", "no valid scheme"},
        {"https://example.com/\nsecond", "space or a control character"},
        {"https://", "names no host"},
        {"https:example.com", "names no host"},
        {"example.com", "no valid scheme"},
        {"", "no valid scheme"},
    };
    for (const auto& c : cases) {
        // A new harness per case keeps the error count and the list of opened addresses from
        // carrying over to the next one.
        Harness h;
        EXPECT_FALSE(Application::OpenURL(c.url)) << c.url;
        EXPECT_TRUE(Application::OpenedURLs().empty()) << c.url;
        auto errors = h.Logs().Lines(LogType::Error);
        // Must be fatal, because the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.url;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.url << ": " << errors[0];
        // The refused address itself never reaches the log.
        if (*c.url) {
            EXPECT_EQ(errors[0].find(c.url), std::string::npos) << errors[0];
        }
    }
}

TEST(Application, ListenersHearChangesInOrderAndOneIdRemovesOneListener) {
    Harness h;
    std::vector<std::string> heard;
    ConnectionId pause = Application::AddPauseListener(
        [&](bool p) { heard.push_back(std::string("pause ") + (p ? "on" : "off")); });
    ConnectionId focus = Application::AddFocusListener(
        [&](bool f) { heard.push_back(std::string("focus ") + (f ? "on" : "off")); });
    ConnectionId quit = Application::AddQuittingListener([&] { heard.push_back("quit"); });
    // Added after the focus and quit listeners, yet it hears a pause right after the first pause
    // listener: order counts within one kind of event.
    ConnectionId second = Application::AddPauseListener([&](bool) { heard.push_back("second"); });

    Application::SetPaused(true);
    Application::SetPaused(true);  // no change: nobody hears it
    Application::SetFocused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"pause on", "second", "focus off"}));

    // Each id names one listener, whichever of the three it was added to.
    heard.clear();
    Application::RemoveListener(pause);
    Application::RemoveListener(focus);
    // With the first pause listener and the focus listener removed, the resume reaches "second"
    // alone and the focus change reaches nobody.
    Application::SetPaused(false);
    Application::SetFocused(true);
    Application::NotifyQuitting();
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "quit"}));

    heard.clear();
    for (ConnectionId id : {second, quit}) Application::RemoveListener(id);
    Application::SetPaused(true);
    // Raises the event object directly instead of through NotifyQuitting, so an empty result shows
    // that the listener itself is gone.
    Application::Quitting().Raise();
    EXPECT_TRUE(heard.empty());
}
