/*
 * Answers an authorisation request with consent inside the call itself, so handlers must be added
 * beforehand; a services reset removes them all.
 */
#include "framework/analytics/MnTracking.h"

#include "engine/base/StaticState.h"

namespace Brightloom {

struct MnTrackingReset {
    static void Run() { MnTracking::ResetStatics(); }
};
static const bool kMnTrackingResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &MnTrackingReset::Run);

void MnTracking::RequestAuthorizationTracking() {
    OnRequestAuthorizationTrackingComplete(true);
}

void MnTracking::SetAdvertiserTracking(bool) {}

void MnTracking::ResetStatics() {
    OnRequestAuthorizationTrackingComplete.Clear();
}

}  // namespace Brightloom
