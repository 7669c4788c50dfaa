// The mediation SDK's medium rectangle, shown through the SDK's
// cross-promotion module at a place given in percent of the screen. Show
// takes the place from a UI rectangle of the game; the rectangle follows
// `wasActive` after every load and whenever the consent screen or its
// warning is shown or hidden.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/advert/Ad_MRec.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom::MedMaxSdk {

class Ad_MRec : public Advert::Ad_MRec {
public:
    static std::shared_ptr<Ad_MRec> Create();

    void Show(engine::RectTransform* rectTransform) override;
    void Show(float x, float y, float width, float height, float rotation);
    void Hide() override;
    void Restore();

    struct Geometry {
        float x = 0, y = 0, width = 0, height = 0, rotation = 0;
    };
    // The place of a UI rectangle in percent: x and y of its top-left corner
    // across the screen, width and height against the shorter screen side;
    // none when it lies off the screen ("Invalid dimensions"). A rectangle
    // under no canvas is taken as screen-space UI.
    static std::optional<Geometry> GeometryOf(engine::RectTransform& rect);

    float xPercentage = 0, yPercentage = 0, widthPercentage = 0, heightPercentage = 0, rotation = 0;
    // The cross-promotion module is initialized once per process.
    static inline bool hasInit = false;

private:
    void SetUp();

    bool onScreen_ = false;
};

}  // namespace Brightloom::MedMaxSdk
