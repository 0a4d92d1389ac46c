/*
 * Checks the state of a new world, the neighbour order and moveCell's handling of the two grids,
 * by calling World directly without running a step. The move tests fill cells first and then copy
 * it to nextCells, because moveCell reads from both.
 */
#include "world/world.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tessolin {
namespace {

TEST(World, NewWorldIsFiftyByFiftyAirAtTwenty) {
    const World world;
    ASSERT_EQ(world.width, 50);
    ASSERT_EQ(world.height, 50);
    ASSERT_EQ(world.cells.size(), 50u);
    for (const auto& column : world.cells) {
        ASSERT_EQ(column.size(), 50u);
        for (const Cell& cell : column) {
            EXPECT_EQ(cell.temperature, 20.0f);
            EXPECT_EQ(cell.type, "air");
            EXPECT_EQ(cell.state, "special");
        }
    }
    EXPECT_EQ(world.nextCells, world.cells);
    EXPECT_EQ(world.cellSize, 10);
    EXPECT_EQ(world.cellGap, 1);
    EXPECT_EQ(world.elementNames[7], "molten glass");
    EXPECT_EQ(world.stateNames[4], "powder");
}

struct NeighbourCase {
    Position at;
    std::vector<Position> expected;
};

// Vector equality also compares order, so a reordered list fails even with the right positions. At
// (0, 25) the three offsets with x - 1 fall off the grid, which leaves five of eight.
TEST(World, NeighboursComeInFixedOrderAndStayOnTheGrid) {
    const std::vector<NeighbourCase> cases{
        {{0, 0}, {{1, 0}, {0, 1}, {1, 1}}},
        {{49, 49}, {{48, 48}, {49, 48}, {48, 49}}},
        {{0, 25}, {{0, 24}, {1, 24}, {1, 25}, {0, 26}, {1, 26}}},
        {{25, 0}, {{24, 0}, {26, 0}, {24, 1}, {25, 1}, {26, 1}}},
        {{49, 0}, {{48, 0}, {48, 1}, {49, 1}}},
        {{10, 10},
         {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}}},
    };
    const World world;
    for (const auto& [at, expected] : cases) {
        EXPECT_EQ(world.neighbours(at.x, at.y), expected) << "at (" << at.x << ", " << at.y << ")";
    }
}

// At (0, 0) the row above and the left side are off the grid, so the first entry is (1, 0). Its
// unequal coordinates expose swapped members.
TEST(World, NeighboursUnpackAsColumnAndRow) {
    const World world;
    const auto list = world.neighbours(0, 0);
    const auto [column, row] = list.front();
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 0);
}

Cell cellOf(float t, const char* type, const char* state) { return Cell{t, type, state}; }

TEST(World, MoveCellExchangesUntouchedPositionsInNextCellsOnly) {
    World world;
    world.cells[3][4] = cellOf(50.0f, "sand", "powder");
    world.cells[3][5] = cellOf(10.0f, "water", "liquid");
    // Both grids must agree here: the mover is read from nextCells, the displaced content from
    // cells.
    world.nextCells = world.cells;
    const Grid before = world.cells;

    world.moveCell(3, 4, 3, 5);

    EXPECT_EQ(world.nextCells[3][5], before[3][4]);
    EXPECT_EQ(world.nextCells[3][4], before[3][5]);
    EXPECT_EQ(world.cells, before);
}

// The mover arrives at 45, its nextCells temperature, not the snapshot's 50. The rock is lost, and
// the vacated slot gets the target's snapshot air instead.
TEST(World, MoveCellOntoWrittenTargetOverwritesItAndLeavesSnapshotBehind) {
    World world;
    world.cells[3][4] = cellOf(50.0f, "sand", "powder");
    world.nextCells = world.cells;
    // An earlier move already put something into the target.
    world.nextCells[3][5] = cellOf(99.0f, "rock", "solid");
    // The mover's slot in nextCells already carries a conducted temperature.
    world.nextCells[3][4].temperature = 45.0f;

    world.moveCell(3, 4, 3, 5);

    EXPECT_EQ(world.nextCells[3][5], cellOf(45.0f, "sand", "powder"));
    EXPECT_EQ(world.nextCells[3][4], world.cells[3][5]);  // the target's snapshot content
    // cells[3][5] was left at its defaults, hence air at 20.
    EXPECT_EQ(world.nextCells[3][4], cellOf(20.0f, "air", "special"));
}

}  // namespace
}  // namespace tessolin
