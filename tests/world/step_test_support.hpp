#pragma once

// Scene building and independent reference calculations for the step's tests.

#include "world/world.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace steptest {

using tessolin::Cell;
using tessolin::Grid;
using tessolin::Position;
using tessolin::World;

inline Cell& at(Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

inline const Cell& at(const Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

inline void place(World& world, Position p, const char* type, const char* state,
                  float temperature = 20.0f) {
    at(world.cells, p) = Cell{temperature, type, state};
}

// Gives the world a grid of another size, every cell new.
inline void resize(World& world, std::int32_t width, std::int32_t height) {
    world.width = width;
    world.height = height;
    world.cells.assign(static_cast<std::size_t>(width),
                       std::vector<Cell>(static_cast<std::size_t>(height)));
    world.nextCells = world.cells;
}

// The uniform index draw, written from its definition: the high half of
// output * n, redrawn while the low half lies below (2^32 - n) mod n.
inline std::uint32_t expectedIndex(std::mt19937& engine, std::uint32_t n) {
    const std::uint64_t span = n;
    const auto threshold = static_cast<std::uint32_t>(((std::uint64_t{1} << 32) - span) % span);
    std::uint64_t m = 0;
    do {
        m = static_cast<std::uint64_t>(engine()) * span;
    } while (static_cast<std::uint32_t>(m) < threshold);
    return static_cast<std::uint32_t>(m >> 32);
}

// Heat conduction written from its definition, over World::neighbours and the
// snapshot: coefficient 0.1 (0.025 for air), switched for good to 0.0125 at
// the first air neighbour; difference, product, running sum, then T + sum.
inline float expectedConduction(const World& world, Position p) {
    const Cell& self = at(world.cells, p);
    const float t = self.temperature;
    float k = self.type == "air" ? 0.025f : 0.1f;
    float sum = 0.0f;
    for (const Position& n : world.neighbours(p.x, p.y)) {
        const Cell& other = at(world.cells, n);
        if (other.type == "air") k = 0.0125f;
        const float difference = other.temperature - t;
        const float product = difference * k;
        sum = sum + product;
    }
    const float stored = t + sum;
    return stored < -273.0f ? -273.0f : (stored > 5000.0f ? 5000.0f : stored);
}

inline std::size_t count(const Grid& grid, std::string_view type) {
    std::size_t n = 0;
    for (const auto& column : grid)
        for (const Cell& cell : column) n += cell.type == type ? 1u : 0u;
    return n;
}

// Empty when the cells hold the same texts and bit-identical temperatures;
// otherwise both cells, described.
inline std::string cellDifference(const Cell& p, const Cell& q) {
    if (std::bit_cast<std::uint32_t>(p.temperature) == std::bit_cast<std::uint32_t>(q.temperature) &&
        p.type == q.type && p.state == q.state)
        return {};
    std::ostringstream out;
    out.precision(9);
    out << p.type << "/" << p.state << " at " << p.temperature << " vs " << q.type << "/" << q.state
        << " at " << q.temperature;
    return out.str();
}

// Empty when the grids are equal cell for cell as above; otherwise the first
// difference.
inline std::string gridDifference(const Grid& a, const Grid& b) {
    if (a.size() != b.size()) return "different column counts";
    for (std::size_t x = 0; x < a.size(); ++x) {
        if (a[x].size() != b[x].size()) return "different row counts";
        for (std::size_t y = 0; y < a[x].size(); ++y) {
            const std::string difference = cellDifference(a[x][y], b[x][y]);
            if (!difference.empty())
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + difference;
        }
    }
    return {};
}

}  // namespace steptest
