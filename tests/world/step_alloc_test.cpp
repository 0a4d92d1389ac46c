// Counts heap allocations made while World::update runs. The replacement
// operator new below serves the whole test program.

#include "world/world.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>

namespace {

bool counting = false;
std::size_t allocations = 0;

}  // namespace

// Kept out of line: inlined, the compiler pairs a `new` with the free() in
// here and warns about a mismatch that is none.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using tessolin::Cell;
using tessolin::World;

TEST(StepAllocation, StepsOfAMixedWorldAllocateNothing) {
    World world;  // stepped straight after construction, with no warm-up step
    world.rng.seed(31);
    constexpr std::array<std::pair<const char*, const char*>, 9> kinds{{
        {"air", "special"}, {"sand", "powder"}, {"rock", "solid"},
        {"water", "liquid"}, {"ice", "solid"}, {"steam", "gas"},
        {"lava", "liquid"}, {"molten glass", "liquid"}, {"glass", "solid"},
    }};
    constexpr std::array<float, 6> temperatures{-40.0f, 20.0f, 99.0f, 1100.0f, 1350.0f, 1800.0f};
    std::mt19937 scene(8);
    for (auto& column : world.cells) {
        for (Cell& cell : column) {
            const auto& [type, state] = kinds[scene() % kinds.size()];
            cell = Cell{temperatures[scene() % temperatures.size()], type, state};
        }
    }

    allocations = 0;
    counting = true;
    for (int step = 0; step < 20; ++step) world.update();
    counting = false;

    EXPECT_EQ(allocations, 0u);

    // The counter does see allocations: a fresh copy of the grid makes some.
    allocations = 0;
    counting = true;
    const tessolin::Grid copy = world.cells;
    counting = false;
    EXPECT_GT(allocations, 0u);
    EXPECT_EQ(copy, world.cells);
}

}  // namespace
