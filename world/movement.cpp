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

// Fills `c`, which starts empty, in place: the lists are never copied.
void collectCandidates(const World& world, const Snapshot& snapshot, Position at, Candidates& c) {
    forEachNeighbour(world.width, world.height, at, [&](Position p) {
        if (p.y > at.y) {
            if (snapshot.is(p, trait::air | trait::gas | trait::liquid)) c.below.push(p);
        } else if (snapshot.is(p, trait::air)) {
            (p.y < at.y ? c.above : c.side).push(p);
        }
    });
}

// Every acceptance looks at the target in both grids: a position that a mover
// has entered, or that a liquid or gas has left, no longer qualifies. A
// position a mover entered is refused outright: its phase change may have
// given it the very state the snapshot shows there (water boiling to steam
// where steam stood), and taking it again would lose the first mover.
bool inBoth(const World& world, const Snapshot& snapshot, Position t, std::uint8_t traits) {
    if (!snapshot.is(t, traits) || snapshot.at(t).entered) return false;
    const Cell& now = cellAt(world.nextCells, t);
    switch (traits) {
        case trait::air: return isAir(now);
        case trait::liquid: return hasState(now, "liquid");
        case trait::gas: return hasState(now, "gas");
        default: return (traitsOf(now) & traits) != 0;
    }
}

// A powder sinks through liquids and gases, a liquid through gases.
bool fallAccepted(const World& world, const Snapshot& snapshot, Position t, std::uint8_t mover) {
    const bool powder = (mover & trait::powder) != 0;
    return inBoth(world, snapshot, t, trait::air) ||
           (powder && inBoth(world, snapshot, t, trait::liquid)) ||
           ((mover & (trait::powder | trait::liquid)) != 0 && inBoth(world, snapshot, t, trait::gas));
}

Position draw(World& world, const PositionList& list) {
    return list[drawIndex(world.rng, list.size())];
}

Position moveTo(World& world, Position from, Position to) {
    world.moveCell(from.x, from.y, to.x, to.y);
    return to;
}

}  // namespace

Position moveByState(World& world, const Snapshot& snapshot, Position at) {
    const std::uint8_t state = snapshot.at(at).traits;
    if ((state & trait::solid) != 0) return at;
    const bool gas = (state & trait::gas) != 0;
    const bool liquid = (state & trait::liquid) != 0;
    Candidates c;
    collectCandidates(world, snapshot, at, c);

    // Fall: one drawn target; a refused one is not followed by another.
    if (!gas && !c.below.empty()) {
        const Position t = draw(world, c.below);
        if (fallAccepted(world, snapshot, t, state)) return moveTo(world, at, t);
    }
    // A cell that fell ends here: it is no gas, so it would neither move
    // sideways nor rise.

    // Sideways, for liquids and gases: once tried, the stage ends.
    if ((liquid || gas) && !c.side.empty()) {
        const Position t = draw(world, c.side);
        return inBoth(world, snapshot, t, trait::air) ? moveTo(world, at, t) : at;
    }

    // Rise, for a gas with no air beside it.
    if (gas && !c.above.empty()) {
        const Position t = draw(world, c.above);
        if (inBoth(world, snapshot, t, trait::air)) return moveTo(world, at, t);
    }
    return at;
}

}  // namespace tessolin::detail
