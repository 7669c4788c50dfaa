// Which server addresses the framework sends to: HTTPS anywhere, plain HTTP
// only to the loopback interface; a local collector replaces the settings'.
#include <gtest/gtest.h>

#include "framework/analytics/ServerAddress.h"

namespace {

using Brightloom::ServerAddress;

TEST(ServerAddress, HttpsAnywherePlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://collect.example.com/event", true},
        {"HTTPS://collect.example.com", true},
        {"http://127.0.0.1:8765/event", true},
        {"http://127.8.9.10/ml_features", true},
        {"http://localhost:8765", true},
        {"http://[::1]:8765/event", true},
        {"http://collect.example.com/event", false},
        {"http://192.168.1.5:8765", false},
        {"http://127.0.0.1.example.com/event", false},
        {"http://128.0.0.1", false},
        {"http://127.0.0.256", false},
        {"http://localhost.example.com", false},
        {"http://user@127.0.0.1/event", false},
        {"https://user:secret@collect.example.com", false},
        {"ftp://127.0.0.1/event", false},
        {"127.0.0.1:8765", false},
        {"", false},
        {"http://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerAddress::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(ServerAddress, CollectorReplacesTheSettingsAddress) {
    ServerAddress::SetCollector("");
    EXPECT_EQ(ServerAddress::Resolve("https://collect.example.com/"),
              "https://collect.example.com");
    EXPECT_EQ(ServerAddress::Resolve(""), "");
    ServerAddress::SetCollector("http://127.0.0.1:8765//");
    EXPECT_EQ(ServerAddress::Resolve("https://collect.example.com"), "http://127.0.0.1:8765");
    EXPECT_EQ(ServerAddress::Resolve(""), "http://127.0.0.1:8765");
    ServerAddress::SetCollector("");
}

}  // namespace
