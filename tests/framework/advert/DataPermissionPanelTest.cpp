// The consent screen as the player meets it: the framework booted with the
// game's own assets (the "Brightloom/DataCanvas" template and the partner
// list), pages walked through by clicking the template's buttons, and what
// each step stores, reports to analytics and tells its listeners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/advert/DataPermissionPanel.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/LoomApp.h"
#include "framework/utility/OpenHyperlinks.h"
#include "sdk/plugin/AnalyticsPlugin.h"

namespace {

using Brightloom::DevicePrefs;
using Brightloom::Advert::DataPermissionPanel;
using testing::ElementsAre;

// Prefix of the buttons on the pages. The warning banner hangs elsewhere under DataCanvas and is
// clicked by its full path.
const char* kPanel = "DataCanvas/Panel/Window/";

// Starts the framework without marking the consent question as answered, unlike the ads fixture,
// so that a test meets the screen as a first run does.
struct Booted {
    // The boot is held back because the framework has to be attached first, which the constructor
    // body does. The lambda is called on the spot to fill the options within the member's
    // initialiser.
    engine::Harness h{[] {
        engine::HarnessOptions o;
        o.boot = false;
        return o;
    }()};
    Booted() {
        Brightloom::LoomApp::AttachToEngine();
        h.Boot();
        h.Step(3);  // the hub's stages, analytics among them
    }
    // Returns whether the click was taken, so a test can tell a missing or blocked button from a
    // button without effect.
    bool Click(const std::string& path) {
        bool taken = h.Click(kPanel + path);
        h.Step();  // queued analytics work reaches the plugin
        return taken;
    }
    // The analytics events sent since the last call, by type, with the
    // consents where they carry them.
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        auto events = sdk::AnalyticsPlugin::Events();
        for (size_t i = seen_; i < events.size(); ++i) {
            auto e = engine::Json::parse(events[i].json);
            // The text is the type followed by the consents, such as "admanager_setuserconsent
            // granted=true". An event carrying analytics_consent is expected to carry
            // advertising_consent as well.
            std::string text = e.value("type", "");
            if (e.contains("granted")) text += " granted=" + e["granted"].dump();
            if (e.contains("analytics_consent"))
                text += " ads=" + e["advertising_consent"].dump() +
                        " analytics=" + e["analytics_consent"].dump();
            // Keeps what concerns the consent flow and drops unrelated events, so that tests can
            // compare whole lists. The page3 test is needed for "page3_accept_without_consent",
            // which matches none of the others.
            if (text.rfind("consent", 0) == 0 || text.rfind("admanager", 0) == 0 ||
                text.find("clicked") != std::string::npos ||
                text.find("page3") != std::string::npos)
                sent.push_back(text);
        }
        // Counts the dropped events too; otherwise the next call would go through them again.
        seen_ = events.size();
        return sent;
    }
    // Index of the first event not yet looked at by Sent.
    size_t seen_ = 0;
};

TEST(DataPermissionPanel, WhileRulesDoNotApplyEveryConsentReadsTrue) {
    Booted b;
    // Both consents are stored as refused first, so the true values read further down can only
    // come from switching the rules off.
    DevicePrefs::SetInt("AnalyticConsent", 0);
    DevicePrefs::SetInt("AdvertisingConsent", 0);
    EXPECT_FALSE(DataPermissionPanel::Consent_Asked());
    EXPECT_FALSE(DataPermissionPanel::Consent_Advertising());
    DataPermissionPanel::Consent_Apply(false);
    EXPECT_TRUE(DataPermissionPanel::Consent_Asked());
    EXPECT_TRUE(DataPermissionPanel::Consent_Analytics());
    EXPECT_TRUE(DataPermissionPanel::Consent_Advertising());
    EXPECT_TRUE(b.h.Logs().Contains("Consent_Apply:False"));
    // The screen never opens by itself.
    DataPermissionPanel::TryShowConsentScreen(false, 0);
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
    // Not merely hidden: no panel instance has been created.
    EXPECT_FALSE(DataPermissionPanel::ins);
}

TEST(DataPermissionPanel, SettersStoreReportAndSkipWhatIsAlreadySo) {
    Booted b;
    // With the question marked as answered, the screen found open at the end can only be explained
    // by the withdrawal, not by a first run.
    DevicePrefs::SetInt("ConsentAsked", 1);
    // All three listeners write to one list, which lets the test check the order between events as
    // well: the general state change comes before the advertising one.
    std::vector<std::string> heard;
    DataPermissionPanel::OnConsentChanged_Analytics.Add(
        [&](bool v) { heard.push_back(std::string("analytics:") + (v ? "1" : "0")); });
    DataPermissionPanel::OnConsentChanged_Advertising.Add(
        [&](bool v) { heard.push_back(std::string("advertising:") + (v ? "1" : "0")); });
    DataPermissionPanel::OnConsentStateChanged.Add([&] { heard.push_back("state"); });

    // The same name reads without an argument and stores with one. Setting the value it already
    // has must neither log nor notify, hence no analytics entry in the list.
    DataPermissionPanel::Consent_Analytics(true);  // already so (default 1)
    DataPermissionPanel::Consent_Advertising(false);
    // The fallback is 1, the opposite of the expected value, so the check passes only if 0 was
    // really stored.
    EXPECT_EQ(DevicePrefs::GetInt("AdvertisingConsent", 1), 0);
    EXPECT_TRUE(b.h.Logs().Contains("Consent_Advertising:False"));
    EXPECT_FALSE(b.h.Logs().Contains("Consent_Analytics:True"));
    EXPECT_THAT(heard, ElementsAre("state", "advertising:0"));
    // Withdrawing a consent outside the screen opens it again.
    EXPECT_TRUE(DataPermissionPanel::IsPanelActive());
    // Page indexes start at 0, while the template's objects are named from Page1.
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 0);
}

TEST(DataPermissionPanel, FirstRunAcceptOnPageOneStoresBothConsents) {
    Booted b;
    ASSERT_FALSE(DataPermissionPanel::Consent_Asked());
    std::vector<bool> visible;
    DataPermissionPanel::OnConsentScreenVisibilityChanged.Add(
        [&](bool v) { visible.push_back(v); });
    // A volume other than 1 shows that closing the screen restores the earlier value and does not
    // just set full volume.
    engine::AudioListener::volume = 0.8f;

    DataPermissionPanel::TryShowConsentScreen(false, 0);
    DataPermissionPanel::TryShowConsentScreen(false, 0);  // already up: no second dispatch
    b.h.Step();
    ASSERT_TRUE(DataPermissionPanel::IsPanelActive());
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 0);
    EXPECT_EQ(engine::AudioListener::volume, 0);
    EXPECT_THAT(b.Sent(),
                ElementsAre("admanager_consentscreendispatched", "consent_screen_opened"));

    EXPECT_TRUE(b.Click("Page1/Accept"));
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
    // The fallback 0 makes this fail if the answer was not stored.
    EXPECT_EQ(DevicePrefs::GetInt("ConsentAsked", 0), 1);
    // Both consents read as given (stored 1, or never withdrawn).
    EXPECT_EQ(DevicePrefs::GetInt("AnalyticConsent", 1), 1);
    EXPECT_EQ(DevicePrefs::GetInt("AdvertisingConsent", 1), 1);
    EXPECT_TRUE(DataPermissionPanel::Consent_Analytics());
    EXPECT_TRUE(DataPermissionPanel::Consent_Advertising());
    EXPECT_FALSE(DataPermissionPanel::isConsentWarningVisibile);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.8f);
    EXPECT_THAT(visible, ElementsAre(true, false));
    // Sent returns only what came after the previous call, so the opening events are absent here.
    // The screen reports its closing before the ad manager receives the consent.
    EXPECT_THAT(b.Sent(),
                ElementsAre("page1_accept_button_clicked ads=true analytics=true",
                            "consent_screen_closed", "admanager_setuserconsent granted=true"));
    EXPECT_TRUE(b.h.Logs().Contains("Consent granted"));
    // Asked, both given: it stays closed.
    DataPermissionPanel::TryShowConsentScreen(false, 0);
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
}

TEST(DataPermissionPanel, DecliningAdvertisingLeadsToTheWarningAndBackToTheChoice) {
    Booted b;
    DataPermissionPanel::TryShowConsentScreen(false, 0);
    b.h.Step();
    // Throws away the opening events, so the list checked later begins with the first click.
    b.Sent();
    ASSERT_TRUE(b.Click("Page1/Manage"));
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 1);
    ASSERT_TRUE(b.Click("Page2/Next"));
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 2);
    ASSERT_TRUE(b.Click("Page3/Advertising/Switch"));
    // The switch takes effect at once, before the page is accepted.
    EXPECT_FALSE(DataPermissionPanel::Consent_Advertising());
    ASSERT_TRUE(b.Click("Page3/Accept"));
    // Accepting with advertising off does not close the screen but leads to the warning, index 3,
    // the object Page4.
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 3);
    ASSERT_TRUE(b.Click("Page4/Understand"));
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
    // The screen closes although a consent is missing, and the warning banner stays in its place
    // as the way back.
    EXPECT_TRUE(DataPermissionPanel::isConsentWarningVisibile);
    EXPECT_TRUE(b.h.Logs().Contains("Consent not granted"));
    EXPECT_THAT(b.Sent(),
                ElementsAre("manage_data_settings_clicked", "page2_next_button_clicked",
                            "page3_accept_without_consent",
                            "i_understand_button_clicked ads=false analytics=true",
                            "consent_screen_closed", "admanager_setuserconsent granted=false"));

    // The banner's button reopens the screen at the choice, not at the start.
    ASSERT_TRUE(b.h.Click("DataCanvas/WarningBanner/Banner"));
    // This click bypasses the helper, so the frame that carries queued analytics to the plugin has
    // to be stepped here.
    b.h.Step();
    EXPECT_TRUE(DataPermissionPanel::IsPanelActive());
    EXPECT_EQ(DataPermissionPanel::ins->CurrentPage(), 2);
    EXPECT_FALSE(DataPermissionPanel::isConsentWarningVisibile);
    EXPECT_THAT(b.Sent(), ElementsAre("consent_warning_clicked", "consent_screen_opened"));
    // Switching advertising back on and confirming closes it for good.
    ASSERT_TRUE(b.Click("Page3/Advertising/Switch"));
    // The same button that led to the warning before now closes the screen, because both consents
    // are given again.
    ASSERT_TRUE(b.Click("Page3/Accept"));
    EXPECT_FALSE(DataPermissionPanel::IsPanelActive());
    EXPECT_FALSE(DataPermissionPanel::isConsentWarningVisibile);
}

TEST(DataPermissionPanel, TemplateShowsTheGameNameAndThePartnersPrivacyLinks) {
    Booted b;
    DataPermissionPanel::TryShowConsentScreen(true, 1);
    b.h.Step();
    ASSERT_TRUE(DataPermissionPanel::ins);
    auto& panel = *DataPermissionPanel::ins;
    // Two checks for each text: the placeholder is gone, and the product's name is there, so a
    // placeholder replaced by nothing would fail too.
    for (auto& text : panel.textsWithGameName) {
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText().find("{GameName}"), std::string::npos);
        EXPECT_THAT(text->GetText(), testing::HasSubstr(engine::Application::ProductName()));
    }
    ASSERT_TRUE(panel.networkLinkParent);
    // The links are counted as children of the object that owns the parent component, and the
    // maker's own policy is expected before those of the partners.
    auto& links = panel.networkLinkParent->Owner().GetTransform();
    ASSERT_EQ(links.ChildCount(), 4);
    auto& first = links.GetChild(0).Owner();
    auto* text = first.GetComponent<engine::RichText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Brightloom Privacy Policy");
    EXPECT_EQ(text->fontSize, 40);
    // Colour channels run from 0 to 1, so 69 of 255 is about 0.2706. The tolerance covers float
    // rounding.
    EXPECT_NEAR(text->color.g, 69 / 255.0f, 1e-6);
    auto* link = first.GetComponent<Loomkit::OpenHyperlinks>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->url, "https://www.brightloom.example/privacy");
    // Every reference of the template is set.
    EXPECT_EQ(panel.pages.size(), 4u);
    for (auto& page : panel.pages) EXPECT_TRUE(page);
    EXPECT_TRUE(panel.analyticsToggleButton && panel.advertisingToggleButton &&
                panel.warningPanel && panel.warningButton && panel.gameLogo &&
                panel.advertisingScrollRect && panel.analyticsScrollRect &&
                panel.page1AcceptButton && panel.page2AcceptButton && panel.page3AcceptButton &&
                panel.page2NextButton && panel.page3BackButton && panel.iUnderstandButton &&
                panel.letMeFixMySettingsButton && panel.manageDataSettingsButton);
}

}  // namespace
