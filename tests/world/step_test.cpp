/*
 * Tests a whole World::update, from single cells with hand-worked results up to random worlds. The
 * early tests build small scenes with walls, so that a mover has known candidates, and advance a
 * copy of the world's engine by the draws they expect; equal engines afterwards prove that the
 * step drew no more and no less. The invariant tests then check what must hold after any step of a
 * seeded random world. Finally referenceStep, a slow and literal version of the rules, runs beside
 * the real step and must match it in cells and engine state.
 */
#include "step_test_support.hpp"
#include "world/step_internal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace steptest;

// --- Heat conduction -------------------------------------------------------

struct ConductionCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    Position centre;
    const char* type;
    const char* state;
    float temperature;
    float firstNeighbour;      // temperature of the first neighbour in list order
    float neighbourStep;       // added for each later neighbour
    // The place in the list matters, not just the number of air cells: an air neighbour lowers the
    // weight for itself and for those after it. Among eight neighbours at 0, rock at 100 ends at
    // 90 with air at index 0, but at 28.75 with air at index 7.
    std::vector<std::size_t> airAt;  // list indices of the neighbours that are air; the rest are rock
    float byHand;              // the value worked out by hand; NaN where there is none
};

class Conduction : public ::testing::TestWithParam<ConductionCase> {};

TEST_P(Conduction, StoresTheSumInNeighbourOrder) {
    const ConductionCase& c = GetParam();
    World world;
    const std::vector<Position> around = world.neighbours(c.centre.x, c.centre.y);
    for (std::size_t i = 0; i < around.size(); ++i) {
        const bool air = std::find(c.airAt.begin(), c.airAt.end(), i) != c.airAt.end();
        // Uneven values make the float sum depend on its order: with -12.9 and a step of 13.7, the
        // eighth neighbour stands at about 83.
        const float t = c.firstNeighbour + static_cast<float>(i) * c.neighbourStep;
        place(world, around[i], air ? "air" : "rock", air ? "special" : "solid", t);
    }
    place(world, c.centre, c.type, c.state, c.temperature);
    // Must be worked out before the update, which overwrites the temperatures it is summed from.
    const float expected = expectedConduction(world, c.centre);

    world.update();

    EXPECT_EQ(at(world.cells, c.centre).temperature, expected);
    // The hand value checks the helper itself; otherwise the helper and the step could share a
    // mistake and still agree.
    if (!std::isnan(c.byHand)) {
        EXPECT_EQ(expected, c.byHand);
    }
}

// NaN can stand for "no value" because it is not a temperature any case would expect; it has to be
// tested with isnan, as it compares unequal even to itself.
constexpr float none = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Step, Conduction,
    ::testing::Values(
        // 100 + 8 * (0 - 100) * 0.1
        ConductionCase{"RockAmongRock", {10, 10}, "rock", "solid", 100.0f, 0.0f, 0.0f, {}, 20.0f},
        // the first neighbour is air: all eight weigh 0.0125
        ConductionCase{"RockFirstNeighbourAir", {10, 10}, "rock", "solid", 100.0f, 0.0f, 0.0f, {0}, 90.0f},
        // 100 + 7 * (0 - 100) * 0.1 + (0 - 100) * 0.0125
        ConductionCase{"RockLastNeighbourAir", {10, 10}, "rock", "solid", 100.0f, 0.0f, 0.0f, {7}, 28.75f},
        ConductionCase{"RockInCorner", {0, 0}, "rock", "solid", 100.0f, 0.0f, 0.0f, {}, 70.0f},
        ConductionCase{"RockOnTopEdge", {25, 0}, "rock", "solid", 100.0f, 0.0f, 0.0f, {}, 50.0f},
        ConductionCase{"RockInBottomRightCorner", {49, 49}, "rock", "solid", 100.0f, 0.0f, 0.0f, {2}, 78.75f},
        // 0.025 throughout
        ConductionCase{"AirWithoutAirNeighbour", {10, 10}, "air", "special", 100.0f, 0.0f, 0.0f, {}, 80.0f},
        // three neighbours at 0.025, then five at 0.0125 from the fourth on
        ConductionCase{"AirWithFourthNeighbourAir", {10, 10}, "air", "special", 100.0f, 0.0f, 0.0f, {3}, 86.25f},
        ConductionCase{"UnknownElementWeighsLikeRock", {10, 10}, "metal", "solid", 100.0f, 0.0f, 0.0f, {}, 20.0f},
        ConductionCase{"NonAirWithStateOfAirWeighsLikeRock", {10, 10}, "dust", "special", 100.0f, 0.0f, 0.0f, {}, 20.0f},
        ConductionCase{"UnevenTemperatures", {30, 40}, "rock", "solid", 37.3f, -12.9f, 13.7f, {5}, none},
        ConductionCase{"UnevenAirOnRightEdge", {49, 20}, "air", "special", 1234.5f, 3.3f, 101.1f, {2, 4}, none}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The last case lies one float above the lower limit and must come back unchanged, so the clamp
// may not round values inside the range. "metal" is used because no phase rule knows it, and its
// solid state keeps it from drawing or moving.
TEST(Step, ClampsTheConductedValue) {
    // A lone cell has no neighbours, so its conducted value is its own.
    const std::array<std::pair<float, float>, 5> cases{{
        {-300.0f, -273.0f},
        {6000.0f, 5000.0f},
        {-273.0f, -273.0f},
        {5000.0f, 5000.0f},
        {std::nextafter(-273.0f, 0.0f), std::nextafter(-273.0f, 0.0f)},
    }};
    for (const auto& [conducted, stored] : cases) {
        World world;
        resize(world, 1, 1);
        place(world, {0, 0}, "metal", "solid", conducted);
        world.update();
        EXPECT_EQ(world.cells[0][0].temperature, stored) << conducted;
    }
}

TEST(Step, EmptyGridOnlyCopies) {
    // Either dimension at zero leaves no cell to visit, so each is tried alone as well as both
    // together.
    for (const auto& [width, height] : {std::pair{0, 50}, std::pair{50, 0}, std::pair{0, 0}}) {
        World world;
        world.rng.seed(5);
        // Sand at 2000 would melt if it were visited, and the rock placed in nextCells below must
        // vanish if the copy is made. Together they tell a pure copy from both a real step and an
        // early return.
        place(world, {3, 3}, "sand", "powder", 2000.0f);
        at(world.nextCells, {7, 7}) = Cell{-5.0f, "rock", "solid"};
        // Only the dimensions shrink; the grids keep their storage, so there is still content to
        // compare.
        world.width = width;
        world.height = height;
        const Grid before = world.cells;
        std::mt19937 untouched = world.rng;

        world.update();

        EXPECT_EQ(gridDifference(world.cells, before), "") << width << "x" << height;
        EXPECT_EQ(gridDifference(world.nextCells, before), "") << width << "x" << height;
        EXPECT_TRUE(world.rng == untouched) << width << "x" << height;
    }
}

TEST(Step, HotPathNeighbourWalkMatchesWorldNeighbours) {
    // Narrow worlds drop neighbours on opposite sides at once, and 1 x 1 must give an empty walk.
    for (const auto& [width, height] :
         {std::pair{50, 50}, std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 2}}) {
        World world;
        resize(world, width, height);
        for (std::int32_t x = 0; x < width; ++x) {
            for (std::int32_t y = 0; y < height; ++y) {
                std::vector<Position> walked;
                tessolin::detail::forEachNeighbour(width, height, {x, y},
                                                   [&walked](Position p) { walked.push_back(p); });
                // Order counts as much as membership: conduction sums in this order, and a random
                // draw is an index into a list built from it.
                EXPECT_EQ(walked, world.neighbours(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

// --- A position entered during the step is not visited again ----------------

struct FallingMover {
    // Also names the test, so a type with a space, such as "molten glass", cannot be used here as
    // it stands.
    const char* type;
    const char* state;
    float temperature;
};

class StraightDownFall : public ::testing::TestWithParam<FallingMover> {};

TEST_P(StraightDownFall, MoverKeepsItsOwnConductedTemperature) {
    const FallingMover& m = GetParam();
    World world;
    world.rng.seed(1234);
    place(world, {10, 10}, m.type, m.state, m.temperature);
    // With rock at both lower corners, the air straight below is the only candidate. That cell
    // comes right after the mover in the scan, which runs down each column, so a step that visited
    // it again would be caught at once.
    place(world, {9, 11}, "rock", "solid");
    place(world, {11, 11}, "rock", "solid");
    const float ownConducted = expectedConduction(world, {10, 10});
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);  // the one-entry fall; nothing draws at the skipped visit

    world.update();

    // A second visit would store the temperature conducted for the air that was there, or let the
    // mover fall another row.
    EXPECT_EQ(cellDifference(at(world.cells, {10, 11}), Cell{ownConducted, m.type, m.state}), "");
    // The air it replaced stands where the mover was, at its start temperature.
    EXPECT_EQ(cellDifference(at(world.cells, {10, 10}), Cell{}), "");
    EXPECT_TRUE(world.rng == expectedRng);
}

INSTANTIATE_TEST_SUITE_P(Step, StraightDownFall,
                         ::testing::Values(FallingMover{"sand", "powder", 1000.0f},
                                           // would set to rock at the conducted temperature of the air
                                           FallingMover{"lava", "liquid", 1100.0f}),
                         [](const auto& tested) { return std::string(tested.param.type); });

struct SinkingCase {
    const char* name;
    float water;  // start temperature of the water the sand sinks into
    const char* becomes;
    const char* becomesState;
};

class SandSinkingIntoWater : public ::testing::TestWithParam<SinkingCase> {};

TEST_P(SandSinkingIntoWater, StaysSandMovesOneRowAndWaterChangesNextStep) {
    const SinkingCase& c = GetParam();
    World world;
    world.rng.seed(99);
    place(world, {10, 10}, "sand", "powder");
    place(world, {10, 11}, "water", "liquid", c.water);
    // The sand can only sink straight down; the water could only fall further.
    for (const Position p : {Position{9, 11}, Position{11, 11}, Position{9, 12}, Position{11, 12}})
        place(world, p, "rock", "solid");
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);

    world.update();

    EXPECT_EQ(at(world.cells, {10, 11}).type, "sand");
    EXPECT_EQ(at(world.cells, {10, 11}).state, "powder");
    // The displaced water lands on a position already visited, so it keeps its start temperature
    // and phase for this step, even at 150 or -20.
    EXPECT_EQ(cellDifference(at(world.cells, {10, 10}), Cell{c.water, "water", "liquid"}), "");
    // Sand would be here if it had been visited a second time after sinking.
    EXPECT_EQ(at(world.cells, {10, 12}).type, "air");
    EXPECT_TRUE(world.rng == expectedRng);

    // Next step the water, walled in below, draws its sideways move first and
    // changes phase where it lands.
    const std::array<Position, 2> side{{{9, 10}, {11, 10}}};
    // The copied engine continues from the same state, so its next draw is the water's choice
    // between the two sides. The sand, further down the column, draws after that; those later
    // draws are not mirrored, which is why the engines are not compared again.
    const Position landed = side[expectedIndex(expectedRng, 2)];
    world.update();

    EXPECT_EQ(at(world.cells, landed).type, c.becomes);
    EXPECT_EQ(at(world.cells, landed).state, c.becomesState);
    EXPECT_EQ(at(world.cells, {10, 10}).type, "air");
    EXPECT_EQ(count(world.cells, "water"), 0u);
    EXPECT_EQ(count(world.cells, "sand"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Step, SandSinkingIntoWater,
                         ::testing::Values(SinkingCase{"Boiling", 150.0f, "steam", "gas"},
                                           SinkingCase{"Freezing", -20.0f, "ice", "solid"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Water at 150 falls into steam and boils there, so the position it entered
// shows "gas" in both grids, as it did at the start of the step. Sand to the
// right then draws that position; it must be refused, or the boiled water
// would be overwritten and the steam it displaced would stand twice.
TEST(Step, PositionEnteredByAMoverIsNotTakenAgainAfterItsPhaseChange) {
    World world;
    world.rng.seed(5);
    place(world, {10, 10}, "water", "liquid", 150.0f);
    place(world, {10, 11}, "steam", "gas", 120.0f);
    place(world, {11, 10}, "sand", "powder");
    // Walls so that each mover has one candidate: the steam below the water.
    for (const Position p : {Position{9, 10}, Position{9, 11}, Position{11, 11}, Position{12, 11},
                             Position{10, 12}, Position{9, 12}, Position{11, 12}})
        place(world, p, "rock", "solid");
    // Two draws are expected although only one mover gets away: a target is drawn first and tested
    // afterwards, so a refusal still uses up a draw.
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);  // the water's fall
    expectedIndex(expectedRng, 1);  // the sand's fall, drawn and refused

    world.update();

    // The water was judged by its start temperature of 150, so it boils in the step in which it
    // falls, and its new type is written where it landed.
    EXPECT_EQ(at(world.cells, {10, 11}).type, "steam") << "the boiled water";
    EXPECT_GT(at(world.cells, {10, 11}).temperature, 130.0f) << "it is the water, not the old steam";
    EXPECT_EQ(cellDifference(at(world.cells, {10, 10}), Cell{120.0f, "steam", "gas"}), "");
    EXPECT_EQ(at(world.cells, {11, 10}).type, "sand");
    EXPECT_EQ(count(world.cells, "steam"), 2u);
    EXPECT_EQ(count(world.cells, "sand"), 1u);
    EXPECT_TRUE(world.rng == expectedRng);
}

// --- Seeded random worlds ----------------------------------------------------

// Every element in its usual state, unknown names, and more air.
constexpr std::array<std::pair<const char*, const char*>, 14> kinds{{
    {"air", "special"},   {"air", "special"},  {"air", "special"},  {"sand", "powder"},
    {"rock", "solid"},    {"water", "liquid"}, {"ice", "solid"},    {"steam", "gas"},
    {"lava", "liquid"},   {"molten glass", "liquid"}, {"glass", "solid"},
    {"metal", "solid"},   {"slime", "sticky"}, {"dust", "special"},
}};

// Values near which the random scenes place cells, so that the rules are met on both sides; 5000
// adds the upper clamp.
constexpr std::array<float, 7> thresholds{0.0f, 100.0f, 1000.0f, 1200.0f, 1500.0f, 1700.0f, 5000.0f};

World randomWorld(std::uint32_t seed) {
    World world;
    world.rng.seed(seed);
    // The scene has an engine of its own, so building it uses up nothing from world.rng, which
    // enters the first step freshly seeded.
    std::mt19937 scene(seed ^ 0x9e3779b9u);
    std::uniform_real_distribution<float> anywhere(-273.0f, 5000.0f);
    std::uniform_real_distribution<float> mild(-40.0f, 140.0f);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f);
    for (auto& column : world.cells) {
        for (Cell& cell : column) {
            const auto& [type, state] = kinds[scene() % kinds.size()];
            float t = 0.0f;
            // Four kinds of temperature in equal shares: the full range, the mild range where
            // water changes, within 3 degrees of a threshold, and exactly on a limit.
            switch (scene() % 4) {
                case 0: t = anywhere(scene); break;
                case 1: t = mild(scene); break;
                case 2: t = thresholds[scene() % thresholds.size()] + offset(scene); break;
                default: t = (scene() % 2 == 0) ? -273.0f : 5000.0f; break;
            }
            // An offset can carry 5000 to 5002, so the value is clamped to start inside the range
            // the invariants demand.
            cell = Cell{tessolin::clampTemperature(t), type, state};
        }
    }
    return world;
}

std::size_t nonAir(const Grid& grid) {
    std::size_t n = 0;
    for (const auto& column : grid)
        for (const Cell& cell : column) n += cell.type != "air" ? 1u : 0u;
    return n;
}

// Sand that the coming step must melt. The comparison is strict, as in the rule: sand at exactly
// 1700 stays sand.
std::size_t meltingSand(const Grid& grid) {
    std::size_t n = 0;
    for (const auto& column : grid)
        for (const Cell& cell : column) n += (cell.type == "sand" && cell.temperature > 1700.0f) ? 1u : 0u;
    return n;
}

TEST(StepInvariants, HoldOverSeededRandomWorlds) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        World world = randomWorld(seed);
        const std::size_t matter = nonAir(world.cells);
        for (int step = 0; step < 25; ++step) {
            const std::size_t sandBefore = count(world.cells, "sand");
            // Counted before the update, because the start temperatures decide what melts and the
            // step replaces them.
            const std::size_t melting = meltingSand(world.cells);
            world.update();
            for (const auto& column : world.cells)
                for (const Cell& cell : column)
                    ASSERT_TRUE(cell.temperature >= -273.0f && cell.temperature <= 5000.0f)
                        << "seed " << seed << " step " << step << ": " << cell.temperature;
            // Moves exchange two cells and no phase rule makes or consumes air, so the number of
            // other cells is constant.
            ASSERT_EQ(nonAir(world.cells), matter) << "seed " << seed << " step " << step;
            // Nothing becomes sand, and sand leaves only by melting.
            ASSERT_EQ(count(world.cells, "sand"), sandBefore - melting) << "seed " << seed << " step " << step;
            ASSERT_EQ(gridDifference(world.nextCells, world.cells), "");
        }
    }
}

TEST(StepInvariants, WhatNextCellsHeldBeforeTheStepDoesNotMatter) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        World clean = randomWorld(seed);
        World scribbled = clean;
        // A separate engine makes the noise, so both worlds still hold the same generator state
        // when they step.
        std::mt19937 noise(seed);
        for (auto& column : scribbled.nextCells) {
            for (Cell& cell : column) {
                if (noise() % 3 == 0) cell = Cell{static_cast<float>(noise() % 900), "lava", "liquid"};
                // A draw of its own, so some cells get a state that does not belong to their type.
                // A step that tested targets against stale contents would then move differently.
                if (noise() % 5 == 0) cell.state = "gas";
            }
        }
        clean.update();
        scribbled.update();
        ASSERT_EQ(gridDifference(clean.cells, scribbled.cells), "") << "seed " << seed;
        ASSERT_EQ(gridDifference(scribbled.nextCells, scribbled.cells), "") << "seed " << seed;
    }
}

TEST(StepInvariants, SameSeedAndGridGiveTheSameSteps) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        World first = randomWorld(seed);
        // Copying takes the engine along with the grid, so both worlds begin from the same random
        // state.
        World second = first;
        World otherSeed = first;
        otherSeed.rng.seed(seed + 1000);
        for (int step = 0; step < 20; ++step) {
            first.update();
            second.update();
            otherSeed.update();
            ASSERT_EQ(gridDifference(first.cells, second.cells), "") << "seed " << seed << " step " << step;
        }
        // The engine does decide: another seed leads elsewhere.
        EXPECT_NE(gridDifference(first.cells, otherSeed.cells), "") << "seed " << seed;
    }
}

// --- The step against a plain reading of its rules ---------------------------

void referencePhaseChange(const Cell& self, Cell& slot) {
    const float t = self.temperature;
    const std::string& e = self.type;
    const auto become = [&slot](const char* type, const char* state) {
        slot.type = type;
        slot.state = state;
    };
    if (e == "sand") {
        if (t > 1700.0f) become("molten glass", "liquid");
    } else if (e == "rock") {
        if (t >= 1200.0f) become("lava", "liquid");
    } else if (e == "water") {
        if (t <= 0.0f) become("ice", "solid");
        else if (t >= 100.0f) become("steam", "gas");
    } else if (e == "ice") {
        if (t > 0.0f) become("water", "liquid");
    } else if (e == "steam") {
        if (t < 100.0f) become("water", "liquid");
    } else if (e == "lava") {
        if (t < 1000.0f) become("rock", "solid");
    } else if (e == "molten glass") {
        if (t < 1500.0f) become("glass", "solid");
    } else if (e == "glass") {
        if (t > 1200.0f) become("molten glass", "liquid");
    }
}

// The step as its rules read, with World::neighbours, whole-cell copies,
// growable lists and an explicit moved flag: the oracle for the lean step.
void referenceStep(World& w) {
    // Reads go to the snapshot and writes to next, so the result for one cell does not feed into
    // the conduction of the next. w.cells itself stays untouched until the end, because
    // expectedConduction and neighbours work on w.
    const Grid snapshot = w.cells;
    w.nextCells = snapshot;
    Grid& next = w.nextCells;
    std::vector<std::vector<bool>> entered(snapshot.size(),
                                           std::vector<bool>(static_cast<std::size_t>(w.height)));
    // A target must pass in both grids. Water that froze earlier in this step is still liquid in
    // the snapshot but solid in next, so sand may not sink into it.
    const auto both = [&](Position t, const auto& test) {
        return !entered[static_cast<std::size_t>(t.x)][static_cast<std::size_t>(t.y)] &&
               test(at(snapshot, t)) && test(at(next, t));
    };
    const auto air = [](const Cell& c) { return c.type == "air"; };
    const auto liquid = [](const Cell& c) { return c.state == "liquid"; };
    const auto gas = [](const Cell& c) { return c.state == "gas"; };
    const auto draw = [&w](const std::vector<Position>& list) {
        return list[expectedIndex(w.rng, static_cast<std::uint32_t>(list.size()))];
    };

    for (std::int32_t x = 0; x < w.width; ++x) {
        for (std::int32_t y = 0; y < w.height; ++y) {
            const Position here{x, y};
            if (entered[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]) continue;
            const Cell self = at(snapshot, here);
            // Stored before any move, so that the temperature travels with the cell.
            at(next, here).temperature = expectedConduction(w, here);
            // Air conducts but takes no part in drawing, moving or changing phase.
            if (self.type == "air") continue;

            std::vector<Position> below, above, side;
            // Candidates are chosen from the snapshot alone, in neighbour order. Larger y is
            // lower. A candidate may still be refused after the draw, when both grids are tested.
            for (const Position& p : w.neighbours(x, y)) {
                const Cell& c = at(snapshot, p);
                if (p.y > y && (air(c) || gas(c) || liquid(c))) below.push_back(p);
                if (p.y < y && air(c)) above.push_back(p);
                if (p.y == y && air(c)) side.push_back(p);
            }
            Position end = here;
            const auto move = [&](Position t) {
                w.moveCell(x, y, t.x, t.y);
                end = t;
            };
            bool moved = false;
            // Solids skip all three moves and so draw nothing, but they still reach the phase
            // change.
            bool finished = self.state == "solid";
            // Gas is excluded before the draw, not after it; drawing for it would shift all later
            // random choices.
            if (!finished && !below.empty() && self.state != "gas") {
                const Position t = draw(below);
                const bool powder = self.state == "powder";
                // Anything that gets here may enter air, powder also sinks into liquid and gas,
                // and liquid into gas. Water that draws other water is refused, stays unmoved and
                // can still draw a sideways move.
                if (both(t, air) || (both(t, liquid) && powder) ||
                    (both(t, gas) && (powder || self.state == "liquid"))) {
                    move(t);
                    moved = true;
                }
            }
            if (!finished && !side.empty() && (self.state == "liquid" || self.state == "gas") && !moved) {
                const Position t = draw(side);
                if (both(t, air)) move(t);
                // Set even when the move was refused, so gas with air beside it does not rise in
                // the same step. It rises only when no side candidate exists.
                finished = true;
            }
            if (!finished && !above.empty() && self.state == "gas") {
                const Position t = draw(above);
                if (both(t, air)) move(t);
            }
            // Only the position entered is marked. The mover's old place has already been visited
            // and needs no mark.
            if (end != here) entered[static_cast<std::size_t>(end.x)][static_cast<std::size_t>(end.y)] = true;
            // Judged by the cell as it started the step, applied where it stands now.
            referencePhaseChange(self, at(next, end));
        }
    }
    w.cells = next;
}

TEST(StepReference, MatchesAPlainReadingOfTheRulesBitForBit) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        World lean = randomWorld(seed);
        World plain = lean;
        for (int step = 0; step < 15; ++step) {
            lean.update();
            referenceStep(plain);
            ASSERT_EQ(gridDifference(lean.cells, plain.cells), "") << "seed " << seed << " step " << step;
            // Comparing engines catches a surplus or missing draw in the step where it happens,
            // even if the grids still agree. Stopping there matters, since later steps would
            // differ for that reason alone.
            ASSERT_TRUE(lean.rng == plain.rng) << "seed " << seed << " step " << step;
        }
    }
}

}  // namespace
