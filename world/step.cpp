#include "step_internal.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tessolin {

namespace detail {

namespace {

constexpr float solidCoefficient = 0.1f;            // every element but air
constexpr float airCoefficient = 0.025f;            // an air cell, until its first air neighbour
constexpr float airNeighbourCoefficient = 0.0125f;  // from the first air neighbour on


// Heat conduction of `Lanes` positions side by side, lane l at slot first + l,
// whose k-th neighbour (in neighbour order, k < count) sits at slot
// neighbourSlot(l, k). Each lane runs the arithmetic of one position exactly:
// the difference, the product, the running sum in neighbour order, then
// T + sum, all in single precision, clamped at the end. Running lanes side by
// side only lets the processor overlap their chains of additions.
template <std::size_t Lanes, class NeighbourSlot>
void conduct(StepSlot* slots, std::size_t first, std::size_t count, NeighbourSlot neighbourSlot) {
    std::array<float, Lanes> t{};
    // [0]: the coefficient before a lane's first air neighbour, [1]: from it
    // on (the switch is sticky). Picking by index keeps the loop free of a
    // data-dependent branch.
    std::array<std::array<float, 2>, Lanes> coefficients{};
    std::array<std::size_t, Lanes> switched{};
    std::array<float, Lanes> sum{};
    // Spelled out lane by lane at compile time, so each lane's values stay in
    // registers.
    const auto eachLane = [](auto body) {
        [&body]<std::size_t... L>(std::index_sequence<L...>) {
            (body(L), ...);
        }(std::make_index_sequence<Lanes>{});
    };
    eachLane([&](std::size_t l) {
        const StepSlot& self = slots[first + l];
        t[l] = self.heat;
        coefficients[l] = {(self.traits & trait::air) != 0 ? airCoefficient : solidCoefficient,
                           airNeighbourCoefficient};
    });
    for (std::size_t k = 0; k < count; ++k) {
        eachLane([&](std::size_t l) {
            const StepSlot& neighbour = slots[neighbourSlot(l, k)];
            switched[l] |= static_cast<std::size_t>((neighbour.traits & trait::air) != 0);
            sum[l] += (neighbour.heat - t[l]) * coefficients[l][switched[l]];
        });
    }
    eachLane([&](std::size_t l) { slots[first + l].conducted = clampTemperature(t[l] + sum[l]); });
}

}  // namespace

void conductAll(StepSlot* slots, std::int32_t width, std::int32_t height) {
    const auto rows = static_cast<std::size_t>(height);
    const auto slotOf = [rows](Position p) {
        return static_cast<std::size_t>(p.x) * rows + static_cast<std::size_t>(p.y);
    };
    // A position on the edge of the grid: its in-grid neighbours, listed.
    const auto edge = [&](std::int32_t x, std::int32_t y) {
        std::array<std::size_t, 8> around{};
        std::size_t count = 0;
        forEachNeighbour(width, height, {x, y}, [&](Position p) { around[count++] = slotOf(p); });
        conduct<1>(slots, slotOf({x, y}), count, [&around](std::size_t, std::size_t k) { return around[k]; });
    };
    // Inside the grid all eight neighbours exist, at fixed slot distances.
    std::array<std::ptrdiff_t, 8> distance{};
    for (std::size_t k = 0; k < neighbourOffsets.size(); ++k)
        distance[k] = static_cast<std::ptrdiff_t>(neighbourOffsets[k].x) * static_cast<std::ptrdiff_t>(rows) +
                      neighbourOffsets[k].y;
    const auto interior = [&distance](std::size_t first) {
        return [first, &distance](std::size_t l, std::size_t k) {
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(first + l) + distance[k]);
        };
    };

    constexpr std::size_t lanes = 4;
    for (std::int32_t x = 0; x < width; ++x) {
        if (x == 0 || x == width - 1 || height < 3) {
            for (std::int32_t y = 0; y < height; ++y) edge(x, y);
            continue;
        }
        edge(x, 0);
        std::int32_t y = 1;
        for (; y + static_cast<std::int32_t>(lanes) <= height - 1; y += static_cast<std::int32_t>(lanes)) {
            const std::size_t first = slotOf({x, y});
            conduct<lanes>(slots, first, 8, interior(first));
        }
        for (; y < height - 1; ++y) {
            const std::size_t first = slotOf({x, y});
            conduct<1>(slots, first, 8, interior(first));
        }
        edge(x, height - 1);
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
