#include "framework/advert/AdConsent.h"

namespace Brightloom::Advert {

namespace {
bool apply = true;
}

bool AdConsent::ScreenVisible() {
    return false;
}
bool AdConsent::Advertising() {
    return true;
}
bool AdConsent::Asked() {
    return !apply;
}
bool AdConsent::Apply() {
    return apply;
}
void AdConsent::SetApply(bool value) {
    apply = value;
}
void AdConsent::TryShowScreen(bool, int) {}
void AdConsent::OnScreenVisibilityChanged(std::function<void(bool)>) {}
void AdConsent::OnWarningVisibilityChanged(std::function<void(bool)>) {}

}  // namespace Brightloom::Advert
