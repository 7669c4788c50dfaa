// The consent screen and the owner of the player's two consents, to
// analytics and to advertising. The static side holds the consent flags
// (stored as device preferences), whether consent rules apply at all (set by
// the ad networks from their own sources), the visibility of the screen and
// of the small warning banner, and the notifications the ad networks, ad
// units and the attribution bridge listen to. The component sits on the
// template "Brightloom/DataCanvas", created on first display and kept for
// the process; showing and hiding it is activating its object. Four pages
// lead from "accept everything" to choosing each consent; every step is
// reported to analytics. While the screen is up the audio listener is silent.
//
// Besides the notifications per consent, OnConsentStateChanged is raised
// whenever what any consent reads as changes (asked, either consent, or
// whether the rules apply), for listeners that follow the consent as a whole.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/Multicast.h"
#include "framework/utility/ToggleButton.h"

namespace Brightloom::Advert {

class DataPermissionPanel : public engine::Behaviour {
    ARVELLE_TYPE(DataPermissionPanel, engine::Behaviour)
public:
    static constexpr const char* TemplatePath = "Brightloom/DataCanvas";
    static constexpr const char* NetworkListPath = "Brightloom/GDPR_LOOM";

    // ---- consent (static) ----
    static bool Consent_Apply();
    static void Consent_Apply(bool value);
    static bool Consent_Asked();
    static void Consent_Asked(bool value);
    static bool Consent_Analytics();
    static void Consent_Analytics(bool value);
    static bool Consent_Advertising();
    static void Consent_Advertising(bool value);
    static bool IsPanelActive() { return isPanelActive; }

    static void TryShowConsentScreen(bool force, int pageNumber);

    static inline bool m_Consent_Apply = true;
    static inline Loomkit::Multicast<bool> OnConsentChanged_Analytics;
    static inline Loomkit::Multicast<bool> OnConsentChanged_Advertising;
    static inline bool isConsentScreenVisibile = false;
    static inline Loomkit::Multicast<bool> OnConsentScreenVisibilityChanged;
    static inline bool isConsentWarningVisibile = false;
    static inline Loomkit::Multicast<bool> OnConsentWarningVisibilityChanged;
    static inline Loomkit::Multicast<> OnConsentStateChanged;
    static inline engine::Ref<DataPermissionPanel> ins;
    static inline bool isPanelActive = false;
    static inline float oldVolume = 1;

    // ---- the panel ----
    void SetPage(int pageNumber);
    void OnToggleAnalytic(bool isOn);
    void OnToggleAdvertising(bool isOn);
    // The page shown last; -1 before any.
    int CurrentPage() const { return currentPage_; }

    engine::Ref<engine::Button> page1AcceptButton, page2AcceptButton, page3AcceptButton;
    engine::Ref<engine::Button> letMeFixMySettingsButton, manageDataSettingsButton;
    engine::Ref<engine::Button> page2NextButton, page3BackButton, iUnderstandButton;
    engine::Ref<Loomkit::ToggleButton> analyticsToggleButton, advertisingToggleButton;
    std::vector<engine::Ref<engine::RichText>> textsWithGameName;
    std::vector<engine::Ref<engine::SceneObject>> pages;
    engine::Ref<engine::SceneObject> warningPanel;
    engine::Ref<engine::Button> warningButton;
    engine::Ref<engine::Image> gameLogo;
    engine::Ref<engine::ScrollRect> advertisingScrollRect, analyticsScrollRect;
    engine::Ref<engine::Font> networkFont;
    engine::Ref<engine::RectTransform> networkLinkParent;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void DisplayConsentScreen(int pageNumber);
    static void CheckInstance();
    static void ConsentScreenVisibilityChanged(bool visible);
    static void ConsentWarningVisibilityChanged(bool visible);
    // Reads every consent, runs `change`, and reports OnConsentStateChanged
    // when any of them reads differently afterwards.
    template <class F>
    static void ChangingConsent(F&& change);

    void BuildNetworkList();
    void BindHandlers();
    void CheckConsent();
    void ShowWarning(bool visible);
    void HidePanel();
    void SendWithConsents(const std::string& eventName);
    void AcceptAll(const std::string& eventName);

    void OnPage1Accept();
    void OnManageDataSettings();
    void OnPage2Accept();
    void OnPage2Next();
    void OnPage3Accept();
    void OnPage3Back();
    void OnIUnderstand();
    void OnLetMeFixMySettings();
    void OnWarningButton();

    int currentPage_ = -1;

    static void ResetStatics();
    friend struct DataPermissionPanelReset;
};

}  // namespace Brightloom::Advert
