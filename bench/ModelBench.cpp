// One timer event's worth of model work: advance, then both rods' readings
// with their texts, as the timer handler asks for them.
#include "model/Model.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TimerEvent(benchmark::State& state) {
    const int lower = int(state.range(0));
    ElapsedTicks = 0;
    TickStep = 1.0f;
    for (auto _ : state) {
        AdvanceTicks();
        RodReading upper = ReadRod(100, ',');
        RodReading low = ReadRod(lower, ',');
        benchmark::DoNotOptimize(upper);
        benchmark::DoNotOptimize(low);
        if (RunFinished(upper, low)) ElapsedTicks = 0;
    }
}
BENCHMARK(BM_TimerEvent)->Arg(10)->Arg(33)->Arg(100);

}  // namespace
