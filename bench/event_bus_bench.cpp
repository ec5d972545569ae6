// The per-frame cost of the bus: one broadcast heard by a screenful of components.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/events/event_bus.h"

namespace {

struct Listener {
    long long sum = 0;
    void OnValue(int v) { sum += v; }
};

void BM_Broadcast50Handlers(benchmark::State& state) {
    engine::Bus().Reset();
    // Sized up front and never grown, so the element addresses passed to Subscribe stay valid
    // throughout the loop.
    std::vector<Listener> listeners(50);
    for (auto& l : listeners) engine::Bus().Subscribe("OnMergeFeedback", &l, &Listener::OnValue);
    int value = 0;
    for (auto _ : state) {
        engine::Bus().Broadcast("OnMergeFeedback", ++value);
        // Makes the compiler assume memory is read here, so the additions to sum cannot be merged
        // across iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().sum);
    engine::Bus().Reset();
}
BENCHMARK(BM_Broadcast50Handlers);

void BM_BroadcastNoHandlers(benchmark::State& state) {
    // Nothing subscribes after this, so the loop times a broadcast without receivers.
    engine::Bus().Reset();
    for (auto _ : state) engine::Bus().Broadcast("OnNobodyListens", 1);
}
BENCHMARK(BM_BroadcastNoHandlers);

}  // namespace
