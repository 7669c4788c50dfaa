// The bridges whose SDK work is empty on this platform: tracking consent is
// granted at once, and the app backend's start-up yields one pump pass.
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "framework/analytics/MnFirebase.h"
#include "framework/analytics/MnTracking.h"

namespace {

using namespace Brightloom;

TEST(MnTracking, AuthorisationIsReportedGrantedAtOnce) {
    engine::Harness h;
    std::vector<bool> answers;
    MnTracking::OnRequestAuthorizationTrackingComplete.Add([&](bool ok) { answers.push_back(ok); });
    MnTracking::RequestAuthorizationTracking();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST(MnFirebase, StartUpCompletesOnePumpPassLater) {
    engine::Harness h;
    auto task = MnFirebase::InitAfterSceneLoad({});
    EXPECT_FALSE(task.IsCompleted());
    h.Step(2);
    EXPECT_TRUE(task.IsCompleted());
}

}  // namespace
