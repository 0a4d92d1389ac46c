/*
 * Builds the benchmarks' starting worlds, each returned by value with its step engine at the same
 * seed. Scenes given by a per-cell rule go through filled, while the painted one calls
 * World::paint at window pixels. Both routes end by copying cells into nextCells, so the two grids
 * agree before the first update.
 */
#include "bench/scenes.hpp"

#include <cstddef>
#include <cstdint>
#include <random>

namespace tessolin::bench {

namespace {

constexpr std::uint32_t stepSeed = 20240611;  // the step's random engine, in every scene

World seeded() {
    World world;
    world.rng.seed(stepSeed);
    return world;
}

template <typename Fill>
World filled(Fill fill) {
    World world = seeded();
    for (std::size_t x = 0; x < world.cells.size(); ++x) {
        for (std::size_t y = 0; y < world.cells[x].size(); ++y) world.cells[x][y] = fill(x, y);
    }
    world.nextCells = world.cells;
    return world;
}

}  // namespace

World airScene() { return seeded(); }

World mixedScene() {
    static const std::array<Cell, 4> materials{{
        {20.0f, "sand", "powder"},
        {20.0f, "rock", "solid"},
        {20.0f, "water", "liquid"},
        {20.0f, "steam", "gas"},
    }};
    static constexpr std::array<float, 8> temperatures{-40.0f, -5.0f, 20.0f, 45.0f,
                                                       99.0f, 120.0f, 400.0f, 900.0f};
    // Separate from world.rng, so laying out the cells does not advance the engine the steps draw
    // from.
    std::mt19937 layout(7);
    return filled([&](std::size_t, std::size_t) {
        // An air cell takes one draw and a filled one three, so changing the draws or the fill
        // order shifts every later cell.
        if (layout() % 2 == 0) return Cell{};
        Cell cell = materials[layout() % materials.size()];
        cell.temperature = temperatures[layout() % temperatures.size()];
        return cell;
    });
}

World waterScene() {
    return filled([](std::size_t, std::size_t) { return Cell{20.0f, "water", "liquid"}; });
}

World sandInAirScene() {
    return filled([](std::size_t, std::size_t y) {
        return y % 2 == 0 ? Cell{20.0f, "sand", "powder"} : Cell{};
    });
}

World glassScene() {
    return filled([](std::size_t, std::size_t) { return Cell{1300.0f, "glass", "solid"}; });
}

World paintedScene() {
    World world = seeded();
    // Window pixels: one cell is 11 pixels, so x = 11 * column + 5 hits the
    // middle of a cell. Brush 5 covers the cell and two on each side.
    for (std::int32_t x = 5; x < 550; x += 55) world.paint(5, x, 522, "rock", 1.0f);
    // Row 42 covers rows 40 to 44, directly on the first band's 45 to 49. The last centre is
    // column 45, so rock ends at column 47.
    for (std::int32_t x = 5; x < 550; x += 55) world.paint(5, x, 467, "rock", 1.0f);
    // Centres at rows 5 to 35 in columns 12 and 17 join into one block, columns 10 to 19, rows 3
    // to 37.
    for (std::int32_t y = 60; y < 400; y += 55) world.paint(5, 137, y, "sand", 1.0f);
    for (std::int32_t y = 60; y < 400; y += 55) world.paint(5, 192, y, "sand", 1.0f);
    for (std::int32_t y = 60; y < 400; y += 55) world.paint(5, 357, y, "water", 1.0f);
    for (std::int32_t y = 60; y < 400; y += 55) world.paint(5, 412, y, "water", 1.0f);
    world.nextCells = world.cells;
    return world;
}

}  // namespace tessolin::bench
