// The benchmarks' entry point: the engine's types are registered before any
// benchmark builds a scene.
#include <benchmark/benchmark.h>

#include "engine/RegisterEngineTypes.h"
#include "framework/RegisterFrameworkTypes.h"

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    Brightloom::RegisterFrameworkTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
