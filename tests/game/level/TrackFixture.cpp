/*
 * Boots the managers' scene for the track tests and gives them arrows, targets, a player and an
 * event journal to work with. The constructor prepares the save record and stat tables, then loads
 * the scene and steps one frame, so later calls meet started managers. Objects come from authored
 * templates or are built by hand, and the harness moves them when it is stepped. Game and shot
 * states go out through the global GameEvents, which a TrackJournal turns into text lines for
 * comparison.
 */
#include "TrackFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

using namespace Arvelle::core;

namespace tracktest {

namespace {
engine::HarnessOptions Options(double frameTime) {
    engine::HarnessOptions o;
    o.frameTime = frameTime;
    return o;
}
// The enum's value is used directly as an index into its name table, so this holds for enums
// numbered from 0 without gaps.
template <class E>
std::string Name(E e) {
    return engine::EnumNames<E>::Get()[static_cast<size_t>(e)];
}
}  // namespace

TrackFixture::TrackFixture(int powerLevel, double frameTime, const std::string& extraObjects)
    : h(Options(frameTime)) {
    gametest::SaveFolder();
    data = &gametest::AddGameData();
    // The level is stored as given, even outside the stat lists, so tests can check how such a
    // value is handled. It is set before the scene loads and the managers start.
    data->powerLevel = powerLevel;
    gametest::AddStatConfig();
    std::string objects =
        R"({ "name": "GameManager", "components": [ { "type": "GameManager" } ] })";
    // The text is spliced into a JSON list after a comma, so it must be one or more complete
    // objects without a leading comma.
    if (!extraObjects.empty()) objects += ", " + extraObjects;
    h.LoadScene(gametest::ManagersScene(objects));
    h.Step();
}

ArrowController& TrackFixture::Arrow(const engine::Vector3& pos, const std::string& templ,
                                     float speed) {
    auto* t = engine::Resources::Load<engine::Template>(templ);
    if (!t) throw std::runtime_error("no template " + templ);
    // Placed inactive, so the speed is set before the arrow wakes.
    engine::SceneObject& o = engine::Instantiate(*t, nullptr, false);
    // The position must also be set before waking, because the arrow works out its removal line
    // then: from z 10 with a range of 24 it is 34 as soon as this method returns.
    o.GetTransform().SetPosition(pos);
    auto* arrow = o.GetComponent<ArrowController>();
    // Zero is a real speed here; a negative value keeps the template's.
    if (speed >= 0) arrow->arrowspeed = speed;
    o.SetActive(true);
    return *arrow;
}

// The exact template name decides the direction: an enemy arrow starts 3 units beyond z and flies
// back, any other starts 3 units before it. An arrow that is destroyed or switched off counts as
// taken.
bool TrackFixture::Shoot(float z, const std::string& templ, float x, float y) {
    const bool enemy = templ == "Track/EnemyArrow";
    ArrowController& a = Arrow({x, y, enemy ? z + 3 : z - 3}, templ, 30);
    engine::Ref<engine::SceneObject> obj(a.Owner());
    for (int i = 0; i < 120 && obj && obj->IsActiveSelf(); ++i) {
        h.Step();
        // Past the target and still flying: nothing took it.
        if (obj && (enemy ? obj->GetTransform().Position().z < z - 2
                          : obj->GetTransform().Position().z > z + 2)) {
            // The missed arrow is removed and a frame stepped, so it cannot hit something else
            // later in the test.
            engine::Destroy(*obj);
            h.Step();
            return false;
        }
    }
    return true;
}

engine::SceneObject& TrackFixture::Place(const std::string& templ, const engine::Vector3& pos) {
    auto* t = engine::Resources::Load<engine::Template>(templ);
    if (!t) throw std::runtime_error("no template " + templ);
    return engine::Instantiate(*t, pos, engine::Quaternion(1, 0, 0, 0));
}

engine::SceneObject& TrackFixture::Player(const engine::Vector3& pos, float depth) {
    engine::SceneObject& o = engine::SceneObject::Create("Player");
    o.SetTag("Player");
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 2, depth};
    // With a height of 2, the raised centre puts the bottom of the box at the player's position.
    box.center = {0, 1, 0};
    MovePlayer(o, pos);
    return o;
}

void TrackFixture::MovePlayer(engine::SceneObject& player, const engine::Vector3& pos) {
    player.GetTransform().SetPosition(pos);
    // Contacts are tested in 0.02 s steps, so 0.05 s lets triggers at the new place react before
    // the caller goes on.
    h.StepSeconds(0.05);
}

void TrackFixture::Shot(ShotState s) {
    GameEvents::ShotStateChange.Invoke(s);
}

void TrackFixture::State(GameState s) {
    GameEvents::GameStateChange.Invoke(s);
}

void ArrowProbe::OnTriggerEnter(engine::Collider& other) {
    if (ArrowController* arrow = ArrowController::Struck(other, "Arrow")) {
        ++hits;
        // The damage is read before the arrow is destroyed.
        damage += arrow->ArrowDamage();
        engine::Destroy(arrow->Owner());
    }
}

ArrowProbe& AddProbe(float z, float thickness, const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::Create(name);
    o.GetTransform().SetPosition({0, 0, z});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, thickness};
    return o.AddComponent<ArrowProbe>();
}

// The journal registers its own address, so it must stay where it was built. Events raised
// earlier, such as during the fixture's boot, are not in it.
TrackJournal::TrackJournal() {
    GameEvents::GameStateChange.Subscribe(this, &TrackJournal::GameStateChange);
    GameEvents::ShotStateChange.Subscribe(this, &TrackJournal::ShotStateChange);
    GameEvents::CollectArrowRequest.Subscribe(this, &TrackJournal::CollectArrowRequest);
    GameEvents::OnPowerUpRequest.Subscribe(this, &TrackJournal::OnPowerUpRequest);
    GameEvents::OnGameSuccess.Subscribe(this, &TrackJournal::OnGameSuccess);
    GameEvents::OnCurrencyChanged.Subscribe(this, &TrackJournal::OnCurrencyChanged);
}

// Each subscription above needs its match here, or an event raised after the journal is gone would
// call into a dead object.
TrackJournal::~TrackJournal() {
    GameEvents::GameStateChange.Unsubscribe(this, &TrackJournal::GameStateChange);
    GameEvents::ShotStateChange.Unsubscribe(this, &TrackJournal::ShotStateChange);
    GameEvents::CollectArrowRequest.Unsubscribe(this, &TrackJournal::CollectArrowRequest);
    GameEvents::OnPowerUpRequest.Unsubscribe(this, &TrackJournal::OnPowerUpRequest);
    GameEvents::OnGameSuccess.Unsubscribe(this, &TrackJournal::OnGameSuccess);
    GameEvents::OnCurrencyChanged.Unsubscribe(this, &TrackJournal::OnCurrencyChanged);
}

// Tests compare these lines as exact text, in the form "event:value", so changing the format
// breaks them.
void TrackJournal::GameStateChange(GameState s) {
    lines.push_back("GameStateChange:" + Name(s));
}
void TrackJournal::ShotStateChange(ShotState s) {
    lines.push_back("ShotStateChange:" + Name(s));
}
void TrackJournal::CollectArrowRequest(int32_t n) {
    lines.push_back("CollectArrowRequest:" + std::to_string(n));
}
void TrackJournal::OnPowerUpRequest() {
    lines.push_back("OnPowerUpRequest");
}
void TrackJournal::OnGameSuccess() {
    lines.push_back("OnGameSuccess");
}
void TrackJournal::OnCurrencyChanged(int32_t balance) {
    lines.push_back("OnCurrencyChanged:" + std::to_string(balance));
}

}  // namespace tracktest
