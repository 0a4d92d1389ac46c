#pragma once

// Named, seeded worlds that the benchmarks run on. Every scene seeds the
// world's random engine, so two runs step through the same moves.

#include "world/world.hpp"

#include <array>

namespace tessolin::bench {

struct Scene {
    const char* name;
    World (*make)();
};

// A new world: air at 20 degrees everywhere.
World airScene();
// About half the cells sand, rock, water or steam at assorted temperatures
// (frozen to boiling), the rest air.
World mixedScene();
// Every cell water at 20 degrees: nothing can move.
World waterScene();
// Sand on every other row with air rows between, so every grain has air
// below it and falls.
World sandInAirScene();
// Every cell glass at 1300 degrees: every cell changes phase in every step.
World glassScene();
// What the frame-cost comparison paints by hand: a rock floor, a sand heap
// and a water pool in air.
World paintedScene();

inline constexpr std::array<Scene, 6> scenes{{
    {"air", airScene},
    {"mixed", mixedScene},
    {"water", waterScene},
    {"sand_in_air", sandInAirScene},
    {"glass_1300", glassScene},
    {"painted", paintedScene},
}};

}  // namespace tessolin::bench
