#include "step_test_support.hpp"
#include "world/step_internal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace steptest;

// --- The uniform index draw --------------------------------------------------

// Hands out fixed 32-bit outputs and counts how many were taken.
struct ScriptedSource {
    std::vector<std::uint32_t> outputs;
    std::size_t used = 0;
    std::uint32_t operator()() { return outputs.at(used++); }
};

struct DrawCase {
    std::uint32_t n;
    std::vector<std::uint32_t> outputs;
    std::uint32_t index;
    std::size_t used;
};

TEST(DrawIndex, TakesTheHighHalfAndRedrawsBelowTheThreshold) {
    const std::vector<DrawCase> cases{
        {1, {0xFFFFFFFFu}, 0, 1},   // a one-entry list still takes an output
        {8, {0xE0000000u}, 7, 1},   // threshold 0: a low half of 0 is kept
        {3, {0x55555556u}, 1, 1},   // low half 2 is below n but not below the threshold 1
        {3, {0u, 0xFFFFFFFFu}, 2, 2},  // low half 0 < threshold 1: redrawn
        // threshold (2^32 - 6) mod 6 = 4: low halves 2 and 0 are redrawn, 6 is kept
        {6, {715827883u, 0x80000000u, 0x80000001u}, 3, 3},
    };
    for (const DrawCase& c : cases) {
        ScriptedSource source{c.outputs};
        EXPECT_EQ(tessolin::detail::drawIndex(source, c.n), c.index) << "n = " << c.n;
        EXPECT_EQ(source.used, c.used) << "n = " << c.n;
    }
}

// --- One mover -----------------------------------------------------------------

struct Placed {
    Position at;
    const char* type;
    const char* state;
    float temperature = 20.0f;
};

Placed rock(std::int32_t x, std::int32_t y) { return {{x, y}, "rock", "solid"}; }
Placed water(std::int32_t x, std::int32_t y) { return {{x, y}, "water", "liquid"}; }
Placed steam(std::int32_t x, std::int32_t y) { return {{x, y}, "steam", "gas", 150.0f}; }

struct Attempt {
    std::vector<Position> candidates;  // the list drawn from, in neighbour order
    std::vector<Position> accepted;    // the candidates that would be taken
};

struct MoverCase {
    const char* name;
    Placed mover;
    std::vector<Placed> scene;  // everything else is air at 20
    // Tried in order until one is accepted. No cell visited before the mover
    // draws, so the mover's draws are the step's first.
    std::vector<Attempt> attempts;
    bool onlyDrawer = true;  // no later cell draws either, so the engine's use is exact
};

class OneMover : public ::testing::TestWithParam<MoverCase> {};

TEST_P(OneMover, GoesWhereTheDrawsSay) {
    const MoverCase& c = GetParam();
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        World world;
        for (const Placed& p : c.scene) place(world, p.at, p.type, p.state, p.temperature);
        place(world, c.mover.at, c.mover.type, c.mover.state, c.mover.temperature);
        world.rng.seed(seed);
        const Grid snapshot = world.cells;

        std::mt19937 expectedRng = world.rng;
        Position destination = c.mover.at;
        for (const Attempt& a : c.attempts) {
            const auto n = static_cast<std::uint32_t>(a.candidates.size());
            const Position t = a.candidates[expectedIndex(expectedRng, n)];
            if (std::find(a.accepted.begin(), a.accepted.end(), t) != a.accepted.end()) {
                destination = t;
                break;
            }
        }

        world.update();

        const Cell& arrived = at(world.cells, destination);
        EXPECT_EQ(arrived.type, c.mover.type) << "seed " << seed;
        EXPECT_EQ(arrived.state, c.mover.state) << "seed " << seed;
        if (destination != c.mover.at) {
            // The target's snapshot content, with its start temperature, is left behind.
            EXPECT_EQ(cellDifference(at(world.cells, c.mover.at), at(snapshot, destination)), "")
                << "seed " << seed;
        }
        if (c.onlyDrawer) {
            EXPECT_TRUE(world.rng == expectedRng) << "seed " << seed;
        }
    }
}

const std::vector<Position> belowThree{{9, 11}, {10, 11}, {11, 11}};
const std::vector<Position> aboveThree{{9, 9}, {10, 9}, {11, 9}};
const std::vector<Position> sides{{9, 10}, {11, 10}};

INSTANTIATE_TEST_SUITE_P(
    Movement, OneMover,
    ::testing::Values(
        MoverCase{"PowderAirOnAllThreeBelow", {{10, 10}, "sand", "powder"}, {}, {{belowThree, belowThree}}},
        MoverCase{"PowderAirStraightBelowOnly",
                  {{10, 10}, "sand", "powder"},
                  {rock(9, 11), rock(11, 11)},
                  {{{{10, 11}}, {{10, 11}}}}},
        MoverCase{"PowderSinksIntoWaterOnBottomRow",
                  {{10, 48}, "sand", "powder"},
                  {water(10, 49), rock(9, 47), rock(10, 47), rock(11, 47), rock(9, 48), rock(11, 48),
                   rock(9, 49), rock(11, 49)},
                  {{{{10, 49}}, {{10, 49}}}}},
        MoverCase{"PowderSinksIntoSteam",
                  {{10, 10}, "sand", "powder"},
                  {steam(10, 11), rock(9, 11), rock(11, 11)},
                  {{{{10, 11}}, {{10, 11}}}}},
        MoverCase{"PowderOnBottomRowStays", {{10, 49}, "sand", "powder"}, {}, {}},
        MoverCase{"PowderOnSolidsAndPowdersStays",
                  {{10, 48}, "sand", "powder"},
                  {rock(9, 49), {{10, 49}, "sand", "powder"}, {{11, 49}, "glass", "solid"}},
                  {}},
        MoverCase{"LiquidWithAirAllRoundFallsOnly",
                  {{10, 10}, "water", "liquid"},
                  {},
                  {{belowThree, belowThree}}},
        MoverCase{"LiquidSinksIntoSteamAndStopsThere",
                  {{10, 10}, "water", "liquid"},
                  {steam(10, 11), rock(9, 11), rock(11, 11)},
                  {{{{10, 11}}, {{10, 11}}}}},
        MoverCase{"LiquidOnLavaTriesSideways",
                  {{10, 48}, "water", "liquid"},
                  {{{10, 49}, "lava", "liquid", 1100.0f}, rock(9, 49), rock(11, 49)},
                  {{{{10, 49}}, {}}, {{{9, 48}, {11, 48}}, {{9, 48}, {11, 48}}}}},
        MoverCase{"LiquidAboveOneAirAndTwoLiquids",
                  {{10, 10}, "water", "liquid"},
                  {water(9, 11), water(10, 11), rock(8, 11), rock(8, 12), rock(9, 12), rock(10, 12),
                   rock(11, 12)},
                  {{belowThree, {{11, 11}}}, {sides, sides}},
                  false},  // the water at (10, 11) draws a sideways move after it
        MoverCase{"UnknownStateFallsIntoAirOnly",
                  {{10, 48}, "slime", "sticky"},
                  {rock(9, 49), water(11, 49)},
                  {{{{10, 49}, {11, 49}}, {{10, 49}}}},
                  false},  // the water on the bottom row draws a sideways move after it
        // air is known by its element name, not by its state
        MoverCase{"NonAirWithStateOfAirFallsIntoAir", {{10, 10}, "dust", "special"}, {}, {{belowThree, belowThree}}},
        MoverCase{"GasSpreadsSidewaysNeverFalls", {{10, 10}, "steam", "gas", 150.0f}, {}, {{sides, sides}}},
        MoverCase{"GasWithoutAirBesideRises",
                  {{10, 10}, "steam", "gas", 150.0f},
                  {rock(9, 10), rock(11, 10)},
                  {{aboveThree, aboveThree}}},
        MoverCase{"GasOnTopRowWithoutAirBesideStays",
                  {{10, 0}, "steam", "gas", 150.0f},
                  {rock(9, 0), rock(11, 0)},
                  {}},
        MoverCase{"SolidAmongAirStays", {{10, 10}, "rock", "solid"}, {}, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- Two movers and the two-grid test -------------------------------------

struct SharedTargetCase {
    const char* name;
    Placed first;   // visited first
    Placed second;  // draws the same one-entry fall target later
};

class SharedTarget : public ::testing::TestWithParam<SharedTargetCase> {};

TEST_P(SharedTarget, FirstVisitedWinsAndSecondIsRefused) {
    const SharedTargetCase& c = GetParam();
    World world;
    world.rng.seed(4321);
    for (const Placed& p : {rock(9, 11), rock(10, 11), rock(12, 11), rock(13, 11), c.first, c.second})
        place(world, p.at, p.type, p.state, p.temperature);
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);  // first falls into (11, 11)
    expectedIndex(expectedRng, 1);  // second aims there too and is refused
    Position secondEnd = c.second.at;
    if (std::string(c.second.state) == "liquid") {
        const std::vector<Position> secondSides{{11, 10}, {13, 10}};
        secondEnd = secondSides[expectedIndex(expectedRng, 2)];
    }

    world.update();

    EXPECT_EQ(at(world.cells, {11, 11}).type, c.first.type);
    EXPECT_EQ(at(world.cells, secondEnd).type, c.second.type);
    EXPECT_TRUE(world.rng == expectedRng);
}

INSTANTIATE_TEST_SUITE_P(
    Movement, SharedTarget,
    ::testing::Values(
        SharedTargetCase{"PowderThenPowder", {{10, 10}, "sand", "powder"}, {{12, 10}, "sand", "powder"}},
        // air in the snapshot but a liquid in the grid being built: no sinking
        SharedTargetCase{"LiquidThenPowder", {{10, 10}, "water", "liquid"}, {{12, 10}, "sand", "powder"}},
        SharedTargetCase{"PowderThenLiquidMovesSideways", {{10, 10}, "sand", "powder"},
                         {{12, 10}, "water", "liquid"}},
        SharedTargetCase{"LiquidThenLiquidMovesSideways", {{10, 10}, "water", "liquid"},
                         {{12, 10}, "water", "liquid"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct LeftTargetCase {
    const char* name;
    std::vector<Placed> scene;
    Position leaverFrom;
    Position leaverTo;
};

class LeftTarget : public ::testing::TestWithParam<LeftTargetCase> {};

// A liquid or gas that has moved away leaves air in the grid being built; a
// powder aiming at its snapshot position finds no liquid or gas in both grids.
TEST_P(LeftTarget, PowderDoesNotSinkIntoAPlaceAlreadyLeft) {
    const LeftTargetCase& c = GetParam();
    World world;
    world.rng.seed(77);
    for (const Placed& p : c.scene) place(world, p.at, p.type, p.state, p.temperature);
    place(world, {11, 10}, "sand", "powder");  // its only candidate below is the leaver
    place(world, {11, 11}, "rock", "solid");
    place(world, {12, 11}, "rock", "solid");
    const std::string leaver = at(world.cells, c.leaverFrom).type;
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);  // the leaver's one-entry move
    expectedIndex(expectedRng, 1);  // the sand's refused fall

    world.update();

    EXPECT_EQ(at(world.cells, {11, 10}).type, "sand");
    EXPECT_EQ(at(world.cells, c.leaverTo).type, leaver);
    EXPECT_EQ(at(world.cells, c.leaverFrom).type, "air");
    EXPECT_TRUE(world.rng == expectedRng);
}

INSTANTIATE_TEST_SUITE_P(
    Movement, LeftTarget,
    ::testing::Values(LeftTargetCase{"WaterFellAway", {water(10, 11), rock(9, 12), rock(11, 12)}, {10, 11}, {10, 12}},
                      LeftTargetCase{"SteamSpreadAway", {steam(10, 11)}, {10, 11}, {9, 11}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Movement, GasWithAirBesideNeverRisesEvenWhenRefused) {
    World world;
    world.rng.seed(2024);
    // The sand's only fall target is the air beside the steam, and the sand
    // is visited first.
    place(world, {9, 10}, "sand", "powder");
    for (const Position p : {Position{8, 11}, Position{9, 11}, Position{12, 11}}) place(world, p, "rock", "solid");
    place(world, {11, 11}, "steam", "gas", 150.0f);
    std::mt19937 expectedRng = world.rng;
    expectedIndex(expectedRng, 1);  // sand falls into (10, 11)
    expectedIndex(expectedRng, 1);  // steam's sideways draw, refused; no rise follows

    world.update();

    EXPECT_EQ(at(world.cells, {10, 11}).type, "sand");
    EXPECT_EQ(at(world.cells, {11, 11}).type, "steam");
    EXPECT_TRUE(world.rng == expectedRng);
}

}  // namespace
