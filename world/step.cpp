#include "step_internal.hpp"

#include <algorithm>
#include <cstddef>

namespace tessolin {

namespace detail {

namespace {

constexpr float solidCoefficient = 0.1f;            // every element but air
constexpr float airCoefficient = 0.025f;            // an air cell, until its first air neighbour
constexpr float airNeighbourCoefficient = 0.0125f;  // from the first air neighbour on

}  // namespace

// In single precision and in this order: difference, product, running sum in
// neighbour order, then T + sum, clamped.
float conductedTemperature(const Step& step, Position at) {
    const float t = step.slot(at).heat;
    float coefficient = step.is(at, trait::air) ? airCoefficient : solidCoefficient;
    float sum = 0.0f;
    forEachNeighbour(step.world.width, step.world.height, at, [&](Position p) {
        // The first air neighbour switches the coefficient for the rest of the list.
        if (step.is(p, trait::air)) coefficient = airNeighbourCoefficient;
        sum += (step.slot(p).heat - t) * coefficient;
    });
    return clampTemperature(t + sum);
}

namespace {

// One visit of `at`: conduction, then, unless the snapshot content is air,
// movement and the phase change where the content ended. Marks the slots that
// a move or a phase change rewrote, and the position a mover entered.
void visit(const Step& step, Position at) {
    World& world = step.world;
    cellAt(world.nextCells, at).temperature = conductedTemperature(step, at);
    if (step.is(at, trait::air)) return;  // air neither moves nor changes phase

    const Position end = moveByState(step, at);
    if (end != at) {
        step.slot(at).rewritten = true;
        step.slot(end).rewritten = true;
        step.slot(end).entered = true;
    }
    // The snapshot is read-only all step, so its cell serves as the visited cell.
    if (applyPhaseChange(cellAt(world.cells, at), cellAt(world.nextCells, end)))
        step.slot(end).rewritten = true;
}

// Notes, once per position, what the stages ask of the snapshot there.
void noteSnapshot(const Step& step) {
    const World& world = step.world;
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const Cell& cell = cellAt(world.cells, {x, y});
            step.slot({x, y}) = {cell.temperature, traitsOf(cell), false, false};
        }
    }
}

// Copies nextCells back into cells, cell by cell: where no move or phase
// change wrote, only the temperature can differ. Kept for speed: copying
// every cell whole makes a running step 17 to 20% slower (world_bench
// update_running/mixed and painted).
void copyBack(const Step& step) {
    World& world = step.world;
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            Cell& target = cellAt(world.cells, {x, y});
            const Cell& built = cellAt(world.nextCells, {x, y});
            if (step.slot({x, y}).rewritten) {
                target = built;
            } else {
                target.temperature = built.temperature;
            }
        }
    }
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
//   Nor does a later mover take that position.
// - At the end, nextCells is copied back into cells, so both grids are equal.
void World::update() {
    // Into a grid of the same shape the copy reuses the storage it has.
    nextCells = cells;

    const auto rows = static_cast<std::size_t>(std::max(height, 0));
    const std::size_t area = static_cast<std::size_t>(std::max(width, 0)) * rows;
    if (stepSlots.size() < area) stepSlots.resize(area);
    const detail::Step step{*this, stepSlots.data(), rows};
    detail::noteSnapshot(step);

    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            if (!step.slot({x, y}).entered) detail::visit(step, {x, y});
        }
    }

    detail::copyBack(step);
}

}  // namespace tessolin
