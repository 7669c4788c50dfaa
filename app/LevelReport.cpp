/*
 * Builds one record per scene load from game events and from values read off the scene, then turns
 * the records into a JSON report with totals. Event handlers write to the last record; a new load
 * first closes that record and then adds a fresh one. Sample fills in what no event tells: the
 * level's index, template, prices and opening balance, read once, and the hook arrows, counted
 * from the bow's list at each call. It therefore has to be called regularly during play, while
 * Close settles the last record before the report is written.
 */
#include "app/LevelReport.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/Time.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/core/UpgradeManager.h"
#include "game/core/UpgradePriceConfig.h"
#include "game/player/BowController.h"

namespace app {

using Arvelle::core::GameEvents;
using Arvelle::core::GameState;
using Arvelle::core::StatType;

namespace {

// "…/Resources/Levels/Level01.json" → "Levels/Level01".
std::string ResourceName(const std::string& file) {
    std::string name = file;
    // The last "Resources/" counts, and its 10 characters are cut along with everything before it;
    // a path without it keeps its folders.
    if (auto at = name.rfind("Resources/"); at != std::string::npos) name = name.substr(at + 10);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
        name.resize(name.size() - 5);
    return name;
}

int ArrowsPerShot(Arvelle::core::ShotState shot) {
    switch (shot) {
        case Arvelle::core::ShotState::DoubleShot:
            return 2;
        case Arvelle::core::ShotState::TripleShoot:
            return 3;
        // Every other shot mode counts as a single arrow.
        default:
            return 1;
    }
}

}  // namespace

std::string LevelReport::StatName(StatType stat) {
    // The enum value serves as an index into the names. A value outside them, including a negative
    // one, which becomes a huge size_t, is shown as its number.
    const auto& names = engine::EnumNames<StatType>::Get();
    const auto i = static_cast<size_t>(stat);
    return i < names.size() ? names[i] : std::to_string(static_cast<int>(stat));
}

namespace {

// Simulated seconds to the millisecond: the clock adds single-precision
// frame times, and the digits past that are noise.
double Seconds(double s) {
    // For example, 12.3456 becomes 12.346.
    return std::round(s * 1000) / 1000;
}

Arvelle::core::BowController* PlayerBow() {
    engine::SceneObject* player = engine::SceneObject::FindWithTag("Player");
    return player ? player->GetComponent<Arvelle::core::BowController>() : nullptr;
}

}  // namespace

const std::vector<StatType>& LevelReport::UpgradableStats() {
    static const std::vector<StatType> stats = {StatType::ATTACK_SPEED, StatType::ATTACK_RANGE,
                                                StatType::ATTACK_POWER, StatType::ATTACK_INCOME};
    return stats;
}

LevelReport::LevelReport() = default;

LevelReport::~LevelReport() {
    Detach();
}

void LevelReport::Attach() {
    // Dropping old connections first keeps a second Attach from counting each event twice.
    Detach();
    connections_.push_back(engine::SceneManager::ActiveSceneChanged().Scoped(
        engine::SceneManager::ActiveSceneChanged().Connect(
            [this](engine::Scene&, engine::Scene&) { OnSceneLoaded(); })));
    // The handlers capture `this`, so their connections are held here and cleared by the
    // destructor; none may outlive the report.
    auto add = [this](auto& event, auto handler) {
        connections_.push_back(event.Scoped(event.Connect(handler)));
    };
    add(GameEvents::GameStateChange, [this](GameState s) { OnStateChange(s); });
    add(GameEvents::OnCurrencyChanged, [this](int32_t b) { OnCurrencyChanged(b); });
    add(GameEvents::OnUpgradePurchased, [this](StatType s) { OnUpgradePurchased(s); });
    add(GameEvents::FireRequest, [this] { OnFireRequest(); });
    add(GameEvents::CollectArrowRequest, [this](int32_t n) {
        if (Level* l = Current()) l->arrowsCollected += n;
    });
    add(GameEvents::Obstacle, [this] {
        if (Level* l = Current()) ++l->obstaclesHit;
    });
    add(GameEvents::OnGameStarted, [this] {
        // Only the first start of a level sets its time; a repeated event would otherwise shorten
        // the duration.
        if (Level* l = Current(); l && !l->started) {
            l->started = true;
            l->startTime = engine::Time::time;
        }
    });
    add(GameEvents::OnGameSuccess, [this] {
        // The clock stops at the first success, so time spent on the end screens before the next
        // load is not counted.
        if (Level* l = Current(); l && !l->succeeded) {
            l->succeeded = true;
            l->endTime = engine::Time::time;
        }
    });
}

void LevelReport::Detach() {
    connections_.clear();
}

void LevelReport::OnSceneLoaded() {
    // Must come first: it works on the last record and still needs the old failure reason, bow and
    // hook count, which are replaced or reset below. The balance is kept, as money carries over
    // between levels.
    EndLevel();
    ++loads_;
    // Growing the list may move its records, so a pointer from Current() must not be kept across a
    // load.
    levels_.emplace_back();
    failed_ = false;
    failReason_.clear();
    hookArrows_ = false;
    hooksSeen_ = 0;
    bow_ = nullptr;
}

void LevelReport::EndLevel() {
    Level* l = Current();
    // A result other than "unfinished" means that the record is already settled.
    if (!l || l->result != "unfinished") return;
    Sample();
    // A failure noted by Fail takes precedence, even over a success.
    if (failed_) {
        l->result = "failed";
        l->reason = failReason_;
    } else {
        l->result = l->succeeded ? "won" : "restarted";
    }
    if (!l->succeeded) l->endTime = engine::Time::time;
    // A level that was never started lasts 0 seconds, whatever its end time.
    l->duration = l->started ? l->endTime - l->startTime : 0;
    l->balanceAtEnd = balance_;
    ++ends_;
}

// Settles times and balance as EndLevel does, but leaves the result alone and does not raise the
// count of ended levels, even when Fail was called before.
void LevelReport::Close() {
    Level* l = Current();
    if (!l || l->result != "unfinished") return;
    Sample();
    l->endTime = l->succeeded ? l->endTime : engine::Time::time;
    l->duration = l->started ? l->endTime - l->startTime : 0;
    l->balanceAtEnd = balance_;
}

void LevelReport::Fail(const std::string& reason) {
    failed_ = true;
    failReason_ = reason;
}

void LevelReport::Sample() {
    Level* l = Current();
    if (!l) return;
    if (!l->sampled) {
        auto* save = Arvelle::core::GameSave::Instance();
        auto* manager = engine::SceneObject::FindObjectOfType<Arvelle::core::LevelManager>();
        // Without a save nothing is marked as sampled, so the next call tries again.
        if (!save) return;
        l->sampled = true;
        l->index = save->CurrentLevel();
        balance_ = save->GetCurrency();
        haveBalance_ = true;
        l->balanceAtStart = balance_;
        if (manager) {
            const engine::Template* level = nullptr;
            // Index 0 is the tutorial; later indices wrap round the list. With 10 levels, index 1
            // gives entry 0, index 10 gives entry 9 and index 11 gives entry 0 again.
            if (l->index == 0)
                level = manager->tutorial.Get();
            else if (!manager->levels.empty())
                level = manager->levels[static_cast<size_t>(l->index - 1) % manager->levels.size()]
                            .Get();
            if (level) l->templateName = ResourceName(level->File());
        }
        // Prices are read at the first sample only, so upgrades bought later on this level do not
        // change them.
        if (auto* upgrades = Arvelle::core::UpgradeManager::Instance();
            upgrades && upgrades->upgradePriceConfig)
            for (StatType stat : UpgradableStats())
                l->prices[stat] = upgrades->upgradePriceConfig->GetPriceLevelFor(
                    stat, save->GetUpgradeLevel(stat));
    }
    // Hook arrows are kept by the bow until the level goes.
    if (!bow_) bow_ = engine::Ref<Arvelle::core::BowController>(PlayerBow());
    if (auto* bow = bow_.Get()) {
        const int hooks = static_cast<int>(bow->hookList.size());
        // Adds only the growth since the last look: a list going from 3 to 5 hooks adds 2 arrows.
        if (hooks > hooksSeen_) {
            l->arrowsFired += hooks - hooksSeen_;
            hooksSeen_ = hooks;
        }
    }
}

void LevelReport::OnStateChange(GameState state) {
    // The bow switches between arrows and hook arrows on these phases.
    if (state == GameState::Run) hookArrows_ = false;
    if (state == GameState::SimulationRun) hookArrows_ = true;
}

void LevelReport::OnCurrencyChanged(int32_t balance) {
    Level* l = Current();
    // The first balance heard is only a baseline; counting it as a rise would report old savings
    // as earnings.
    if (!haveBalance_) {
        balance_ = balance;
        haveBalance_ = true;
        return;
    }
    // A rise is earned at once, while a drop waits for its purchase event: 100 to 130 earns 30,
    // then 130 to 80 leaves 50 pending, which OnUpgradePurchased records as the price.
    const int delta = balance - balance_;
    balance_ = balance;
    if (!l) return;
    if (delta > 0) l->moneyEarned += delta;
    if (delta < 0) pendingPrice_ += -delta;
}

void LevelReport::OnUpgradePurchased(StatType stat) {
    if (Level* l = Current()) l->upgrades.push_back({stat, pendingPrice_});
    // Cleared even without a level, so that this price is not added to the next purchase.
    pendingPrice_ = 0;
}

void LevelReport::OnFireRequest() {
    Level* l = Current();
    auto* game = Arvelle::core::GameManager::Instance();
    // Hook arrows are left out here because Sample counts them from the bow's list; counting both
    // would double them.
    if (!l || !game || hookArrows_ || game->gameState() == GameState::Finish) return;
    l->arrowsFired += ArrowsPerShot(game->shotState());
}

engine::Json LevelReport::ToJson(bool autoplay, bool seeded, uint64_t seed) const {
    using engine::Json;
    Json levels = Json::array();
    Json totals = {
        {"levels", 0},          {"won", 0},          {"failed", 0},         {"restarted", 0},
        {"unfinished", 0},      {"duration", 0.0},   {"moneyEarned", 0},    {"arrowsFired", 0},
        {"arrowsCollected", 0}, {"obstaclesHit", 0}, {"upgradesBought", 0}, {"moneySpent", 0}};
    for (const Level& l : levels_) {
        // A load that never showed a level, or one the run stopped on before
        // anything happened in it.
        if (l.index < 0) continue;
        // A level with a purchase or any earnings is still reported, even if its run never
        // started.
        if (l.result == "unfinished" && !l.started && l.upgrades.empty() && l.moneyEarned == 0)
            continue;
        Json upgrades = Json::array();
        int spent = 0;
        for (const Upgrade& u : l.upgrades) {
            upgrades.push_back({{"stat", StatName(u.stat)}, {"price", u.price}});
            spent += u.price;
        }
        Json prices = Json::object();
        for (auto& [stat, price] : l.prices) prices[StatName(stat)] = price;
        Json entry = {{"index", l.index},
                      {"level", l.index + 1},
                      {"template", l.templateName},
                      {"result", l.result}};
        if (!l.reason.empty()) entry["reason"] = l.reason;
        entry["duration"] = Seconds(l.duration);
        entry["moneyEarned"] = l.moneyEarned;
        entry["arrowsFired"] = l.arrowsFired;
        entry["arrowsCollected"] = l.arrowsCollected;
        entry["obstaclesHit"] = l.obstaclesHit;
        entry["upgrades"] = upgrades;
        entry["prices"] = prices;
        entry["balanceAtStart"] = l.balanceAtStart;
        entry["balanceAtEnd"] = l.balanceAtEnd;
        levels.push_back(entry);

        totals["levels"] = totals["levels"].get<int>() + 1;
        // The result text doubles as the key, so any new result needs its own zero entry in
        // `totals`; reading a missing one as an int throws.
        totals[l.result] = totals[l.result].get<int>() + 1;
        // Adds the unrounded duration and rounds the running sum.
        totals["duration"] = Seconds(totals["duration"].get<double>() + l.duration);
        totals["moneyEarned"] = totals["moneyEarned"].get<int>() + l.moneyEarned;
        totals["arrowsFired"] = totals["arrowsFired"].get<int>() + l.arrowsFired;
        totals["arrowsCollected"] = totals["arrowsCollected"].get<int>() + l.arrowsCollected;
        totals["obstaclesHit"] = totals["obstaclesHit"].get<int>() + l.obstaclesHit;
        totals["upgradesBought"] =
            totals["upgradesBought"].get<int>() + static_cast<int>(l.upgrades.size());
        totals["moneySpent"] = totals["moneySpent"].get<int>() + spent;
    }
    Json report = {{"autoplay", autoplay}};
    // A null seed tells an unseeded run from one seeded with 0.
    report["seed"] = seeded ? Json(seed) : Json(nullptr);
    report["levels"] = levels;
    report["totals"] = totals;
    return report;
}

bool LevelReport::WriteFile(const std::string& path, const engine::Json& report,
                            std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only at the end, as well as a file that never opened.
    out.close();
    if (!out) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace app
