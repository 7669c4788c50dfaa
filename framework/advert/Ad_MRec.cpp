/*
 * Gives the medium-rectangle operations empty bodies, so the rectangle passed is never read.
 */
#include "framework/advert/Ad_MRec.h"

namespace Brightloom::Advert {

void Ad_MRec::Show(engine::RectTransform*) {}
void Ad_MRec::Hide() {}

}  // namespace Brightloom::Advert
