/*
 * Marks the unit available on every query, without raising any ready event.
 */
#include "framework/advert/Ad_Offerwall.h"

namespace Brightloom::Advert {

bool Ad_Offerwall::IsAvailable(const std::string&) {
    isAvaible = true;
    return true;
}

void Ad_Offerwall::Show() {}

}  // namespace Brightloom::Advert
