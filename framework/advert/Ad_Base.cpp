/*
 * Holds the shared state of the ad units; the setters replace empty text so that analytics labels
 * are not blank.
 */
#include "framework/advert/Ad_Base.h"

namespace Brightloom::Advert {

bool Ad_Base::IsAvailable(const std::string&) {
    return isAvaible;
}

void Ad_Base::SetSource(const std::string& value) {
    source = value.empty() ? "default" : value;
}

void Ad_Base::SetAdType(const std::string& value) {
    if (!value.empty()) adType = value;
}

void Ad_Base::SetNetwork(const std::string& value) {
    network = value.empty() ? "default" : value;
}

}  // namespace Brightloom::Advert
