// Renderer figures that do not need a window: advancing a large particle
// effect by one frame, and building the triangles of a radial image fill.
#include <benchmark/benchmark.h>

#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ImageMesh.h"

using namespace engine;

namespace {

constexpr int kParticles = 20000;

// 20,000 long-lived particles under gravity, one 1/60 s step per iteration;
// ns_per_particle is the figure to watch.
void BM_ParticleSimulate(benchmark::State& state) {
    Harness h;
    SceneObject& o = SceneObject::Create("Effect");
    auto& fx = o.AddComponent<ParticleSystem>();
    fx.maxParticles = kParticles;
    fx.startLifetime = 1e6f;
    fx.gravity = 1;
    fx.Play();
    fx.Emit(kParticles);
    for (auto _ : state) {
        fx.Simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(fx.Particles().data());
    }
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(kParticles),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleSimulate)->Unit(benchmark::kMicrosecond);

// One radial fill mesh, as the renderer builds it per filled image per frame.
void BM_ImageMeshRadial360(benchmark::State& state) {
    ImageMeshInput in;
    in.type = Image::Type::Filled;
    in.fillMethod = Image::FillMethod::Radial360;
    in.fillAmount = 0.7f;
    for (auto _ : state) benchmark::DoNotOptimize(ImageMesh::Build(in));
}
BENCHMARK(BM_ImageMeshRadial360);

}  // namespace
