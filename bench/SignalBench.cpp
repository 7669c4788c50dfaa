// Signal figures: a raise over N handlers bound to engine objects, against a
// plain loop over the same number of std::function calls, and the heap
// allocations a raise makes.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/base/Object.h"
#include "engine/base/Signal.h"

namespace {

struct Listener : engine::Object {
    int heard = 0;
    void Hear(int v) { heard += v; }
};

void SignalRaise(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Listener>> listeners;
    engine::Signal<void(int)> signal;
    for (size_t i = 0; i < n; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        signal.Connect(listeners.back().get(), &Listener::Hear);
    }
    const int64_t before = benchsupport::AllocationCount();
    for (auto _ : state) signal.Raise(1);
    state.counters["allocs_per_raise"] =
        static_cast<double>(benchsupport::AllocationCount() - before) /
        static_cast<double>(state.iterations());
    state.counters["ns_per_handler"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SignalRaise)->Arg(1)->Arg(8)->Arg(64);

// The baseline: the same member calls through std::function, no copy, no checks.
void PlainFunctionLoop(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::function<void(int)>> calls;
    for (size_t i = 0; i < n; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        Listener* l = listeners.back().get();
        calls.emplace_back([l](int v) { l->Hear(v); });
    }
    for (auto _ : state)
        for (auto& call : calls) call(1);
    benchmark::DoNotOptimize(listeners.front()->heard);
    state.counters["ns_per_handler"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainFunctionLoop)->Arg(1)->Arg(8)->Arg(64);

// An empty signal is raised every frame by hubs nobody listens to.
void SignalRaiseEmpty(benchmark::State& state) {
    engine::Signal<void(int)> signal;
    for (auto _ : state) signal.Raise(1);
}
BENCHMARK(SignalRaiseEmpty);

}  // namespace
