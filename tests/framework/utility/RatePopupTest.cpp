// The rating popup: one at a time; four or five stars open the store page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/utility/RatePopup.h"

using Loomkit::RatePopup;

TEST(RatePopup, TwoShowsInARowMakeOnePopup) {
    engine::Harness h;
    RatePopup::Show();
    // No step runs between the two calls, so this covers a second request made before the first
    // popup has had a frame.
    RatePopup::Show();
    h.Step();
    ASSERT_TRUE(RatePopup::instance);
    int popups = 0;
    // Counting the roots by name would reveal a second canvas that the instance pointer alone
    // cannot show. Each comparison adds 0 or 1.
    for (auto& root : engine::SceneManager::GetActiveScene().Roots())
        popups += root->GetName() == "RateCanvas";
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(engine::SceneObject::FindObjectOfType<RatePopup>(), RatePopup::instance.Get());
}

TEST(RatePopup, StarsAndNoThanksCloseItAndOnlyFourOrMoreStarsOpenTheStorePage) {
    struct Case {
        std::string button;
        bool opensStore;
    };
    const std::vector<Case> cases = {
        {"Star1", false}, {"Star3", false}, {"Star4", true}, {"Star5", true}, {"NoThanks", false}};
    for (const Case& c : cases) {
        engine::Harness h;
        RatePopup::Show();
        h.Step();
        ASSERT_TRUE(h.Click("RateCanvas/Panel/" + c.button)) << c.button;
        // The closed popup is looked for after a step, so that the destruction has been carried
        // out by then.
        h.Step();
        EXPECT_FALSE(RatePopup::instance) << c.button;
        EXPECT_EQ(engine::SceneObject::Find("RateCanvas"), nullptr) << c.button;
        const auto& opened = engine::Application::OpenedURLs();
        EXPECT_EQ(opened.size(), c.opensStore ? 1u : 0u) << c.button;
        // The size expectation above does not end the test when it fails, so the list is checked
        // again before front() is called on it.
        if (c.opensStore && !opened.empty()) {
            EXPECT_EQ(opened.front(), "market://details?id=" + engine::Application::Identifier());
        }
    }
}
