// The entry point of the game and start-up benchmarks: every layer's types are
// registered before a benchmark boots the Game scene.
#include <benchmark/benchmark.h>

#include "game/RegisterGameTypes.h"

int main(int argc, char** argv) {
    Arvelle::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
