/*
 * Checks which addresses an OpenHyperlinks component passes to the platform when its object is
 * clicked. Each row of the table gets a new harness, a canvas with one link carrying that address,
 * and a click sent by path. The list of opened addresses and the number of logged errors are then
 * compared with the row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/utility/OpenHyperlinks.h"

TEST(OpenHyperlinks, AClickOpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=x", false},
        {"intent://scan#Intent;end", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        engine::Harness h;
        nlohmann::json link = {{"name", "Link"},
                               {"rect", true},
                               {"components", {{{"type", "OpenHyperlinks"}, {"url", c.url}}}}};
        nlohmann::json canvas = {{"name", "Canvas"},
                                 {"rect", true},
                                 {"components", {{{"type", "Canvas"}}}},
                                 {"children", {link}}};
        h.Instantiate(canvas.dump());
        h.Click("Canvas/Link");
        const auto& opened = engine::Application::OpenedURLs();
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
        // A refusal must be reported by exactly one error, not passed over in silence.
        EXPECT_EQ(h.Logs().Count(engine::LogType::Error), c.opened ? 0u : 1u) << c.url;
    }
}
