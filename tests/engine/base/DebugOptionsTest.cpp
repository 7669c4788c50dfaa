// The debug console's registry: containers of named actions by category,
// pressed by name; bad registrations and unknown options are errors that
// name the option.
#include <gtest/gtest.h>

#include "engine/base/DebugOptions.h"
#include "engine/harness/Harness.h"

using namespace engine;

TEST(DebugOptions, ContainersAddOptionsByCategoryAndAPressRunsTheAction) {
    Harness h;
    std::vector<std::string> pressed;
    // Copies the name into the returned action, since the parameter is gone by the time an option
    // is pressed; the list itself is shared by reference.
    auto note = [&](std::string what) { return [&pressed, what] { pressed.push_back(what); }; };
    int core = DebugOptions::AddContainer({{"BrightLoom", "DeleteSave_x5", note("delete")}});
    DebugOptions::AddContainer({{"BrightLoom", "AbPanel", note("ab")},
                                {"ADVERT", "ShowInterstitial", note("inter")},
                                {"ADVERT", "ShowRewarded", note("rewarded")}});

    // BrightLoom comes from both containers but is listed once, in the place its first
    // registration gave it.
    EXPECT_EQ(DebugOptions::Categories(), (std::vector<std::string>{"BrightLoom", "ADVERT"}));
    EXPECT_EQ(DebugOptions::Names("BrightLoom"),
              (std::vector<std::string>{"DeleteSave_x5", "AbPanel"}));
    DebugOptions::Press("ADVERT", "ShowRewarded");
    DebugOptions::Press("BrightLoom", "DeleteSave_x5");
    DebugOptions::Press("BrightLoom", "DeleteSave_x5");
    EXPECT_EQ(pressed, (std::vector<std::string>{"rewarded", "delete", "delete"}));

    // The id takes out one container as a unit. BrightLoom stays, because AbPanel came from the
    // other container.
    DebugOptions::RemoveContainer(core);
    EXPECT_FALSE(DebugOptions::Has("BrightLoom", "DeleteSave_x5"));
    EXPECT_TRUE(DebugOptions::Has("BrightLoom", "AbPanel"));
}

TEST(DebugOptions, ErrorsNameTheCategoryAndTheOption) {
    Harness h;
    int presses = 0;
    DebugOptions::AddContainer({{"ADVERT", "ToggleBanner", [&] { ++presses; }}});
    struct Case {
        std::vector<DebugOption> container;
        const char* message;
    };
    // The first case clashes with the option registered above, the second with itself inside one
    // container. In the third, a good option B stands before the nameless one, so adding options
    // one by one until the error would leave MAXSDK behind in the categories.
    const Case cases[] = {
        {{{"ADVERT", "ToggleBanner", [] {}}},
         "option \"ToggleBanner\" in category \"ADVERT\" is already registered"},
        {{{"MAXSDK", "A", [] {}}, {"MAXSDK", "A", [] {}}},
         "option \"A\" in category \"MAXSDK\" is already registered"},
        {{{"MAXSDK", "B", [] {}}, {"MAXSDK", "", [] {}}}, "an option without a name"},
        {{{"MAXSDK", "C", nullptr}}, "option \"C\" in category \"MAXSDK\" has no action"},
    };
    for (const auto& c : cases) {
        try {
            DebugOptions::AddContainer(c.container);
            ADD_FAILURE() << c.message;
        } catch (const DebugOptionError& e) {
            // A substring is enough here, while the message of a failed press is compared whole.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A refused container adds none of its options.
    EXPECT_EQ(DebugOptions::Categories(), std::vector<std::string>{"ADVERT"});

    try {
        DebugOptions::Press("ADVERT", "ToggleMREC");
        ADD_FAILURE();
    } catch (const DebugOptionError& e) {
        EXPECT_STREQ(e.what(),
                     "no debug option \"ToggleMREC\" in category \"ADVERT\" is registered");
    }
    // Neither the refused registrations nor the failed press may run the stored action.
    EXPECT_EQ(presses, 0);
}

TEST(DebugOptions, ARunLeavesNothingForTheNext) {
    {
        Harness h;
        DebugOptions::AddContainer({{"ADVERT", "Init_MnAdvert", [] {}}});
    }
    // The earlier harness is already destroyed and its container was not removed by hand, so the
    // empty registry has to come from the change of harness.
    Harness h;
    EXPECT_TRUE(DebugOptions::Categories().empty());
}
