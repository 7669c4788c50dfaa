/*
 * Keeps the player's consents in device preferences and drives the screen on which they are
 * changed. The setters for analytics and advertising write the preference, raise the notifications
 * and then let TryShowConsentScreen open the screen if needed; the panel is created from its
 * template on first use. Activating its object runs OnEnable, which mutes the audio and reports
 * the screen visible. HidePanel records that the player was asked and deactivates the object, and
 * OnDisable then restores the volume. While consent rules do not apply, every consent reads as
 * given, whatever is stored.
 */
#include "framework/advert/DataPermissionPanel.h"

#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/platform/Application.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/DevicePrefs.h"
#include "framework/utility/OpenHyperlinks.h"

namespace Brightloom::Advert {

// A friend of the panel, so that the reset hook can reach the private ResetStatics.
struct DataPermissionPanelReset {
    static void Run() { DataPermissionPanel::ResetStatics(); }
};
static const bool kDataPermissionPanelResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &DataPermissionPanelReset::Run);

void DataPermissionPanel::Describe(engine::Fields<DataPermissionPanel>& f) {
    ARVELLE_FIELDS(f, page1AcceptButton, page2AcceptButton, page3AcceptButton,
                   letMeFixMySettingsButton, manageDataSettingsButton, page2NextButton,
                   page3BackButton, iUnderstandButton, analyticsToggleButton,
                   advertisingToggleButton, textsWithGameName, pages, warningPanel, warningButton,
                   gameLogo, advertisingScrollRect, analyticsScrollRect, networkFont,
                   networkLinkParent);
}

namespace {

const char* Text(bool value) {
    return value ? "True" : "False";
}

// A snapshot of what the three getters return, not of the raw preferences, so the effect of
// m_Consent_Apply is included.
struct ConsentReading {
    bool asked, analytics, advertising;
    bool operator==(const ConsentReading&) const = default;
};

ConsentReading Read() {
    return {DataPermissionPanel::Consent_Asked(), DataPermissionPanel::Consent_Analytics(),
            DataPermissionPanel::Consent_Advertising()};
}

}  // namespace

// Compares the readings before and after, so a write that alters no reading stays silent. With
// asked stored as 0 and both consents as 1, Consent_Apply(false) turns {false, true, true} into
// {true, true, true} and notifies; with all three stored as 1 it does not.
template <class F>
void DataPermissionPanel::ChangingConsent(F&& change) {
    const ConsentReading before = Read();
    change();
    if (!(Read() == before)) OnConsentStateChanged();
}

// ------------------------------------------------------------------ consent

bool DataPermissionPanel::Consent_Apply() {
    return m_Consent_Apply;
}

void DataPermissionPanel::Consent_Apply(bool value) {
    ChangingConsent([value] {
        engine::Log::Message(std::string("Consent_Apply:") + Text(value));
        m_Consent_Apply = value;
    });
}

// A device with no stored value counts as not asked, while the two consents default to 1. A new
// player therefore reads as consenting but still gets the screen, because asked is false.
bool DataPermissionPanel::Consent_Asked() {
    return !m_Consent_Apply || DevicePrefs::GetInt("ConsentAsked", 0) == 1;
}

void DataPermissionPanel::Consent_Asked(bool value) {
    ChangingConsent([value] {
        engine::Log::Message(std::string("Consent_Asked:") + Text(value));
        DevicePrefs::SetInt("ConsentAsked", value ? 1 : 0);
    });
}

bool DataPermissionPanel::Consent_Analytics() {
    return !m_Consent_Apply || DevicePrefs::GetInt("AnalyticConsent", 1) == 1;
}

void DataPermissionPanel::Consent_Analytics(bool value) {
    // Stops a toggle that echoes the current value from writing, notifying or reopening the
    // screen.
    if (value == Consent_Analytics()) return;
    ChangingConsent([value] {
        engine::Log::Message(std::string("Consent_Analytics:") + Text(value));
        DevicePrefs::SetInt("AnalyticConsent", value ? 1 : 0);
    });
    OnConsentChanged_Analytics(value);
    // Refusing while the rules apply opens the screen. If the refusal came from the open panel
    // itself, DisplayConsentScreen sees the active object and changes nothing.
    TryShowConsentScreen(false, 0);
}

bool DataPermissionPanel::Consent_Advertising() {
    return !m_Consent_Apply || DevicePrefs::GetInt("AdvertisingConsent", 1) == 1;
}

// Follows the same order as the analytics setter: the preference is written first, so listeners
// that read the consent back get the new value.
void DataPermissionPanel::Consent_Advertising(bool value) {
    if (value == Consent_Advertising()) return;
    ChangingConsent([value] {
        engine::Log::Message(std::string("Consent_Advertising:") + Text(value));
        DevicePrefs::SetInt("AdvertisingConsent", value ? 1 : 0);
    });
    OnConsentChanged_Advertising(value);
    TryShowConsentScreen(false, 0);
}

// Without force, the screen is skipped when the rules do not apply or when asked and both consents
// are all true. A single stored refusal is enough to show it again.
void DataPermissionPanel::TryShowConsentScreen(bool force, int pageNumber) {
    if (!force &&
        (!Consent_Apply() || (Consent_Asked() && Consent_Analytics() && Consent_Advertising())))
        return;
    DisplayConsentScreen(pageNumber);
}

void DataPermissionPanel::DisplayConsentScreen(int pageNumber) {
    // A forced display also turns the rules on, so from here the stored values count again.
    Consent_Apply(true);
    CheckInstance();
    if (!ins) return;
    // A panel already open keeps its page; the requested page number is ignored.
    if (ins->Owner().IsActiveSelf()) return;
    Analytics::LogEvent("admanager_consentscreendispatched");
    ins->Owner().SetActive(true);
    // Has to follow the activation, because OnEnable selects page 0 and would overwrite the
    // requested page.
    ins->SetPage(pageNumber);
}

// Creates the panel at most once while ins is set. If the template is missing, ins stays null, the
// caller gives up, and the next display tries the load again.
void DataPermissionPanel::CheckInstance() {
    if (ins) return;
    auto* source = engine::Resources::Load<engine::Template>(TemplatePath);
    if (!source) {
        engine::Log::Error(std::string("DataPermissionPanel:CheckInstance:missing template:") +
                           TemplatePath);
        return;
    }
    engine::SceneObject& canvas = engine::Instantiate(*source);
    engine::SceneObject::DontDestroyOnLoad(canvas);
    // Awake switches the panel's own object off, so the search is told to include inactive
    // objects.
    ins = canvas.GetComponentInChildren<DataPermissionPanel>(true);
    if (!ins) {
        engine::Log::Error(std::string("DataPermissionPanel:CheckInstance:no panel in:") +
                           TemplatePath);
        return;
    }
    // Leaves the panel hidden, so that DisplayConsentScreen does not take it for one already open.
    ins->Owner().SetActive(false);
}

void DataPermissionPanel::ConsentScreenVisibilityChanged(bool visible) {
    if (isConsentScreenVisibile == visible) return;
    // The flag is set before the handlers run, so a handler that reads it sees the new state, and
    // a repeated report ends at the check above.
    isConsentScreenVisibile = visible;
    // Hiding the screen is the moment the choice is final; the event carries the advertising
    // consent only.
    if (!visible)
        Analytics::LogEvent("admanager_setuserconsent",
                            ParameterMap::New({{"granted", Consent_Advertising()}}));
    OnConsentScreenVisibilityChanged(visible);
}

void DataPermissionPanel::ConsentWarningVisibilityChanged(bool visible) {
    if (isConsentWarningVisibile == visible) return;
    isConsentWarningVisibile = visible;
    OnConsentWarningVisibilityChanged(visible);
}

// ------------------------------------------------------------------ the panel

void DataPermissionPanel::Awake() {
    Owner().SetActive(false);
    BrightloomSettings* settings = BrightloomSettings::ins();
    if (gameLogo && settings) gameLogo->sprite = settings->GameLogo;
    ShowWarning(false);
    if (warningPanel && warningPanel->GetTransform().ChildCount() > 0) {
        if (auto* banner =
                dynamic_cast<engine::RectTransform*>(&warningPanel->GetTransform().GetChild(0))) {
            // Both anchors get the same height, so the banner is not stretched vertically. Without
            // settings it sits at 0.8 with an offset of 0.
            const float anchorY = settings ? settings->GDPRBannerAnchorY : 0.8f;
            banner->anchorMin.y = anchorY;
            banner->anchorMax.y = anchorY;
            banner->anchoredPosition.y = settings ? settings->GDPRBannerPosY : 0.0f;
        }
    }
    const std::string gameName = engine::Application::ProductName();
    for (auto& text : textsWithGameName) {
        if (!text) continue;
        std::string value = text->GetText();
        // The 10 is the length of "{GameName}". The search resumes after the inserted name, so a
        // name that itself contains the placeholder cannot loop forever: with "Foo" inserted at 5,
        // it goes on from 8.
        for (size_t at = value.find("{GameName}"); at != std::string::npos;
             at = value.find("{GameName}", at + gameName.size()))
            value.replace(at, 10, gameName);
        text->SetText(value);
    }
    BuildNetworkList();
    CheckConsent();
    BindHandlers();
    // The handlers are bound by now, but the state set here equals the stored consent, so a change
    // raised by it ends at the setter's equality check.
    if (analyticsToggleButton) analyticsToggleButton->SetState(Consent_Analytics());
    if (advertisingToggleButton) advertisingToggleButton->SetState(Consent_Advertising());
}

// Adds one text with a link per network in the list. A load that throws is logged and leaves the
// list null, so it ends in the same error as a list of the wrong form, and Awake carries on.
void DataPermissionPanel::BuildNetworkList() {
    engine::TextAsset* list = nullptr;
    try {
        list = engine::Resources::Load<engine::TextAsset>(NetworkListPath);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
    if (!list || !list->Json().is_array()) {
        engine::Log::Error(std::string("DataPermissionPanel:network list is not an array:") +
                           NetworkListPath);
        return;
    }
    if (!networkLinkParent) return;
    for (const auto& network : list->Json()) {
        // An entry without a text name is skipped; one without a text link still gets its line,
        // but no url is assigned.
        if (!network.is_object() || !network.contains("name") || !network["name"].is_string())
            continue;
        const std::string name = network["name"].get<std::string>();
        engine::SceneObject& link =
            engine::SceneObject::Create(name, networkLinkParent.Get(), /*rect=*/true);
        auto& text = link.AddComponent<engine::RichText>();
        text.SetText(name + " Privacy Policy");
        text.color = {8 / 255.0f, 69 / 255.0f, 120 / 255.0f, 1};
        text.fontSize = 40;
        text.font = networkFont;
        link.GetTransform().SetLocalScale({1, 1, 1});
        auto& opener = link.AddComponent<Loomkit::OpenHyperlinks>();
        if (network.contains("link") && network["link"].is_string())
            opener.url = network["link"].get<std::string>();
    }
}

void DataPermissionPanel::BindHandlers() {
    // Buttons the template leaves unset are skipped, so a reduced layout still works.
    auto bind = [this](engine::Ref<engine::Button>& button,
                       void (DataPermissionPanel::*handler)()) {
        if (button) button->AddListener(*this, [this, handler] { (this->*handler)(); });
    };
    bind(page1AcceptButton, &DataPermissionPanel::OnPage1Accept);
    bind(manageDataSettingsButton, &DataPermissionPanel::OnManageDataSettings);
    bind(page2AcceptButton, &DataPermissionPanel::OnPage2Accept);
    bind(page2NextButton, &DataPermissionPanel::OnPage2Next);
    bind(page3AcceptButton, &DataPermissionPanel::OnPage3Accept);
    bind(page3BackButton, &DataPermissionPanel::OnPage3Back);
    bind(iUnderstandButton, &DataPermissionPanel::OnIUnderstand);
    bind(letMeFixMySettingsButton, &DataPermissionPanel::OnLetMeFixMySettings);
    bind(warningButton, &DataPermissionPanel::OnWarningButton);
    if (analyticsToggleButton)
        analyticsToggleButton->onChange.Add(*this, [this](bool on) { OnToggleAnalytic(on); });
    if (advertisingToggleButton)
        advertisingToggleButton->onChange.Add(*this, [this](bool on) { OnToggleAdvertising(on); });
}

void DataPermissionPanel::OnEnable() {
    // Waking deactivates the object; only a real activation shows the screen.
    if (!Owner().IsActiveInHierarchy()) return;
    engine::Log::Message("consent_screen_opened");
    // Marks a real opening, so that OnDisable restores the volume only after this method has saved
    // it.
    isPanelActive = true;
    ShowWarning(false);
    // The toggles show what is stored, also after a consent changed elsewhere.
    if (analyticsToggleButton) analyticsToggleButton->SetState(Consent_Analytics());
    if (advertisingToggleButton) advertisingToggleButton->SetState(Consent_Advertising());
    SetPage(0);
    Analytics::LogEvent("consent_screen_opened");
    // The volume must be saved before it is set to 0, or closing would restore silence.
    oldVolume = engine::AudioListener::volume;
    engine::AudioListener::volume = 0;
    ConsentScreenVisibilityChanged(true);
}

// Also runs for a panel that was never opened, such as when Awake switches it off; the flag makes
// that case do nothing.
void DataPermissionPanel::OnDisable() {
    if (!isPanelActive) return;
    engine::AudioListener::volume = oldVolume;
    isPanelActive = false;
    ConsentScreenVisibilityChanged(false);
}

void DataPermissionPanel::SetPage(int pageNumber) {
    engine::Log::Message("DataPermissionPanel:SetPage:" + std::to_string(pageNumber));
    // The range is checked before any page is hidden, so a bad number leaves the current page up.
    // With four pages, 0 to 3 are accepted.
    if (pageNumber < 0 || pageNumber >= static_cast<int>(pages.size())) {
        engine::Log::Error("DataPermissionPanel:SetPage:no page " + std::to_string(pageNumber));
        return;
    }
    for (auto& page : pages)
        if (page) page->SetActive(false);
    if (pages[pageNumber]) pages[pageNumber]->SetActive(true);
    currentPage_ = pageNumber;
    if (advertisingScrollRect) advertisingScrollRect->SetVerticalNormalizedPosition(1);
    if (analyticsScrollRect) analyticsScrollRect->SetVerticalNormalizedPosition(1);
}

// Asked is stored first, since CheckConsent would otherwise stop at "not complete" and never
// settle the warning. Deactivation comes last, so screen listeners are told once the consents and
// the banner are final.
void DataPermissionPanel::HidePanel() {
    Consent_Asked(true);
    Analytics::LogEvent("consent_screen_closed");
    CheckConsent();
    Owner().SetActive(false);
}

// Shows the warning when the player has answered and refused at least one consent. Before an
// answer the banner is left as it is.
void DataPermissionPanel::CheckConsent() {
    if (!Consent_Asked()) {
        engine::Log::Message("Consent not complete yet");
    } else if (Consent_Analytics() && Consent_Advertising()) {
        engine::Log::Message("Consent granted");
        ShowWarning(false);
    } else {
        engine::Log::Message("Consent not granted");
        ShowWarning(true);
    }
}

void DataPermissionPanel::ShowWarning(bool visible) {
    if (warningPanel) warningPanel->SetActive(visible);
    ConsentWarningVisibilityChanged(visible);
}

// Reports what the toggles show, and falls back to the stored consent for a toggle the template
// lacks.
void DataPermissionPanel::SendWithConsents(const std::string& eventName) {
    const bool advertising =
        advertisingToggleButton ? advertisingToggleButton->isOn : Consent_Advertising();
    const bool analytics =
        analyticsToggleButton ? analyticsToggleButton->isOn : Consent_Analytics();
    Analytics::LogEvent(eventName, ParameterMap::New({{"advertising_consent", advertising},
                                                      {"analytics_consent", analytics}}));
}

void DataPermissionPanel::AcceptAll(const std::string& eventName) {
    if (analyticsToggleButton) analyticsToggleButton->SetState(true);
    if (advertisingToggleButton) advertisingToggleButton->SetState(true);
    // A toggle that already showed "on" raises nothing; accepting still
    // means both consents are given.
    Consent_Analytics(true);
    Consent_Advertising(true);
    SendWithConsents(eventName);
    HidePanel();
}

void DataPermissionPanel::OnToggleAnalytic(bool isOn) {
    Consent_Analytics(isOn);
}

void DataPermissionPanel::OnToggleAdvertising(bool isOn) {
    Consent_Advertising(isOn);
}

void DataPermissionPanel::OnPage1Accept() {
    AcceptAll("page1_accept_button_clicked");
}

void DataPermissionPanel::OnManageDataSettings() {
    Analytics::LogEvent("manage_data_settings_clicked");
    SetPage(1);
}

void DataPermissionPanel::OnPage2Accept() {
    AcceptAll("page2_accept_button_clicked");
}

void DataPermissionPanel::OnPage2Next() {
    Analytics::LogEvent("page2_next_button_clicked");
    SetPage(2);
}

// Closes only when both consents are given. Otherwise it opens page 3, the fourth page, where the
// player either confirms the refusal through OnIUnderstand or returns to the choices on page 2.
void DataPermissionPanel::OnPage3Accept() {
    if (Consent_Analytics() && Consent_Advertising()) {
        SendWithConsents("page3_accept_button_clicked");
        HidePanel();
    } else {
        Analytics::LogEvent("page3_accept_without_consent");
        SetPage(3);
    }
}

void DataPermissionPanel::OnPage3Back() {
    Analytics::LogEvent("page3_back_button_clicked");
    SetPage(1);
}

// Closes with the refusals kept, so CheckConsent then puts up the warning banner if a consent is
// still missing.
void DataPermissionPanel::OnIUnderstand() {
    SendWithConsents("i_understand_button_clicked");
    HidePanel();
}

void DataPermissionPanel::OnLetMeFixMySettings() {
    Analytics::LogEvent("let_me_fix_button_clicked");
    SetPage(2);
}

void DataPermissionPanel::OnWarningButton() {
    Analytics::LogEvent("consent_warning_clicked");
    ShowWarning(false);
    // Activation comes before the page choice because OnEnable goes to page 0; the player should
    // land on the consent choices.
    Owner().SetActive(true);
    SetPage(2);
}

// Writes the fields directly rather than through the setters, so no listener is called during the
// reset. The stored preferences stay, and clearing ins makes the next display create a new panel.
void DataPermissionPanel::ResetStatics() {
    m_Consent_Apply = true;
    OnConsentChanged_Analytics.Clear();
    OnConsentChanged_Advertising.Clear();
    isConsentScreenVisibile = false;
    OnConsentScreenVisibilityChanged.Clear();
    isConsentWarningVisibile = false;
    OnConsentWarningVisibilityChanged.Clear();
    OnConsentStateChanged.Clear();
    ins = nullptr;
    isPanelActive = false;
    oldVolume = 1;
}

}  // namespace Brightloom::Advert
