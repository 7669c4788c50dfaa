// A level of the game as it is played: the Game scene booted headless from the
// authored assets, the run started, the character running and the bow firing.
//
// LevelFrameTenfold adds nine more copies of the level beside the track, each
// with a stream of arrows in flight, and times single frames (logic, routines,
// tweens, animators and the physics steps): the p95 of a frame is the figure.
// LevelHeadless plays one level from the first tap to its finish and reports
// how much faster than real time that is: by the wall clock, and by the
// process's CPU time, which a loaded machine inflates much less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"

using namespace Arvelle::core;

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<engine::Harness> BootGame() {
    engine::HarnessOptions options;
    options.firstScene = "Game";
    options.boot = false;
    auto h = std::make_unique<engine::Harness>(options);
    std::filesystem::create_directories(h->DataDir() + "/LoomSave");
    h->Boot();
    h->Step(10);
    GameEvents::GameStateChange.Invoke(GameState::Run);
    if (!GameEvents::OnGameStarted.Empty()) GameEvents::OnGameStarted.Invoke();
    return h;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[i];
}

void LevelFrameTenfold(benchmark::State& state) {
    auto h = BootGame();
    // The level the save points at is the tutorial; nine more copies of it
    // stand beside the track, far enough out that the character never meets them.
    auto* level = engine::Resources::Load<engine::Template>("Levels/Tutorial");
    auto* arrow = engine::Resources::Load<engine::Template>("Track/Arrow");
    for (int i = 1; i < 10; ++i)
        engine::Instantiate(*level, engine::Vector3(30.0f * static_cast<float>(i), 0, 0),
                            engine::Quaternion(1, 0, 0, 0));
    h->Step(5);
    std::vector<double> frames;
    frames.reserve(4096);
    uint64_t frame = 0;
    for (auto _ : state) {
        // Every copy keeps about as many arrows in the air as the bow does.
        if (arrow && frame % 20 == 0)
            for (int i = 1; i < 10; ++i)
                engine::Instantiate(*arrow,
                                    engine::Vector3(30.0f * static_cast<float>(i), 1.2f,
                                                    static_cast<float>(frame % 600) * 0.1f),
                                    arrow->RootRotation());
        const auto start = Clock::now();
        h->Step();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++frame;
    }
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p95_ms"] = Percentile(frames, 0.95);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["objects"] =
        static_cast<double>(engine::SceneObject::FindObjectsWithTag("Enemy").size());
}
BENCHMARK(LevelFrameTenfold)->Iterations(3000)->Unit(benchmark::kMillisecond);

void LevelHeadless(benchmark::State& state) {
    double simulated = 0, real = 0, cpu = 0;
    for (auto _ : state) {
        auto h = BootGame();
        const double begin = engine::Time::time;
        const double cpuStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        // Up to three minutes of play, until the level is won.
        for (int i = 0; i < 60 * 180; ++i) {
            h->Step();
            GameManager* manager = GameManager::Instance();
            if (manager && manager->gameState() == GameState::Finish) break;
        }
        real += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        simulated += engine::Time::time - begin;
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = real > 0 ? simulated / real : 0;
    state.counters["times_real_time_cpu"] = cpu > 0 ? simulated / cpu : 0;
    // Average cost of one simulated 1/60 s frame, by the wall clock.
    state.counters["frame_us"] = simulated > 0 ? real / (simulated * 60) * 1e6 : 0;
}
BENCHMARK(LevelHeadless)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
