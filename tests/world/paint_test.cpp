/*
 * Drives World::paint and compares the resulting cells with hand-written expectations. The first
 * two tests settle which cells a brush reaches, the later ones what it does there: a material name
 * fills air, "none" erases, "heat" and "cool" shift the temperature and keep the element. The
 * expected squares follow from 11 mouse units per cell and a half-width of half the brush size, so
 * mouse 55 with size 5 gives column 5 plus or minus 2. Table cases each build their own World,
 * since paint leaves its marks in the cells.
 */
#include "world/world.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tessolin {
namespace {

struct Square {
    std::int32_t left, top, right, bottom;  // inclusive cell bounds
};

struct FootprintCase {
    std::int32_t brushSize;
    std::int32_t mouseX;
    std::int32_t mouseY;
    std::optional<Square> changed;  // nothing when no cell may change
};

TEST(Paint, FootprintIsTheClippedSquareAroundTheCellUnderTheMouse) {
    // The limits apply to the mouse position, not to the cell it falls in. Both 550 and 551 divide
    // to column 50, yet 550 with size 5 still reaches columns 48 and 49 while 551 paints nothing.
    // Likewise -1 would truncate to column 0 but must paint nothing.
    const FootprintCase cases[] = {
        {1, 55, 66, Square{5, 6, 5, 6}},        // exactly the cell under the mouse
        {2, 55, 66, Square{4, 5, 6, 7}},        // sizes 2 and 3 both give 3 x 3
        {3, 55, 66, Square{4, 5, 6, 7}},
        {4, 55, 66, Square{3, 4, 7, 8}},        // sizes 4 and 5 both give 5 x 5
        {5, 55, 66, Square{3, 4, 7, 8}},
        {50, 275, 275, Square{0, 0, 49, 49}},   // 51 x 51, clipped to the grid
        {5, 0, 0, Square{0, 0, 2, 2}},          // top-left corner
        {5, 549, 549, Square{47, 47, 49, 49}},  // bottom-right cell
        {5, 549, 0, Square{47, 0, 49, 2}},
        {5, 550, 550, Square{48, 48, 49, 49}},  // centre one past the last cell
        {1, 550, 550, std::nullopt},
        {1, 550, 100, std::nullopt},
        {5, 551, 100, std::nullopt},            // beyond the far edges: nothing
        {5, 100, 551, std::nullopt},
        {5, -1, 100, std::nullopt},
        {50, 100, -1, std::nullopt},
        {0, 100, 100, Square{9, 9, 9, 9}},      // half-width 0 below size 2
        {-7, 100, 100, std::nullopt},           // a negative size covers nothing
    };
    for (const auto& c : cases) {
        World world;
        world.paint(c.brushSize, c.mouseX, c.mouseY, "sand", 1.0f);
        for (std::int32_t x = 0; x < world.width; ++x) {
            for (std::int32_t y = 0; y < world.height; ++y) {
                const bool inside = c.changed && x >= c.changed->left && x <= c.changed->right &&
                                    y >= c.changed->top && y <= c.changed->bottom;
                const Cell& cell = world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                // ASSERT ends the test at the first wrong cell, so a misplaced square does not
                // report hundreds of cells.
                ASSERT_EQ(cell.type, inside ? "sand" : "air")
                    << "size " << c.brushSize << " at (" << c.mouseX << ", " << c.mouseY
                    << "), cell (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(world.nextCells, World().nextCells) << "painting never touches nextCells";
    }
}

TEST(Paint, HugeBrushSizesAreHandledWithoutOverflow) {
    World world;
    world.paint(2147483647, 275, 275, "rock", 1.0f);
    EXPECT_EQ(world.cells[0][0].type, "rock");
    EXPECT_EQ(world.cells[49][49].type, "rock");
    // The lowest 32-bit value, written as a difference because 2147483648 does not fit an int.
    // "none" would turn a covered cell to air, so rock left under the mouse shows that nothing was
    // covered.
    world.paint(-2147483647 - 1, 275, 275, "none", 1.0f);
    EXPECT_EQ(world.cells[25][25].type, "rock");
}

TEST(Paint, MaterialsReplaceOnlyAirAndNoneReplacesEverything) {
    World world;
    world.cells[1][1] = Cell{300.0f, "rock", "solid"};
    // Sand must bring this back to 20: a material replaces the temperature along with type and
    // state.
    world.cells[2][1].temperature = 300.0f;  // warmed air
    world.paint(3, 22, 22, "sand", 1.0f);     // 3 x 3 around cell (2, 2)
    EXPECT_EQ(world.cells[1][1], (Cell{300.0f, "rock", "solid"}));
    EXPECT_EQ(world.cells[2][1], (Cell{20.0f, "sand", "powder"}));
    EXPECT_EQ(world.cells[3][3], (Cell{20.0f, "sand", "powder"}));

    world.cells[2][2] = Cell{1500.0f, "lava", "liquid"};
    world.paint(1, 22, 22, "none", 5.0f);
    EXPECT_EQ(world.cells[2][2], (Cell{20.0f, "air", "special"}));
}

TEST(Paint, NamesMapToTheirTypeAndState) {
    struct NameCase {
        const char* name;
        Cell painted;
    };
    const NameCase cases[] = {
        {"air", {20.0f, "air", "special"}},     {"sand", {20.0f, "sand", "powder"}},
        {"rock", {20.0f, "rock", "solid"}},     {"water", {20.0f, "water", "liquid"}},
        {"ice", {20.0f, "ice", "solid"}},       {"steam", {20.0f, "steam", "gas"}},
        {"none", {20.0f, "air", "special"}},    {"lava", {20.0f, "lava", ""}},
        {"Sand", {20.0f, "Sand", ""}},          {"", {20.0f, "", ""}},
        {"molten glass", {20.0f, "molten glass", ""}},
    };
    for (const auto& c : cases) {
        World world;
        // An odd start temperature makes the write visible even where air is painted over air.
        world.cells[4][4].temperature = 77.0f;
        world.paint(1, 44, 44, c.name, 1.0f);
        EXPECT_EQ(world.cells[4][4], c.painted) << "painting \"" << c.name << "\"";
    }
}

TEST(Paint, HeatAndCoolMoveTemperaturesByStrengthAndClamp) {
    struct ToolCase {
        const char* tool;
        float strength;
        float before;
        float after;
    };
    // One unit of strength is 10 degrees, and the sum is clamped to -273 and 5000: 4990.5 + 10
    // gives 5000.5, stored as 5000. A negative strength turns the tool round, so "heat" at -3
    // takes 20 down to -10.
    const ToolCase cases[] = {
        {"heat", 1.0f, 20.0f, 30.0f},     {"heat", 0.5f, 20.0f, 25.0f},
        {"heat", 5.0f, 20.0f, 70.0f},     {"cool", 1.0f, 20.0f, 10.0f},
        {"cool", 5.0f, -250.0f, -273.0f}, {"heat", 1.0f, 4995.0f, 5000.0f},
        {"heat", 1.0f, 4990.5f, 5000.0f}, {"cool", 0.5f, -270.0f, -273.0f},
        {"heat", -3.0f, 20.0f, -10.0f},   {"heat", 1e30f, 20.0f, 5000.0f},
        {"cool", 1e30f, 20.0f, -273.0f},
    };
    for (const auto& c : cases) {
        World world;
        world.cells[0][0] = Cell{c.before, "water", "liquid"};
        world.paint(1, 0, 0, c.tool, c.strength);
        EXPECT_EQ(world.cells[0][0], (Cell{c.after, "water", "liquid"}))
            << c.tool << " x" << c.strength << " from " << c.before;
    }
}

TEST(Paint, HeatOverAirWarmsItAndKeepsItAir) {
    World world;
    world.paint(3, 100, 100, "heat", 1.0f);
    EXPECT_EQ(world.cells[9][9], (Cell{30.0f, "air", "special"}));
    EXPECT_EQ(world.cells[8][8], (Cell{30.0f, "air", "special"}));
    EXPECT_EQ(world.cells[7][7], (Cell{20.0f, "air", "special"}));
}

}  // namespace
}  // namespace tessolin
