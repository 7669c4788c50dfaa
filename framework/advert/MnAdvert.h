// The static ad manager: the one place where the application finds the
// current ad unit of each kind. Until a network replaces them the slots hold
// the SDK-free base units, so a caller can always show: an interstitial
// closes at once as if shown and a rewarded ad grants its reward at once.
// At start-up (order 1 of InitAfterSceneLoad) it waits 35 frames, chooses
// exactly one network, initializes it and raises OnReady. Callers read a
// slot each time they need a unit, never keep an old one.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "framework/advert/Ad_AppOpen.h"
#include "framework/advert/Ad_Banner.h"
#include "framework/advert/Ad_Interstitial.h"
#include "framework/advert/Ad_MRec.h"
#include "framework/advert/Ad_Network.h"
#include "framework/advert/Ad_Offerwall.h"
#include "framework/advert/Ad_Rewarded.h"
#include "framework/core/ActionSortedSingle.h"

namespace Brightloom {

class MnAdvert {
public:
    static constexpr int kInitDelayFrames = 35;

    static void Register();
    static engine::Task<void> InitAfterSceneLoad(std::any value);
    // Chooses and initializes the network once; later calls do nothing.
    static engine::Task<void> Init(std::string preffered, int delayFrames);
    static std::string SelectedSDK();

    static inline bool initStarted = false;
    static inline bool initComplete = false;
    static inline std::shared_ptr<Ad_Network> selectedNetwork;

    static inline std::shared_ptr<Advert::Ad_Banner> banner = std::make_shared<Advert::Ad_Banner>();
    static inline std::shared_ptr<Advert::Ad_Interstitial> interstitial =
        std::make_shared<Advert::Ad_Interstitial>();
    static inline std::shared_ptr<Advert::Ad_Rewarded> rewarded =
        std::make_shared<Advert::Ad_Rewarded>();
    static inline std::shared_ptr<Advert::Ad_AppOpen> appOpen =
        std::make_shared<Advert::Ad_AppOpen>();
    static inline std::shared_ptr<Advert::Ad_MRec> mrec = std::make_shared<Advert::Ad_MRec>();
    static inline std::shared_ptr<Advert::Ad_Offerwall> offerwall =
        std::make_shared<Advert::Ad_Offerwall>();

    // Raised once, for view "Client", when initialization completes.
    static inline ActionSortedSingle<std::any> OnReady{std::any{}};

    // The slots back to base units and nothing chosen (engine reset).
    static void ResetStatics();
};

}  // namespace Brightloom
