// The per-frame cost of the tween runner with a busy board: a thousand objects each on the move.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace {

void BM_Frame1000Tweens(benchmark::State& state) {
    engine::Scene scene;
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < 1000; ++i) {
        auto& o = scene.CreateObject("piece");
        o.GetTransform().localPosition = {static_cast<float>(i % 40), static_cast<float>(i / 40), 0};
        transforms.push_back(&o.GetTransform());
    }
    // Back and forth forever, so every frame timed has all thousand moves running.
    for (auto* t : transforms)
        engine::tween::Move(*t, t->localPosition + engine::Vec3{1, 2, 0}, 0.5f)
            .SetLoops(-1, engine::tween::LoopType::Yoyo);
    for (auto _ : state) scene.Frame(1 / 60.);
    if (!engine::tween::IsTweening(*transforms.back())) state.SkipWithError("the moves stopped");
    benchmark::DoNotOptimize(transforms.front()->localPosition);
}
BENCHMARK(BM_Frame1000Tweens);

}  // namespace
