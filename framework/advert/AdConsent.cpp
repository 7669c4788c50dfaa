/*
 * Forwards each call to the static members of DataPermissionPanel, so consent state lives there
 * and nothing is cached here. Every read therefore gives the current value.
 */
#include "framework/advert/AdConsent.h"

#include "framework/advert/DataPermissionPanel.h"

namespace Brightloom::Advert {

bool AdConsent::ScreenVisible() {
    return DataPermissionPanel::isConsentScreenVisibile;
}
bool AdConsent::Advertising() {
    return DataPermissionPanel::Consent_Advertising();
}
bool AdConsent::Asked() {
    return DataPermissionPanel::Consent_Asked();
}
bool AdConsent::Apply() {
    return DataPermissionPanel::Consent_Apply();
}
// Goes through the panel's setter, so changing it can raise OnConsentStateChanged before this
// returns.
void AdConsent::SetApply(bool value) {
    DataPermissionPanel::Consent_Apply(value);
}
void AdConsent::TryShowScreen(bool force, int page) {
    DataPermissionPanel::TryShowConsentScreen(force, page);
}
// Handlers are added, not replaced, so registering twice adds two.
void AdConsent::OnScreenVisibilityChanged(std::function<void(bool)> handler) {
    DataPermissionPanel::OnConsentScreenVisibilityChanged.Add(std::move(handler));
}
void AdConsent::OnWarningVisibilityChanged(std::function<void(bool)> handler) {
    DataPermissionPanel::OnConsentWarningVisibilityChanged.Add(std::move(handler));
}

}  // namespace Brightloom::Advert
