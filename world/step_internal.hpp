#pragma once

// The stages of World::update, shared by the step's source files and their
// tests. Not part of the world's public interface.

#include "world.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessolin::detail {

// Up to eight positions in fixed storage, in the order they were pushed: the
// candidate lists of one visit, without touching the heap.
class PositionList {
public:
    void push(Position p) { items_[count_++] = p; }
    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Position operator[](std::uint32_t i) const { return items_[i]; }
    const Position* begin() const { return items_.data(); }
    const Position* end() const { return items_.data() + count_; }

private:
    // Left uninitialised on purpose: only the first count_ entries are ever
    // read, and clearing the rest cost more than the whole list is worth.
    // Lists are filled in place and never copied.
    std::array<Position, 8> items_;
    std::uint32_t count_ = 0;
};

inline const Cell& cellAt(const Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

inline Cell& cellAt(Grid& grid, Position p) {
    return grid[static_cast<std::size_t>(p.x)][static_cast<std::size_t>(p.y)];
}

// Whether `text` is exactly the name `name` (same length, same bytes). The
// length is a constant here, so the byte compare needs no library call.
template <std::size_t N>
bool named(const std::string& text, const char (&name)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), name, N - 1) == 0;
}

inline bool isAir(const Cell& cell) { return named(cell.type, "air"); }

template <std::size_t N>
bool hasState(const Cell& cell, const char (&state)[N]) {
    return named(cell.state, state);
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

inline std::uint8_t traitsOf(const Cell& cell) {
    std::uint8_t t = isAir(cell) ? trait::air : 0;
    if (hasState(cell, "solid")) t |= trait::solid;
    else if (hasState(cell, "liquid")) t |= trait::liquid;
    else if (hasState(cell, "gas")) t |= trait::gas;
    else if (hasState(cell, "powder")) t |= trait::powder;
    return t;
}

// The start of the step as the stages read it: the cells, and per position
// the StepSlot (start temperature, name tests, conducted temperature),
// indexed x * rows + y.
struct Snapshot {
    const Grid& cells;
    const StepSlot* slots;
    std::size_t rows;

    std::size_t index(Position p) const {
        return static_cast<std::size_t>(p.x) * rows + static_cast<std::size_t>(p.y);
    }
    const StepSlot& at(Position p) const { return slots[index(p)]; }
    bool is(Position p, std::uint8_t traits) const { return (at(p).traits & traits) != 0; }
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
    if (at.x > 0 && at.x < width - 1 && at.y > 0 && at.y < height - 1) {
        for (const Position& d : neighbourOffsets) visit(Position{at.x + d.x, at.y + d.y});  // all in the grid
        return;
    }
    for (const Position& d : neighbourOffsets) {
        const Position p{at.x + d.x, at.y + d.y};
        if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) visit(p);
    }
}

// Fills in the conducted temperature of every position. Conduction reads the
// snapshot alone and writes only its own position, so every position's value
// can be worked out before the visits; each visit then stores its own.
void conductAll(StepSlot* slots, std::int32_t width, std::int32_t height);

// Moves the content of nextCells at `at` by the state of the snapshot content
// of `at` and returns where it stands afterwards (`at` when it did not move).
Position moveByState(World& world, const Snapshot& snapshot, Position at);

// Applies the phase rule of the visited cell's element, judged on its
// start-of-step temperature, to `slot`, and tells whether it changed it.
// Never changes a temperature.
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
