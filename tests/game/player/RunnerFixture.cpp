/*
 * Builds the scene the runner's tests play in and records the events raised there. The constructor
 * prepares the save folder, record and stat tables, then Load boots the managers and steps once. A
 * journal made after that does not contain the events of the start step.
 */
#include "RunnerFixture.h"

#include "engine/core/Resources.h"
#include "game/core/PlayerStatManager.h"

using namespace Arvelle::core;

namespace runnertest {

// The level index and the stat config are set before Load, so the managers find them when they
// boot.
RunnerFixture::RunnerFixture(const std::string& objects, int levelIndex) {
    gametest::SaveFolder();
    data = &gametest::AddGameData();
    data->currentLevelIndex = levelIndex;
    gametest::AddStatConfig();
    Load(objects);
}

// May be called again on the same fixture, for a test that must write resources before its objects
// can refer to them.
void RunnerFixture::Load(const std::string& objects) {
    std::string extra = R"({ "name": "GameManager", "components": [ { "type": "GameManager" } ] })";
    if (!objects.empty()) extra += ", " + objects;
    h.LoadScene(gametest::ManagersScene(extra));
    h.Step();
}

// With the extra part at 0 the total is the base alone, so the second call adds just the
// difference: base 1 and a wanted total of 5 give an extra of 4. Needs a loaded scene, as it goes
// through the manager's instance.
void RunnerFixture::SetTotal(StatType type, float total) {
    PlayerStatManager* stats = PlayerStatManager::Instance();
    stats->SetExtraStatValue(type, 0);
    stats->SetExtraStatValue(type, total - stats->GetTotalStatValue(type));
}

void Raise(GameState state) {
    if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(state);
}

namespace {
// Uses the enum's value as an index into the name table.
template <class E>
std::string Name(E e) {
    return engine::EnumNames<E>::Get()[static_cast<size_t>(e)];
}
}  // namespace

// Each subscription here needs its match in the destructor, or the event would go on calling a
// journal that no longer exists.
RunnerJournal::RunnerJournal() {
    GameEvents::GameStateChange.Subscribe(this, &RunnerJournal::GameStateChange);
    GameEvents::FireRequest.Subscribe(this, &RunnerJournal::FireRequest);
    GameEvents::OnSimulationEnd.Subscribe(this, &RunnerJournal::OnSimulationEnd);
    GameEvents::SetSimulationArrowCount.Subscribe(this, &RunnerJournal::SetSimulationArrowCount);
    GameEvents::GetArrowCountRequest.Subscribe(this, &RunnerJournal::GetArrowCountRequest);
    GameEvents::AddNewSoldier.Subscribe(this, &RunnerJournal::AddNewSoldier);
    GameEvents::Obstacle.Subscribe(this, &RunnerJournal::Obstacle);
}

RunnerJournal::~RunnerJournal() {
    GameEvents::GameStateChange.Unsubscribe(this, &RunnerJournal::GameStateChange);
    GameEvents::FireRequest.Unsubscribe(this, &RunnerJournal::FireRequest);
    GameEvents::OnSimulationEnd.Unsubscribe(this, &RunnerJournal::OnSimulationEnd);
    GameEvents::SetSimulationArrowCount.Unsubscribe(this, &RunnerJournal::SetSimulationArrowCount);
    GameEvents::GetArrowCountRequest.Unsubscribe(this, &RunnerJournal::GetArrowCountRequest);
    GameEvents::AddNewSoldier.Unsubscribe(this, &RunnerJournal::AddNewSoldier);
    GameEvents::Obstacle.Unsubscribe(this, &RunnerJournal::Obstacle);
}

void RunnerJournal::GameStateChange(GameState s) {
    lines.push_back("GameStateChange:" + Name(s));
}
void RunnerJournal::FireRequest() {
    lines.push_back("FireRequest");
}
void RunnerJournal::OnSimulationEnd() {
    lines.push_back("OnSimulationEnd");
}
void RunnerJournal::SetSimulationArrowCount(int32_t n) {
    lines.push_back("SetSimulationArrowCount:" + std::to_string(n));
}
void RunnerJournal::GetArrowCountRequest(int32_t n) {
    lines.push_back("GetArrowCountRequest:" + std::to_string(n));
}
// The position is left out of the line, so tests can compare it as plain text.
void RunnerJournal::AddNewSoldier(engine::Vector3, int32_t index) {
    lines.push_back("AddNewSoldier:" + std::to_string(index));
}
void RunnerJournal::Obstacle() {
    lines.push_back("Obstacle");
}

}  // namespace runnertest
