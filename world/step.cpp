#include "step_internal.hpp"

#include <algorithm>

namespace tessolin {

namespace detail {

namespace {

constexpr float solidCoefficient = 0.1f;            // every element but air
constexpr float airCoefficient = 0.025f;            // an air cell, until its first air neighbour
constexpr float airNeighbourCoefficient = 0.0125f;  // from the first air neighbour on

// The order binds: conduction sums in it and movement draws by index.
constexpr std::array<Position, 8> neighbourOffsets{{
    {-1, -1}, {0, -1}, {1, -1},  // row above
    {-1, 0},  {1, 0},            // same row
    {-1, 1},  {0, 1},  {1, 1},   // row below
}};

}  // namespace

PositionList neighbourList(const World& world, std::int32_t x, std::int32_t y) {
    PositionList result;
    if (x > 0 && x < world.width - 1 && y > 0 && y < world.height - 1) {
        for (const Position& d : neighbourOffsets) result.push({x + d.x, y + d.y});  // all in the grid
        return result;
    }
    for (const Position& d : neighbourOffsets) {
        const Position p{x + d.x, y + d.y};
        if (p.x >= 0 && p.x < world.width && p.y >= 0 && p.y < world.height) result.push(p);
    }
    return result;
}

float conductedTemperature(const Snapshot& snapshot, Position at, const PositionList& around) {
    const StepSlot& self = snapshot.at(at);
    const float t = self.heat;
    // [0]: the coefficient before the first air neighbour of the list, [1]:
    // from it on. Picking by index keeps the loop free of a data-dependent
    // branch.
    const std::array<float, 2> coefficients{
        (self.traits & trait::air) != 0 ? airCoefficient : solidCoefficient, airNeighbourCoefficient};
    std::size_t switched = 0;
    float sum = 0.0f;
    for (const Position& p : around) {
        const StepSlot& neighbour = snapshot.at(p);
        switched |= static_cast<std::size_t>((neighbour.traits & trait::air) != 0);
        sum += (neighbour.heat - t) * coefficients[switched];
    }
    return clampTemperature(t + sum);
}

namespace {

// One visit of a position whose slot in nextCells still holds its snapshot
// content. Notes in `slots` where a move or a phase change wrote.
void visit(World& world, const Snapshot& snapshot, StepSlot* slots, Position at) {
    const PositionList around = neighbourList(world, at.x, at.y);
    cellAt(world.nextCells, at).temperature = conductedTemperature(snapshot, at, around);
    if (snapshot.is(at, trait::air)) return;  // air neither moves nor changes phase

    const Position end = moveByState(world, snapshot, at, around);
    if (end != at) {
        slots[snapshot.index(at)].rewritten = true;
        slots[snapshot.index(end)].rewritten = true;
        slots[snapshot.index(end)].entered = true;
    }
    // The snapshot is read-only all step, so its cell serves as the visited cell.
    if (applyPhaseChange(cellAt(snapshot.cells, at), cellAt(world.nextCells, end)))
        slots[snapshot.index(end)].rewritten = true;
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

    // Note what the stages ask of the snapshot once per position.
    const std::size_t rows = static_cast<std::size_t>(std::max(height, 0));
    const std::size_t area = static_cast<std::size_t>(std::max(width, 0)) * rows;
    if (stepSlots.size() < area) stepSlots.resize(area);
    const detail::Snapshot snapshot{cells, stepSlots.data(), rows};
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            const Cell& cell = detail::cellAt(cells, {x, y});
            stepSlots[snapshot.index({x, y})] = {cell.temperature, detail::traitsOf(cell), false, false};
        }
    }

    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            if (!snapshot.at({x, y}).entered) detail::visit(*this, snapshot, stepSlots.data(), {x, y});
        }
    }

    // Copy back. Only temperatures changed where no move or phase change
    // wrote, and only visited positions and their neighbours were written.
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            Cell& target = detail::cellAt(cells, {x, y});
            const Cell& built = detail::cellAt(nextCells, {x, y});
            if (snapshot.at({x, y}).rewritten) {
                target = built;
            } else {
                target.temperature = built.temperature;
            }
        }
    }
}

}  // namespace tessolin
