// Engine core figures: per-frame dispatch, routine resumes, Instantiate and
// the main-thread queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "engine/async/MainThreadQueue.h"
#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Routine.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

// Times the engine's hot paths in bulk, with setup kept ahead of each timed loop. Hook dispatch
// and routine resumes run over kBehaviours items per iteration, and each has a plain C++ baseline
// of the same size: a virtual call loop and a std::function loop. Their inverted rate counters
// come out as seconds per item, so a 20 us iteration over 10,000 items reads 2n. The Instantiate
// pair shares one 20-object template, and the queue benchmark runs its own producer threads
// against a draining main thread.
class EmptyUpdate : public Behaviour {
protected:
    void Update() override { benchmark::ClobberMemory(); }
};

// The plain baseline: virtual calls over a vector of objects.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainDerived : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};
struct PlainOther : PlainBase {
    int calls = 0;
    void Update() override { ++calls; }
};
// Two kinds built out of the compiler's sight, so the loop makes real virtual
// calls instead of a guessed direct one.
[[gnu::noinline]] std::unique_ptr<PlainBase> MakePlain(int i) {
    std::unique_ptr<PlainBase> p;
    if (i % 2)
        p = std::make_unique<PlainDerived>();
    else
        p = std::make_unique<PlainOther>();
    // The pointer escapes here, so the optimizer can't carry the concrete type on to the caller.
    benchmark::DoNotOptimize(p.get());
    return p;
}

constexpr int kBehaviours = 10000;

void BM_UpdateDispatch(benchmark::State& state) {
    Harness h;
    for (int i = 0; i < kBehaviours; ++i) SceneObject::Create("B").AddComponent<EmptyUpdate>();
    // One full step before timing keeps the first frame's work for the new components out of the
    // figure.
    h.Step();
    for (auto _ : state) Lifecycle::RunHook(Lifecycle::kUpdate);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(kBehaviours),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kBehaviours; ++i) objects.push_back(MakePlain(i));
    for (auto _ : state)
        for (auto& o : objects) o->Update();
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(kBehaviours),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// Never finishes, so the number of live routines stays at kBehaviours however many passes are
// timed.
Routine EveryFrame() {
    for (;;) co_await WaitForNextFrame{};
}

class Host : public Behaviour {};

void BM_RoutineResume(benchmark::State& state) {
    Harness h;
    auto& host = SceneObject::Create("Host").AddComponent<Host>();
    for (int i = 0; i < kBehaviours; ++i) host.StartRoutine(EveryFrame());
    // Nothing is paused inside the loop: pausing the timer costs more than a
    // hundred resumes on some machines. A frame's step is one increment.
    const int64_t before = benchsupport::AllocationCount();
    int64_t passes = 0;
    for (auto _ : state) {
        Time::frameCount++;  // every routine is due again
        RoutineScheduler::Tick();
        ++passes;
    }
    // With 100 passes the divisor is 1,000,000 resumes; the max keeps it above zero if the loop
    // never ran.
    state.counters["allocs_per_resume"] =
        static_cast<double>(benchsupport::AllocationCount() - before) /
        static_cast<double>(std::max<int64_t>(passes, 1) * kBehaviours);
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(kBehaviours),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

// The baseline for BM_RoutineResume: one indirect call per item, with no scheduling.
void BM_StdFunctionCall(benchmark::State& state) {
    std::vector<std::function<void()>> calls(kBehaviours, [] { benchmark::ClobberMemory(); });
    for (auto _ : state)
        for (auto& c : calls) c();
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(kBehaviours),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StdFunctionCall)->Unit(benchmark::kMicrosecond);

class Part : public Behaviour {
    ARVELLE_TYPE(Part, Behaviour)
public:
    float speed = 1;
    int health = 3;
    Ref<SceneObject> link;
};
// The names listed here are the keys the template's JSON uses, such as speed and link.
void Part::Describe(Fields<Part>& f) {
    ARVELLE_FIELDS(f, speed, health, link);
}

// 20 objects (a root and 19 children) with 3 components each.
Json TwentyObjectTemplate() {
    // The third component refers to C0, the name the loop below gives the first child, so the two
    // must change together.
    Json root = Json::parse(R"({"name": "Root", "components": [
        {"type": "Part"}, {"type": "Part", "speed": 2}, {"type": "Part", "link": {"ref": "C0"}} ]})");
    Json children = Json::array();
    for (int i = 0; i < 19; ++i) {
        Json child = Json::parse(
            R"({"components": [ {"type": "Part"}, {"type": "Part"}, {"type": "Part", "link": {"ref": "/"}} ]})");
        child["name"] = "C" + std::to_string(i);
        children.push_back(child);
    }
    root["children"] = children;
    return root;
}

void BM_InstantiateTemplate(benchmark::State& state) {
    // Registered before the template naming "Part" is used, and in both Instantiate benchmarks,
    // since a filter may run either one alone.
    RegisterType<Part>();
    Harness h;
    Template t(TwentyObjectTemplate(), "bench");
    for (auto _ : state) {
        SceneObject& o = Instantiate(t);
        // Destroying the copy is left out of the time, but must happen each pass or the scene
        // would grow by 20 objects per iteration.
        state.PauseTiming();
        Lifecycle::DestroyNow(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateClone(benchmark::State& state) {
    RegisterType<Part>();
    Harness h;
    Template t(TwentyObjectTemplate(), "bench");
    // The source of every clone; it stays alive through the loop, and only the copies are
    // destroyed.
    SceneObject& original = Instantiate(t);
    for (auto _ : state) {
        SceneObject& o = Instantiate(original);
        state.PauseTiming();
        Lifecycle::DestroyNow(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateClone)->Unit(benchmark::kMicrosecond);

void BM_MainThreadQueue(benchmark::State& state) {
    constexpr int kProducers = 4;
    // Must divide evenly by kProducers (here 250,000 posts each): a remainder would never be
    // posted, and the drain loop would wait forever for its target.
    constexpr int kActions = 1000000;
    Harness h;
    std::atomic<long> ran{0};
    for (auto _ : state) {
        std::atomic<bool> go{false};
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&] {
                // Producers spin until all four threads exist, so they start posting together.
                while (!go.load()) {
                }
                for (int i = 0; i < kActions / kProducers; ++i)
                    MainThreadQueue::Post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        // Taken before the producers are released, while none of this round's actions can have
        // run. The count carries over between iterations: the third starts at 2,000,000 and drains
        // until 3,000,000.
        long target = ran.load() + kActions;
        go = true;
        while (ran.load() < target) MainThreadQueue::Drain();
        // Every action has run by now, but a thread may still be returning; it must be joined
        // before the vector destroys it and go leaves scope.
        for (auto& t : producers) t.join();
    }
    state.counters["actions_per_s"] = benchmark::Counter(
        static_cast<double>(kActions), benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time, because the work is spread over several threads and the CPU time of this one wouldn't
// cover it.
BENCHMARK(BM_MainThreadQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
