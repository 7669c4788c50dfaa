// Start-up to the first frame, as the program starts: the framework attached
// to the engine's start-up points, the engine booted (folders, resources,
// SDK stand-ins, the start-up hooks), the Game scene read and built, and the
// first frame stepped. Every iteration is a first launch on a fresh data and
// cache folder; the engine is shut down and reset between iterations (not
// timed), so each one reads its templates and assets anew.
//
// StartupHeadless boots headless. StartupWindow opens the window with its
// OpenGL ES context and stops once the first frame has been presented; it
// needs a display (`make bench` runs it under a virtual X server) and reports
// itself skipped without one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/runtime/Engine.h"
#include "framework/core/LoomApp.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Startup(benchmark::State& state, bool headless) {
    const fs::path root =
        fs::temp_directory_path() / ("arvelle-startup-bench-" + std::to_string(::getpid()));
    double boot = 0, frame = 0;
    for (auto _ : state) {
        fs::remove_all(root);
        engine::EngineConfig config;
        config.headless = headless;
        config.seeded = true;
        config.seed = 1;
        config.dataDir = (root / "data").string();
        config.cacheDir = (root / "cache").string();
        config.firstScene = "Game";
        config.consoleLog = false;

        const auto start = Clock::now();
        Brightloom::LoomApp::AttachToEngine();
        engine::Engine::Boot(config);
        const auto booted = Clock::now();
        engine::Engine::Frame();
        const auto end = Clock::now();

        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        boot += Ms(booted - start);
        frame += Ms(end - booted);
        engine::Engine::Shutdown();
        engine::Engine::Reset();
    }
    fs::remove_all(root);
    const double n = static_cast<double>(state.iterations());
    state.counters["boot_and_scene_ms"] = boot / n;
    state.counters["first_frame_ms"] = frame / n;
}

void StartupHeadless(benchmark::State& state) {
    Startup(state, true);
}
BENCHMARK(StartupHeadless)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void StartupWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run it under xvfb-run)");
        for (auto _ : state) {
        }
        return;
    }
    Startup(state, false);
}
BENCHMARK(StartupWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
