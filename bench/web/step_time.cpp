// The step's time per cell, for the same painted scene and the same seed,
// to run natively and as WebAssembly under node side by side:
//
//   build/web/native/bench/web/step_time
//   node --no-experimental-fetch build/web/bench/web/step_time.js
//
// A rock floor, a sand heap and a water pool, some of it hot, stepped
// 2,000 times after 50 steps of warm-up; prints the median and the fastest
// of 5 runs. On a shared machine the fastest is the steadier figure: other
// work only ever slows a run down.

#include "world/world.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace {

using tessolin::World;

World paintedWorld() {
    World world;
    world.rng.seed(7u);
    for (std::int32_t x = 5; x < 550; x += 11) world.paint(3, x, 540, "rock", 1.0f);
    for (std::int32_t x = 300; x < 500; x += 11) world.paint(9, x, 300, "sand", 1.0f);
    for (std::int32_t x = 30; x < 250; x += 11) world.paint(7, x, 480, "water", 1.0f);
    for (int i = 0; i < 30; ++i) world.paint(9, 120, 480, "heat", 5.0f);
    return world;
}

}  // namespace

int main() {
    constexpr int steps = 2000;
    std::array<double, 5> nsPerCell{};
    for (double& result : nsPerCell) {
        World world = paintedWorld();
        for (int i = 0; i < 50; ++i) world.update();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) world.update();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        result = took.count() / steps / (world.width * world.height);
    }
    std::sort(nsPerCell.begin(), nsPerCell.end());
    std::printf("step: %.1f ns per cell, fastest %.1f (5 runs of %d steps)\n", nsPerCell[2], nsPerCell[0],
                steps);
    return 0;
}
