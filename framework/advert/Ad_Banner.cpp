/*
 * Gives the banner operations empty bodies, leaving wasActive and the availability flag untouched.
 */
#include "framework/advert/Ad_Banner.h"

namespace Brightloom::Advert {

void Ad_Banner::Init(const engine::Color&, AdViewPosition) {}
void Ad_Banner::Show() {}
void Ad_Banner::Hide() {}
void Ad_Banner::Load(float) {}

}  // namespace Brightloom::Advert
