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

Candidates candidatesAround(const Step& step, Position at) {
    Candidates c;
    forEachNeighbour(step.world.width, step.world.height, at, [&](Position p) {
        if (p.y > at.y) {
            if (step.is(p, trait::air | trait::gas | trait::liquid)) c.below.push(p);
        } else if (step.is(p, trait::air)) {
            (p.y < at.y ? c.above : c.side).push(p);
        }
    });
    return c;
}

// Every acceptance looks at the target in both grids: a position that a mover
// has entered, or that a liquid or gas has left, no longer qualifies. A
// position a mover entered is refused outright: its phase change may have
// given it the very state the snapshot shows there (water boiling to steam
// where steam stood), and taking it again would lose the first mover.
bool inBoth(const Step& step, Position t, std::uint8_t trait) {
    return !step.slot(t).entered && step.is(t, trait) &&
           (traitsOf(cellAt(step.world.nextCells, t)) & trait) != 0;
}

Position draw(World& world, const PositionList& list) {
    return list[drawIndex(world.rng, list.size())];
}

Position moveTo(World& world, Position from, Position to) {
    world.moveCell(from.x, from.y, to.x, to.y);
    return to;
}

}  // namespace

Position moveByState(const Step& step, Position at) {
    if (step.is(at, trait::solid)) return at;  // no candidates, no draws
    const bool powder = step.is(at, trait::powder);
    const bool liquid = step.is(at, trait::liquid);
    const bool gas = step.is(at, trait::gas);
    World& world = step.world;
    const Candidates c = candidatesAround(step, at);

    // Fall: one drawn target; a refused one is not followed by another. A
    // powder sinks through liquids and gases, a liquid through gases.
    if (!gas && !c.below.empty()) {
        const Position t = draw(world, c.below);
        if (inBoth(step, t, trait::air) || (powder && inBoth(step, t, trait::liquid)) ||
            ((powder || liquid) && inBoth(step, t, trait::gas)))
            return moveTo(world, at, t);
    }
    // A cell that fell ends here: it is no gas, so it would neither move
    // sideways nor rise.

    // Sideways, for liquids and gases: once tried, the stage ends.
    if ((liquid || gas) && !c.side.empty()) {
        const Position t = draw(world, c.side);
        return inBoth(step, t, trait::air) ? moveTo(world, at, t) : at;
    }

    // Rise, for a gas with no air beside it.
    if (gas && !c.above.empty()) {
        const Position t = draw(world, c.above);
        if (inBoth(step, t, trait::air)) return moveTo(world, at, t);
    }
    return at;
}

}  // namespace tessolin::detail
