// The simulation's own costs, with no graphics: one step on each named scene,
// in units of one whole-grid copy measured in the same process, and the brush.
//
// update/<scene> starts every iteration from the scene as built, so a scene
// does not drift while it is measured; update_running/<scene> steps on as the
// program does. Time is the timed work alone (manual time); the CPU column
// also holds the untimed copy back into the world and is not the figure to
// read.

#include "bench/scenes.hpp"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using tessolin::Grid;
using tessolin::World;
using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double cellCount(const World& world) {
    return static_cast<double>(world.width) * static_cast<double>(world.height);
}

// One whole-grid copy, `Grid copy = world.cells`, as it runs on its own once
// warm: allocation, copy and release. Measured again before each step
// benchmark, so the ratio compares figures taken moments apart.
double warmCopySeconds(const World& world) {
    constexpr int warmUp = 100;
    constexpr int timed = 400;
    const auto copyOnce = [&world] {
        Grid copy = world.cells;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < warmUp; ++i) copyOnce();
    const auto start = Clock::now();
    for (int i = 0; i < timed; ++i) copyOnce();
    return secondsBetween(start, Clock::now()) / timed;
}

// Times world.update() alone in every iteration, after `prepare` (untimed).
// x_copy is the step's time in whole-grid copies of the same world.
template <typename Prepare>
void measureSteps(benchmark::State& state, World& world, Prepare prepare) {
    const double copySeconds = warmCopySeconds(world);
    double stepSeconds = 0.0;
    for (auto _ : state) {
        prepare();
        const auto start = Clock::now();
        world.update();
        benchmark::ClobberMemory();
        const double seconds = secondsBetween(start, Clock::now());
        stepSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["ns_per_cell"] = stepSeconds / steps / cellCount(world) * 1e9;
    state.counters["copy_us"] = copySeconds * 1e6;
    state.counters["x_copy"] = stepSeconds / steps / copySeconds;
}

// One step from the scene as built: the scene is copied back before each.
void updateScene(benchmark::State& state, World (*make)()) {
    const World scene = make();
    World world = scene;
    measureSteps(state, world, [&] { world = scene; });
}

// Steps that follow one another on the same world, as in the running
// program: the scene settles while it is measured.
void updateRunning(benchmark::State& state, World (*make)()) {
    World world = make();
    measureSteps(state, world, [] {});
}

// The same copy on its own, and the copy into an existing grid of the same
// shape (what `nextCells = cells` does: no allocation).
void copyGrid(benchmark::State& state) {
    const World world = tessolin::bench::mixedScene();
    for (auto _ : state) {
        Grid copy = world.cells;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_cell"] = benchmark::Counter(
        cellCount(world), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void assignGrid(benchmark::State& state) {
    const World world = tessolin::bench::mixedScene();
    Grid target = tessolin::bench::airScene().cells;
    for (auto _ : state) {
        target = world.cells;
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_cell"] = benchmark::Counter(
        cellCount(world), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Window pixels of brush centres whose squares do not overlap and together
// cover the grid (the last row and column of squares may be clipped), so
// every call of a batch paints fresh air.
std::vector<std::int32_t> disjointCentres(const World& world, std::int32_t brushSize) {
    const std::int32_t half = brushSize / 2;
    std::vector<std::int32_t> pixels;
    for (std::int32_t c = half; c - half < world.width; c += 2 * half + 1) {
        pixels.push_back(c * world.pitch() + world.pitch() / 2);
    }
    return pixels;
}

// Brush calls whose squares together cover a new world of air once, so every
// call paints fresh air. Time is for the whole cover; ns_per_call and
// ns_per_cell divide it by the calls and by the cells they reach.
void paintBrush(benchmark::State& state, const char* element) {
    const auto brushSize = static_cast<std::int32_t>(state.range(0));
    const World scene = tessolin::bench::airScene();
    const std::vector<std::int32_t> centres = disjointCentres(scene, brushSize);
    World world = scene;
    double seconds = 0.0;
    for (auto _ : state) {
        world = scene;
        const auto start = Clock::now();
        for (const std::int32_t x : centres) {
            for (const std::int32_t y : centres) world.paint(brushSize, x, y, element, 1.0f);
        }
        benchmark::ClobberMemory();
        const double cover = secondsBetween(start, Clock::now());
        seconds += cover;
        state.SetIterationTime(cover);
    }
    const auto covers = static_cast<double>(state.iterations());
    const auto calls = static_cast<double>(centres.size() * centres.size());
    state.counters["calls"] = calls;
    state.counters["ns_per_call"] = seconds / covers / calls * 1e9;
    state.counters["ns_per_cell"] = seconds / covers / cellCount(scene) * 1e9;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A released grid copy is larger than glibc's default trim threshold, so
    // the allocator would hand its pages back to the system after every copy
    // and fault them in again for the next one, depending on where the copy
    // landed in the heap. Keeping freed memory makes the copy cost what
    // copying costs, the same in every benchmark.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
#endif
    for (const auto& scene : tessolin::bench::scenes) {
        benchmark::RegisterBenchmark((std::string("update/") + scene.name).c_str(), updateScene,
                                     scene.make)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& scene : tessolin::bench::scenes) {
        const std::string name = scene.name;
        if (name != "mixed" && name != "painted") continue;
        benchmark::RegisterBenchmark(("update_running/" + name).c_str(), updateRunning, scene.make)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("grid_copy/new", copyGrid)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("grid_copy/assign", assignGrid)->Unit(benchmark::kMicrosecond);
    for (const char* element : {"sand", "heat"}) {
        benchmark::RegisterBenchmark((std::string("paint/") + element).c_str(), paintBrush, element)
            ->ArgName("brush")
            ->Arg(1)
            ->Arg(5)
            ->Arg(50)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
