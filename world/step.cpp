#include "step_internal.hpp"

#include <algorithm>

namespace tessolin {

namespace detail {

namespace {

constexpr float solidCoefficient = 0.1f;      // every element but air
constexpr float airCoefficient = 0.025f;      // an air cell, until its first air neighbour
constexpr float airNeighbourCoefficient = 0.0125f;  // from the first air neighbour on

}  // namespace

PositionList neighbourList(const World& world, std::int32_t x, std::int32_t y) {
    // The order binds: conduction sums in it and movement draws by index.
    static constexpr std::array<Position, 8> offsets{{
        {-1, -1}, {0, -1}, {1, -1},  // row above
        {-1, 0},  {1, 0},            // same row
        {-1, 1},  {0, 1},  {1, 1},   // row below
    }};
    PositionList result;
    for (const Position& d : offsets) {
        const Position p{x + d.x, y + d.y};
        if (p.x >= 0 && p.x < world.width && p.y >= 0 && p.y < world.height) result.push(p);
    }
    return result;
}

float conductedTemperature(const World& world, const Cell& visited, const PositionList& around) {
    const float t = visited.temperature;
    float coefficient = isAir(visited) ? airCoefficient : solidCoefficient;
    float sum = 0.0f;
    for (const Position& p : around) {
        const Cell& neighbour = cellAt(world.cells, p);
        // Sticky: the first air neighbour sets it for the rest of the list.
        if (isAir(neighbour)) coefficient = airNeighbourCoefficient;
        sum += (neighbour.temperature - t) * coefficient;
    }
    return clampTemperature(t + sum);
}

namespace {

// One visit of a position whose slot in nextCells still holds its snapshot
// content. Returns where that content stands afterwards.
Position visit(World& world, Position at) {
    const Cell& visited = cellAt(world.cells, at);  // the snapshot is read-only all step
    const PositionList around = neighbourList(world, at.x, at.y);
    cellAt(world.nextCells, at).temperature = conductedTemperature(world, visited, around);
    if (isAir(visited)) return at;  // air neither moves nor changes phase
    const Position end = moveByState(world, at, visited, around);
    applyPhaseChange(visited, cellAt(world.nextCells, end));
    return end;
}

}  // namespace

}  // namespace detail

// One step. Its ordering rules:
// - nextCells starts as a copy of cells; cells then stays the untouched
//   snapshot that every decision reads, and every write goes to nextCells.
// - Positions are visited column by column from the left, each column from
//   the top row down. A visit conducts heat into its own slot, then (unless
//   the snapshot content is air) moves the content by its state, then applies
//   its element's phase rule, judged on the start-of-step temperature, at the
//   position where it ended.
// - A position that a mover entered during this step is not visited again in
//   it: the mover keeps the temperature conducted at its own visit, moves at
//   most once and changes phase only by its own rule, and no random draws are
//   made for the skipped visit. The content it displaced stands at the mover's
//   former position with its start-of-step temperature until the next step.
// - At the end, nextCells is copied back into cells, so both grids are equal.
void World::update() {
    nextCells = cells;
    const std::size_t rows = static_cast<std::size_t>(std::max(height, 0));
    const std::size_t area = static_cast<std::size_t>(std::max(width, 0)) * rows;
    if (enteredThisStep.size() < area) enteredThisStep.resize(area);
    std::fill_n(enteredThisStep.begin(), area, std::uint8_t{0});
    const auto slot = [rows](Position p) {
        return static_cast<std::size_t>(p.x) * rows + static_cast<std::size_t>(p.y);
    };

    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            const Position at{x, y};
            if (enteredThisStep[slot(at)] != 0) continue;
            const Position end = detail::visit(*this, at);
            if (end != at) enteredThisStep[slot(end)] = 1;
        }
    }

    cells = nextCells;
}

}  // namespace tessolin
