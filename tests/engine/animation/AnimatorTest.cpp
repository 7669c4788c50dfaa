/*
 * Checks the animator by stepping a simulated frame loop and reading back its state, parameters,
 * clip time, events and the transforms it moves. Controllers are written as JSON resources and
 * then loaded by the objects instantiated from JSON, so a test has to write the resource before it
 * creates the object. Triggers and bools set between frames take effect in the next step, when
 * transitions are evaluated. Where exact clip times matter, the frame time is set to a power of
 * two so that sums carry no rounding error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/DataError.h"
#include "engine/base/Time.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

// A bow-like controller: idles, plays "Fire" on the trigger at the "Speed"
// parameter and releases at 0.5 s into its 1 s clip, then returns to idle.
const char* kBowController = R"({
    "type": "AnimatorController",
    "parameters": [ { "name": "Fire", "type": "trigger" },
                    { "name": "Speed", "type": "float", "defaultFloat": 1 },
                    { "name": "Run", "type": "bool" } ],
    "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } },
                { "name": "Fire", "speedParameter": "Speed",
                  "clip": { "length": 1, "events": [ { "time": 0.5, "name": "Fire" } ] } },
                { "name": "Running", "clip": { "length": 0.8, "loop": true } } ],
    "transitions": [ { "from": "Any", "to": "Fire",
                       "conditions": [ { "parameter": "Fire", "mode": "trigger" } ] },
                     { "from": "Fire", "to": "Idle", "exitTime": 1 },
                     { "from": "Idle", "to": "Running",
                       "conditions": [ { "parameter": "Run", "mode": "if" } ] },
                     { "from": "Running", "to": "Idle",
                       "conditions": [ { "parameter": "Run", "mode": "ifNot" } ] } ],
    "defaultState": "Idle" })";

// The controller is named by its resource path without the extension, so this object relies on
// anim/Bow.json having been written first.
const char* kBowObject = R"({ "name": "Bow",
    "components": [ { "type": "Animator", "controller": "anim/Bow" } ] })";

// Sets the trigger during Update of a chosen frame, as a game routine would,
// and records when the release event reaches it.
class Shooter : public Behaviour {
public:
    // The frame counter equals this value in one frame, so the trigger is set once.
    uint64_t fireOnFrame = 0;
    // Engine time of the frame that set the trigger; -1 until then.
    double triggeredAt = -1;
    // Engine time of each release event received, so the size also tells how many there were.
    std::vector<double> releases;

    // Passing the component along with its method lets the animator skip the handler once the
    // component is destroyed. Several shooters may arm the same animator.
    void Arm(Animator& animator) {
        animator_ = &animator;
        animator.AddEventHandler("Fire", *this, &Shooter::Release);
    }
    void Release() { releases.push_back(Time::time); }

protected:
    void Update() override {
        // Without a call to Arm the pointer is null and the component does nothing, which lets a
        // test use it as a plain listener.
        if (Time::frameCount == fireOnFrame && animator_) {
            animator_->SetTrigger("Fire");
            triggeredAt = Time::time;
        }
    }

private:
    Animator* animator_ = nullptr;
};

}  // namespace

TEST(Animator, ParametersStartAtDefaultsAndWarnOnUnknownOrWrongType) {
    Harness h;
    h.WriteResource("anim/Bow.json", kBowController);
    auto* animator = h.Instantiate(kBowObject).GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);

    // The 1 comes from the controller's defaultFloat; Run gives no default and starts false.
    EXPECT_EQ(animator->GetFloat("Speed"), 1.0f);
    EXPECT_FALSE(animator->GetBool("Run"));
    animator->SetFloat("Speed", 2.5f);
    animator->SetBool("Run", true);
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator->GetBool("Run"));
    // No warnings so far, so the two counted at the end stem from the mistakes that follow.
    EXPECT_EQ(h.Logs().Count(LogType::Warning), 0u);

    animator->SetFloat("Missing", 1);
    // Speed exists but is a float: the call warns and leaves the value at 2.5.
    animator->SetBool("Speed", true);
    EXPECT_TRUE(h.Logs().Contains("Animator:SetFloat:parameter \"Missing\" does not exist on Bow"));
    EXPECT_TRUE(h.Logs().Contains("Animator:SetBool:parameter \"Speed\" is a float, not a bool"));
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);

    // Repeating the mistake every frame warns once.
    for (int i = 0; i < 5; ++i) animator->SetFloat("Missing", 1);
    // Six calls with the missing name gave one warning, and the wrong type gave the other.
    EXPECT_EQ(h.Logs().Count(LogType::Warning), 2u);
}

TEST(Animator, TriggerIsConsumedByItsTransitionAndBoolsSwitchStates) {
    Harness h;
    h.WriteResource("anim/Bow.json", kBowController);
    auto* animator = h.Instantiate(kBowObject).GetComponent<Animator>();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    animator->SetTrigger("Fire");
    // Setting a trigger only marks it; the transition that uses it clears it during the next step.
    EXPECT_TRUE(animator->IsTriggerSet("Fire"));
    h.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Fire");
    EXPECT_FALSE(animator->IsTriggerSet("Fire"));

    // One clip pass at speed 1 later the exit-time transition returns to Idle,
    // and the consumed trigger does not restart the fire.
    h.StepSeconds(1.0);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    animator->SetBool("Run", true);
    h.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Running");
    h.Step(5);
    EXPECT_EQ(animator->CurrentStateName(), "Running");  // an "if" does not restart its state
    animator->SetBool("Run", false);
    h.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    // Withdrawn before a step has evaluated the transitions, the trigger has no effect.
    animator->SetTrigger("Fire");
    animator->ResetTrigger("Fire");
    h.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// The event sits at 0.5 s of the clip, so the delay is 0.5 divided by the speed: 0.25 s at speed
// 2, 0.5 s at 1 and 0.125 s at 4, or 16, 32 and 8 frames of 1/64 s.
TEST(Animator, ReleaseEventFiresAfterHalfTheClipDividedBySpeed) {
    struct Case {
        float speed;
        double expectedDelay;
    };
    // 1/64 s frames add up exactly, so the delays compare exactly.
    for (const Case& c : {Case{2.0f, 0.25}, Case{1.0f, 0.5}, Case{4.0f, 0.125}}) {
        SCOPED_TRACE(c.speed);
        HarnessOptions options;
        options.frameTime = 1.0 / 64.0;
        Harness h(options);
        h.WriteResource("anim/Bow.json", kBowController);
        auto& bow = h.Instantiate(kBowObject);
        auto* animator = bow.GetComponent<Animator>();
        auto& shooter = bow.AddComponent<Shooter>();
        shooter.Arm(*animator);
        animator->SetFloat("Speed", c.speed);
        // The trigger is set from within Update of a running frame, and the delay is measured from
        // that frame's time.
        shooter.fireOnFrame = 5;

        // Long enough for the slowest case to finish its one-second clip and return to idle, so a
        // second, unwanted release would be recorded as well.
        h.StepSeconds(1.5);
        ASSERT_EQ(shooter.releases.size(), 1u);
        EXPECT_EQ(shooter.releases[0] - shooter.triggeredAt, c.expectedDelay);
    }
}

TEST(Animator, LoopingClipRaisesEachEventOncePerPassAcrossTheLoopPoint) {
    // Quarter-second frames at speed 3 play 0.75 s of clip per frame: frames
    // pass several events and the loop point at once.
    HarnessOptions options;
    options.frameTime = 0.25;
    Harness h(options);
    h.WriteResource("anim/Loop.json", R"({
        "type": "AnimatorController",
        "states": [ { "name": "Spin", "speed": 3,
                      "clip": { "length": 1, "loop": true,
                                "events": [ { "time": 0, "name": "Start" },
                                            { "time": 0.25, "name": "Quarter" },
                                            { "time": 0.75, "name": "Three" } ] } } ] })");
    auto& obj = h.Instantiate(R"({ "name": "Spinner",
        "components": [ { "type": "Animator", "controller": "anim/Loop" } ] })");
    auto* animator = obj.GetComponent<Animator>();
    // The shooter is not armed; it only serves as the component that owns the handlers below.
    auto& listener = obj.AddComponent<Shooter>();
    std::vector<std::string> seen;
    for (const char* name : {"Start", "Quarter", "Three"})
        animator->AddEventHandler(name, listener, [&seen, name] { seen.push_back(name); });

    // A frame raises the events after its start time up to and including its end time. "Three" at
    // 0.75 therefore belongs to the first frame and is not repeated by the second, while the first
    // frame also includes the event at time 0.
    h.Step(4);                                                              // clip time 0 .. 3
    EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Quarter", "Three",  // 0 .. 0.75
                                              "Start", "Quarter",           // .. 1.5
                                              "Three", "Start", "Quarter",  // .. 2.25
                                              "Three", "Start"}));          // .. 3
}

TEST(Animator, HandlerOfDestroyedComponentIsSkipped) {
    Harness h;
    h.WriteResource("anim/Bow.json", kBowController);
    auto& bow = h.Instantiate(kBowObject);
    auto* animator = bow.GetComponent<Animator>();
    auto& gone = bow.AddComponent<Shooter>();
    auto& kept = bow.AddComponent<Shooter>();
    // The doomed component registers first, so skipping its handler must not keep the later one
    // from being called.
    gone.Arm(*animator);
    kept.Arm(*animator);

    Destroy(gone);
    h.Step();  // the component is freed at the end of this frame
    animator->SetTrigger("Fire");
    // One second at speed 1 takes in the release at 0.5 s.
    h.StepSeconds(1.0);
    EXPECT_EQ(kept.releases.size(), 1u);
    EXPECT_EQ(h.Logs().Count(LogType::Exception), 0u);
}

TEST(Animator, SwitchingControllerKeepsSharedParametersAndSameControllerChangesNothing) {
    Harness h;
    h.WriteResource("anim/Bow.json", kBowController);
    // This controller shares Speed and Fire with the bow but gives Speed no default, so the 1.3
    // read at the end can only have been carried over.
    h.WriteResource("anim/Power.json", R"({
        "type": "AnimatorController",
        "parameters": [ { "name": "Speed", "type": "float" }, { "name": "Fire", "type": "trigger" } ],
        "states": [ { "name": "PowerIdle", "clip": { "length": 1, "loop": true } } ] })");
    auto* animator = h.Instantiate(kBowObject).GetComponent<Animator>();
    auto* normal = Resources::Load<AnimatorController>("anim/Bow");
    auto* power = Resources::Load<AnimatorController>("anim/Power");
    ASSERT_TRUE(normal && power);

    animator->SetFloat("Speed", 1.3f);
    // Some frames of play move the clip on, so a restart would be visible in its time.
    h.Step(10);
    const float played = animator->CurrentClipTime();
    // Loading the path again yields the controller the animator already uses, and setting that one
    // must not restart the state.
    animator->SetController(normal);
    EXPECT_EQ(animator->CurrentClipTime(), played);

    animator->SetController(power);
    // The new controller names no default state, so its first state is entered, from clip time 0.
    EXPECT_EQ(animator->CurrentStateName(), "PowerIdle");
    EXPECT_EQ(animator->CurrentClipTime(), 0.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 1.3f);
}

TEST(Animator, ControllerWithInconsistentDataFailsToLoadEveryTime) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Each controller has one contradiction, and "where" is the JSON pointer to it, with indices
    // from 0. An event at 2 s lies outside a clip of 1 s, and the key at 0.2 follows one at 0.5,
    // so the second key, index 1, is blamed.
    const Case cases[] = {
        {R"({"type": "AnimatorController", "states": [ {"name": "A"} ],
             "transitions": [ {"from": "A", "to": "B", "exitTime": 1} ]})",
         "/transitions/0/to"},
        {R"({"type": "AnimatorController", "parameters": [ {"name": "Run", "type": "bool"} ],
             "states": [ {"name": "A"} ],
             "transitions": [ {"from": "Any", "to": "A",
                               "conditions": [ {"parameter": "Run", "mode": "greater"} ]} ]})",
         "/transitions/0/conditions/0/mode"},
        {R"({"type": "AnimatorController",
             "states": [ {"name": "A", "clip": {"length": 1, "events": [ {"time": 2, "name": "E"} ]}} ]})",
         "/states/0/clip/events/0/time"},
        {R"({"type": "AnimatorController", "states": [ {"name": "A"} ], "defaultState": "B"})",
         "/defaultState"},
        {R"({"type": "AnimatorController", "states": []})", "/states"},
        {R"({"type": "AnimatorController",
             "states": [ {"name": "A", "clip": {"length": 1, "curves": [ {"keys": []} ]}} ]})",
         "/states/0/clip/curves/0/keys"},
        {R"({"type": "AnimatorController",
             "states": [ {"name": "A", "clip": {"length": 1, "curves": [ {"keys": [
                 {"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 1, 0]} ]} ]}} ]})",
         "/states/0/clip/curves/0/keys/1/time"},
    };
    Harness h;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A path of its own for each case keeps the resources of earlier cases out of the result.
        const std::string path = "anim/Bad" + std::to_string(i++);
        h.WriteResource(path + ".json", c.json);
        // The second attempt shows that a failed load leaves nothing behind that a later load
        // would hand out as a valid controller.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Resources::Load(path);
                ADD_FAILURE() << "loaded without error";
            } catch (const DataError& e) {
                EXPECT_EQ(e.Where(), c.where);
            }
        }
    }
}

TEST(Animator, CurvesMoveTheirTargetsAlongTheClipAndHoldPastTheLastKey) {
    // Quarter-second frames: a looping sway of the body and a one-shot draw
    // of the arm, both on children named by path.
    HarnessOptions options;
    options.frameTime = 0.25;
    Harness h(options);
    h.WriteResource("anim/Sway.json", R"({
        "type": "AnimatorController",
        "parameters": [ { "name": "Draw", "type": "trigger" } ],
        "states": [
          { "name": "Run", "clip": { "length": 1, "loop": true, "curves": [
              { "path": "Body", "property": "rotation",
                "keys": [ { "time": 0, "value": [0, 0, -10] }, { "time": 0.5, "value": [0, 0, 10] },
                          { "time": 1, "value": [0, 0, -10] } ] } ] } },
          { "name": "Draw", "clip": { "length": 1, "curves": [
              { "path": "Body/Arm", "property": "position",
                "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 0, -1] } ] },
              { "path": "Missing", "property": "scale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ] } } ],
        "transitions": [ { "from": "Any", "to": "Draw",
                           "conditions": [ { "parameter": "Draw", "mode": "trigger" } ] } ] })");
    auto& obj = h.Instantiate(R"({ "name": "Runner",
        "components": [ { "type": "Animator", "controller": "anim/Sway" } ],
        "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] } ] })");
    // Find takes a path of child names separated by slashes, as the curves do.
    Transform& body = *obj.GetTransform().Find("Body");
    Transform& arm = *obj.GetTransform().Find("Body/Arm");

    // Euler angles read back in 0..360.
    auto bodyZ = [&body] { return std::fmod(body.LocalEulerAngles().z + 540.0f, 360.0f) - 180.0f; };
    // Clip time after each step: 0.25, 0.5, 0.75, then 1.0 wraps to 0, 0.25.
    const float run[] = {0, 10, 0, -10, 0};
    // Rotation is interpolated between keys: 0.25 s is halfway from -10 to 10 and gives 0, 0.5 s
    // is the key at 10, 0.75 s is 0 again, and the wrap to time 0 gives -10.
    for (float z : run) {
        h.Step();
        // The helper maps 0..360 to -180..180: 350 plus 540 is 890, which leaves 170 after
        // division by 360, and minus 180 gives -10.
        EXPECT_NEAR(bodyZ(), z, 1e-3f);
    }

    obj.GetComponent<Animator>()->SetTrigger("Draw");
    // The first of the two steps still plays the run, moving the body from 0.25 s to the key at
    // 0.5 s, before the transition is taken. The second plays a quarter second of the draw,
    // halfway to its key at -1.
    h.Step(2);  // entered, then 0.25 s in
    EXPECT_NEAR(arm.LocalPosition().z, -0.5f, 1e-5f);
    // That makes 1.25 s in the draw state. The clip does not loop, so the arm stays at its last
    // key's value.
    h.Step(4);  // past the last key and the clip's end
    EXPECT_NEAR(arm.LocalPosition().z, -1.0f, 1e-5f);
    // The body keeps the pose the run left it in; the missing path is skipped.
    EXPECT_NEAR(bodyZ(), 10, 1e-3f);  // the run last wrote half a pass
    // A curve whose path finds no child is not reported as an error.
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}
