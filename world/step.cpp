#include "step_internal.hpp"

#include <algorithm>
#include <cstddef>

namespace tessolin {

namespace detail {

namespace {

constexpr float solidCoefficient = 0.1f;            // every element but air
constexpr float airCoefficient = 0.025f;            // an air cell, until its first air neighbour
constexpr float airNeighbourCoefficient = 0.0125f;  // from the first air neighbour on

// The temperature conducted into `at`: the start temperature T plus, over the
// in-grid neighbours in neighbour order, (Tn - T) times the coefficient in
// force, which switches for good at the first air neighbour. Single precision
// throughout: difference, product, running sum, then T + sum, clamped.
float conducted(const StepSlot* slots, std::int32_t width, std::int32_t height, Position at) {
    const auto rows = static_cast<std::size_t>(height);
    const auto slotOf = [rows](Position p) {
        return static_cast<std::size_t>(p.x) * rows + static_cast<std::size_t>(p.y);
    };
    const StepSlot& self = slots[slotOf(at)];
    const float t = self.heat;
    float coefficient = (self.traits & trait::air) != 0 ? airCoefficient : solidCoefficient;
    float sum = 0.0f;
    forEachNeighbour(width, height, at, [&](Position p) {
        const StepSlot& neighbour = slots[slotOf(p)];
        if ((neighbour.traits & trait::air) != 0) coefficient = airNeighbourCoefficient;
        sum += (neighbour.heat - t) * coefficient;
    });
    return clampTemperature(t + sum);
}

}  // namespace

void conductAll(StepSlot* slots, std::int32_t width, std::int32_t height) {
    const auto rows = static_cast<std::size_t>(height);
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            slots[static_cast<std::size_t>(x) * rows + static_cast<std::size_t>(y)].conducted =
                conducted(slots, width, height, {x, y});
        }
    }
}

namespace {

// One visit of a position whose slot in nextCells still holds its snapshot
// content. Notes in `slots` where a move or a phase change wrote.
void visit(World& world, const Snapshot& snapshot, StepSlot* slots, Position at) {
    cellAt(world.nextCells, at).temperature = snapshot.at(at).conducted;
    if (snapshot.is(at, trait::air)) return;  // air neither moves nor changes phase

    Position end = at;  // a solid stays where it is
    if (!snapshot.is(at, trait::solid)) end = moveByState(world, snapshot, at);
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
    // nextCells starts as a copy of cells. Between steps the two differ only
    // where painting changed cells, so names are compared before they are
    // copied; grids of another shape are copied whole.
    const auto shaped = [this](const Grid& grid) {
        if (grid.size() != static_cast<std::size_t>(std::max(width, 0))) return false;
        for (const auto& column : grid) {
            if (column.size() != static_cast<std::size_t>(std::max(height, 0))) return false;
        }
        return true;
    };
    const bool sameShape = shaped(cells) && shaped(nextCells);
    if (!sameShape) nextCells = cells;

    // Note what the stages ask of the snapshot once per position.
    const std::size_t rows = static_cast<std::size_t>(std::max(height, 0));
    const std::size_t area = static_cast<std::size_t>(std::max(width, 0)) * rows;
    if (stepSlots.size() < area) stepSlots.resize(area);
    const detail::Snapshot snapshot{cells, stepSlots.data(), rows};
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            const Cell& cell = detail::cellAt(cells, {x, y});
            if (sameShape) {
                Cell& next = detail::cellAt(nextCells, {x, y});
                next.temperature = cell.temperature;
                if (next.type != cell.type) next.type = cell.type;
                if (next.state != cell.state) next.state = cell.state;
            }
            stepSlots[snapshot.index({x, y})] = {cell.temperature, 0.0f, detail::traitsOf(cell), false, false};
        }
    }
    detail::conductAll(stepSlots.data(), width, height);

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
