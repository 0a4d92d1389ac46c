#include "step_internal.hpp"

namespace tessolin::detail {

namespace {

// Candidate targets of one visit, each list in neighbour order. They come from
// the snapshot alone, whatever the visited cell's own state is.
struct Candidates {
    PositionList below;  // fall: air, a gas or a liquid in the row below
    PositionList above;  // rise: air in the row above
    PositionList side;   // sideways: air left or right
};

Candidates candidatesAround(const World& world, Position at, const PositionList& around) {
    Candidates c;
    for (const Position& p : around) {
        const Cell& cell = cellAt(world.cells, p);
        if (p.y > at.y) {
            if (isAir(cell) || hasState(cell, "gas") || hasState(cell, "liquid")) c.below.push(p);
        } else if (p.y < at.y) {
            if (isAir(cell)) c.above.push(p);
        } else if (isAir(cell)) {
            c.side.push(p);
        }
    }
    return c;
}

// Every acceptance looks at the target in both grids: a position that a mover
// has entered, or that a liquid or gas has left, no longer qualifies.
bool airInBoth(const World& world, Position t) {
    return isAir(cellAt(world.cells, t)) && isAir(cellAt(world.nextCells, t));
}

template <std::size_t N>
bool stateInBoth(const World& world, Position t, const char (&state)[N]) {
    return hasState(cellAt(world.cells, t), state) && hasState(cellAt(world.nextCells, t), state);
}

// A powder sinks through liquids and gases, a liquid through gases.
bool fallAccepted(const World& world, Position t, const Cell& mover) {
    const bool powder = hasState(mover, "powder");
    return airInBoth(world, t) || (powder && stateInBoth(world, t, "liquid")) ||
           ((powder || hasState(mover, "liquid")) && stateInBoth(world, t, "gas"));
}

Position draw(World& world, const PositionList& list) {
    return list[drawIndex(world.rng, list.size())];
}

Position moveTo(World& world, Position from, Position to) {
    world.moveCell(from.x, from.y, to.x, to.y);
    return to;
}

}  // namespace

Position moveByState(World& world, Position at, const Cell& visited, const PositionList& around) {
    if (hasState(visited, "solid")) return at;
    const bool gas = hasState(visited, "gas");
    const bool liquid = hasState(visited, "liquid");
    const Candidates c = candidatesAround(world, at, around);

    // Fall: one drawn target; a refused one is not followed by another.
    if (!gas && !c.below.empty()) {
        const Position t = draw(world, c.below);
        if (fallAccepted(world, t, visited)) return moveTo(world, at, t);
    }
    // A cell that fell ends here: it is no gas, so it would neither move
    // sideways nor rise.

    // Sideways, for liquids and gases: once tried, the stage ends.
    if ((liquid || gas) && !c.side.empty()) {
        const Position t = draw(world, c.side);
        return airInBoth(world, t) ? moveTo(world, at, t) : at;
    }

    // Rise, for a gas with no air beside it.
    if (gas && !c.above.empty()) {
        const Position t = draw(world, c.above);
        if (airInBoth(world, t)) return moveTo(world, at, t);
    }
    return at;
}

}  // namespace tessolin::detail
