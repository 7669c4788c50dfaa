// A medium-rectangle ad unit, placed over a UI rectangle of the game.
// Without an SDK it is never available and its operations do nothing.
#pragma once

#include "engine/base/Ref.h"
#include "framework/advert/Ad_Base.h"

namespace engine {
class RectTransform;
}

namespace Brightloom::Advert {

class Ad_MRec : public Ad_Base {
public:
    virtual void Show(engine::RectTransform* rectTransform);
    virtual void Hide();

    bool wasActive = false;
};

}  // namespace Brightloom::Advert
