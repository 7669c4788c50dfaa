// Tween layer figures: the cost of advancing many float tweens by one frame,
// and the heap allocations of starting a tween once the pool has grown.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

constexpr int kTweens = 64000;
constexpr float kFrame = 1.0f / 60.0f;

Tweener StartFloat(SceneObject& target, float* value, float duration) {
    return Tween::Float(
        target, [value] { return *value; }, [value](float v) { *value = v; }, 1, duration);
}

// 64,000 float tweens (getter/setter) that never finish, advanced one frame
// per iteration; ns_per_tween is the figure to watch. The argument picks the
// ease: 0 OutQuad (the default), 1 Linear, 2 InOutSine.
void BM_TweenAdvanceFloat(benchmark::State& state) {
    Harness h;
    SceneObject& target = SceneObject::Create("Target");
    std::vector<float> values(kTweens, 0.0f);
    const Ease eases[] = {Ease::OutQuad, Ease::Linear, Ease::InOutSine};
    const Ease ease = eases[state.range(0)];
    for (int i = 0; i < kTweens; ++i)
        StartFloat(target, &values[i], 1e6f).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
    TweenManager& manager = TweenManager::Instance();
    manager.Advance(kFrame, kFrame);  // start-up reads every getter once
    for (auto _ : state) {
        manager.Advance(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(kTweens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Tween::KillAll();
}
BENCHMARK(BM_TweenAdvanceFloat)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Starting tweens after warm-up: each iteration starts a batch of float
// tweens with an ease, a delay-free completion callback and a small capture,
// then lets one frame complete and release them. allocs_per_start counts
// heap allocations made while starting (the goal is 0).
void BM_TweenStartAfterWarmUp(benchmark::State& state) {
    Harness h;
    SceneObject& target = SceneObject::Create("Target");
    constexpr int kBatch = 1000;
    std::vector<float> values(kBatch, 0.0f);
    int completed = 0;
    TweenManager& manager = TweenManager::Instance();
    auto batch = [&] {
        for (int i = 0; i < kBatch; ++i)
            StartFloat(target, &values[i], 0).SetEase(Ease::Linear).OnComplete([&completed] {
                ++completed;
            });
    };
    // Warm-up: grows the pool and the bookkeeping vectors to the batch size.
    batch();
    manager.Advance(kFrame, kFrame);
    int64_t startAllocations = 0;
    int64_t starts = 0;
    for (auto _ : state) {
        const int64_t before = benchsupport::AllocationCount();
        batch();
        startAllocations += benchsupport::AllocationCount() - before;
        starts += kBatch;
        manager.Advance(kFrame, kFrame);
    }
    benchmark::DoNotOptimize(completed);
    state.counters["allocs_per_start"] =
        static_cast<double>(startAllocations) / static_cast<double>(starts);
    state.counters["ns_per_start_and_complete"] = benchmark::Counter(
        static_cast<double>(kBatch),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStartAfterWarmUp)->Unit(benchmark::kMicrosecond);

}  // namespace
