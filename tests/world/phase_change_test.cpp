/*
 * Checks when World::update turns one element into another. Most tests step a single cell in a 1 x
 * 1 world, where conduction and movement cannot disturb the result, and compare the whole cell
 * afterwards. One test uses a full grid instead, because only there do the temperature at the
 * start of a step and the one stored at its end differ.
 */
#include "step_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace steptest;

struct Outcome {
    const char* type;
    const char* state;
};

struct ThresholdCase {
    const char* type;
    const char* state;
    float threshold;
    Outcome justBelow;
    Outcome at;
    Outcome justAbove;
};

// A lone cell has no neighbours and nowhere to move, so its temperature stays
// put and only the phase rule acts.
Cell afterOneStep(const Cell& start) {
    World world;
    resize(world, 1, 1);
    world.cells[0][0] = start;
    world.update();
    return world.cells[0][0];
}

TEST(PhaseChange, EachRuleAtJustBelowAndJustAboveItsThreshold) {
    // The infinities only give nextafter a direction. The probes are the nearest floats on either
    // side, so swapping > for >= in a rule fails the middle probe.
    constexpr float down = -std::numeric_limits<float>::infinity();
    constexpr float up = std::numeric_limits<float>::infinity();
    const Outcome sand{"sand", "powder"}, moltenGlass{"molten glass", "liquid"}, glass{"glass", "solid"};
    const Outcome rock{"rock", "solid"}, lava{"lava", "liquid"};
    const Outcome water{"water", "liquid"}, ice{"ice", "solid"}, steam{"steam", "gas"};
    const std::vector<ThresholdCase> cases{
        {"sand", "powder", 1700.0f, sand, sand, moltenGlass},
        {"rock", "solid", 1200.0f, rock, lava, lava},
        {"water", "liquid", 0.0f, ice, ice, water},
        {"water", "liquid", 100.0f, water, steam, steam},
        {"ice", "solid", 0.0f, ice, ice, water},
        {"steam", "gas", 100.0f, water, steam, steam},
        {"lava", "liquid", 1000.0f, rock, lava, lava},
        {"molten glass", "liquid", 1500.0f, glass, moltenGlass, moltenGlass},
        {"glass", "solid", 1200.0f, glass, glass, moltenGlass},
    };
    for (const ThresholdCase& c : cases) {
        const std::vector<std::pair<float, Outcome>> probes{
            {std::nextafter(c.threshold, down), c.justBelow},
            {c.threshold, c.at},
            {std::nextafter(c.threshold, up), c.justAbove},
        };
        for (const auto& [t, expected] : probes) {
            const Cell after = afterOneStep(Cell{t, c.type, c.state});
            EXPECT_EQ(cellDifference(after, Cell{t, expected.type, expected.state}), "")
                << c.type << " at " << t;
        }
    }
}

TEST(PhaseChange, AirAndUnknownElementsNeverChange) {
    // Both ends of the temperature range are tried, since a rule would fire at one of them. "Sand"
    // shows that element names are matched with their case.
    for (const Cell& start : {Cell{-273.0f, "air", "special"}, Cell{5000.0f, "air", "special"},
                              Cell{-273.0f, "metal", "solid"}, Cell{5000.0f, "metal", "solid"},
                              Cell{5000.0f, "Sand", "powder"}}) {
        EXPECT_EQ(cellDifference(afterOneStep(start), start), "") << start.type;
    }
}

TEST(PhaseChange, JudgesTheStartOfStepTemperature) {
    World world;
    const Position middle{11, 11};
    // Eight rocks wall the water in, so it cannot move, and each draws heat at weight 0.1: 5 + 8 *
    // (-2.5 - 5) * 0.1 is about -1.
    for (const Position& p : world.neighbours(middle.x, middle.y)) place(world, p, "rock", "solid", -2.5f);
    place(world, middle, "water", "liquid", 5.0f);
    const float conducted = expectedConduction(world, middle);
    ASSERT_LT(conducted, 0.0f);  // about -1

    // The water started at 5, so it stays liquid although the stored value is already below
    // freezing.
    world.update();
    EXPECT_EQ(cellDifference(at(world.cells, middle), Cell{conducted, "water", "liquid"}), "");

    // Now the step starts below zero and the water freezes. Its temperature has moved on again, so
    // only type and state are compared.
    world.update();
    EXPECT_EQ(at(world.cells, middle).type, "ice");
    EXPECT_EQ(at(world.cells, middle).state, "solid");
}

TEST(PhaseChange, GlassHeldAt1300Alternates) {
    Cell cell{1300.0f, "glass", "solid"};
    for (int step = 0; step < 6; ++step) {
        cell = afterOneStep(cell);
        // Between 1200 and 1500 both glass rules apply: 1300 is above 1200, so glass melts, and
        // below 1500, so molten glass sets again. Starting from glass, even steps end molten.
        const bool molten = step % 2 == 0;
        EXPECT_EQ(cellDifference(cell, molten ? Cell{1300.0f, "molten glass", "liquid"}
                                              : Cell{1300.0f, "glass", "solid"}),
                  "")
            << "step " << step;
    }
}

}  // namespace
