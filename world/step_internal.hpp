#pragma once

// The stages of World::update, shared by the step's source files and their
// tests. Not part of the world's public interface.

#include "world.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessolin::detail {

using namespace std::string_view_literals;

// Up to three positions in fixed storage, in the order they were pushed: one
// candidate list of a visit (the row below, the row above, or the two sides),
// without touching the heap.
class PositionList {
public:
    void push(Position p) { items_[count_++] = p; }
    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Position operator[](std::uint32_t i) const { return items_[i]; }

private:
    std::array<Position, 3> items_{};
    std::uint32_t count_ = 0;
};

inline const Cell& cellAt(const Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

inline Cell& cellAt(Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

// Name tests of a cell, taken once per position at the start of a step: the
// snapshot never changes during the step, so its answers hold throughout.
namespace trait {
inline constexpr std::uint8_t air = 1;     // element "air"
inline constexpr std::uint8_t solid = 2;   // state "solid"
inline constexpr std::uint8_t liquid = 4;  // state "liquid"
inline constexpr std::uint8_t gas = 8;     // state "gas"
inline constexpr std::uint8_t powder = 16; // state "powder"
}  // namespace trait

// Names compare as string views, by length and bytes. (Against a plain C
// string the compare becomes a library call and a running step takes 13 to
// 15% longer.)
inline std::uint8_t traitsOf(const Cell& cell) {
    std::uint8_t t = cell.type == "air"sv ? trait::air : 0;
    if (cell.state == "solid"sv) t |= trait::solid;
    else if (cell.state == "liquid"sv) t |= trait::liquid;
    else if (cell.state == "gas"sv) t |= trait::gas;
    else if (cell.state == "powder"sv) t |= trait::powder;
    return t;
}

// One step in progress: the world, whose cells stay the start-of-step
// snapshot while nextCells receives every write, and one StepSlot per
// position, at x * rows + y.
struct Step {
    World& world;
    StepSlot* slots;
    std::size_t rows;

    StepSlot& slot(Position p) const {
        return slots[static_cast<std::size_t>(p.x) * rows + static_cast<std::size_t>(p.y)];
    }
    // Whether the snapshot content at p has any of `traits`.
    bool is(Position p, std::uint8_t traits) const { return (slot(p).traits & traits) != 0; }
};

// The eight positions around a cell, in the order that conduction sums in
// and movement draws by index: the row above left to right, then left and
// right, then the row below left to right.
inline constexpr std::array<Position, 8> neighbourOffsets{{
    {-1, -1}, {0, -1}, {1, -1},
    {-1, 0},  {1, 0},
    {-1, 1},  {0, 1},  {1, 1},
}};

// Calls visit(p) for each in-grid neighbour p of `at`, in neighbour order:
// the same entries as World::neighbours, without building a list.
template <class Visit>
void forEachNeighbour(std::int32_t width, std::int32_t height, Position at, Visit&& visit) {
    // Kept for speed: away from the edges all eight exist, and testing each
    // one's bounds there makes a running step 14% slower (world_bench
    // update_running/mixed and painted).
    if (at.x > 0 && at.x < width - 1 && at.y > 0 && at.y < height - 1) {
        for (const Position& d : neighbourOffsets) visit(Position{at.x + d.x, at.y + d.y});
        return;
    }
    for (const Position& d : neighbourOffsets) {
        const Position p{at.x + d.x, at.y + d.y};
        if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) visit(p);
    }
}

// The three stages of a visit of `at`. Each decides from the snapshot alone
// and writes only to nextCells.

// Heat conduction: the temperature that the visit stores at `at`.
float conductedTemperature(const Step& step, Position at);

// Movement: moves the content of nextCells at `at` by the state of the
// snapshot content of `at` and returns where it stands afterwards (`at` when
// it did not move).
Position moveByState(const Step& step, Position at);

// Phase change: applies the phase rule of the visited cell's element, judged
// on its start-of-step temperature, to `slot`, and tells whether it changed
// it. Never changes a temperature.
bool applyPhaseChange(const Cell& visited, Cell& slot);

// A uniform index in [0, n), n >= 1, by multiply-and-reject on 32-bit
// outputs of `source`: the high half of output * n, redrawing while the low
// half falls below (2^32 - n) mod n. Always consumes at least one output.
template <class Source>
std::uint32_t drawIndex(Source& source, std::uint32_t n) {
    std::uint64_t m = std::uint64_t{static_cast<std::uint32_t>(source())} * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;  // (2^32 - n) mod n
        while (low < threshold) {
            m = std::uint64_t{static_cast<std::uint32_t>(source())} * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace tessolin::detail
