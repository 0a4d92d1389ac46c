#include "render/colours.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace tessolin {
namespace {

using testing::CaptureStream;

::testing::AssertionResult sameColour(sf::Color actual, sf::Color expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b} << ", "
           << int{actual.a} << "), expected (" << int{expected.r} << ", " << int{expected.g}
           << ", " << int{expected.b} << ", " << int{expected.a} << ")";
}

TEST(TemperatureRamp, GivesTheColourOfEachSegmentAndClampsAboveThreeThousand) {
    struct RampCase {
        float t;
        sf::Color colour;
    };
    const RampCase cases[] = {
        {-273.0f, {0, 0, 0, 255}},      {-1.0f, {74, 0, 129, 255}},
        {0.0f, {75, 0, 130, 255}},      {0.5f, {0, 0, 255, 255}},
        {1.0f, {0, 0, 255, 255}},       {20.0f, {5, 0, 255, 255}},
        {100.0f, {25, 0, 255, 255}},    {999.0f, {254, 0, 255, 255}},
        {1000.0f, {255, 0, 255, 255}},  {1000.5f, {255, 0, 0, 255}},
        {1500.0f, {255, 127, 0, 255}},  {2000.0f, {255, 255, 0, 255}},
        {2500.0f, {255, 255, 127, 255}}, {3000.0f, {255, 255, 255, 255}},
        // Above 3000 the blue channel stays at its maximum instead of wrapping.
        {3004.0f, {255, 255, 255, 255}}, {3500.0f, {255, 255, 255, 255}},
        {5000.0f, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameColour(temperatureColour(c.t), c.colour)) << "at " << c.t << " degrees";
    }
}

TEST(MaterialColours, KnowsExactlyTheNineElements) {
    struct ColourCase {
        const char* type;
        sf::Color colour;
    };
    const ColourCase known[] = {
        {"air", {25, 25, 25, 255}},       {"sand", {255, 255, 0, 255}},
        {"rock", {128, 128, 128, 255}},   {"water", {0, 128, 255, 255}},
        {"ice", {161, 236, 255, 255}},    {"steam", {200, 200, 200, 255}},
        {"lava", {255, 115, 0, 255}},     {"molten glass", {255, 188, 79, 255}},
        {"glass", {207, 255, 245, 255}},
    };
    for (const auto& c : known) {
        const auto colour = materialColour(c.type);
        ASSERT_TRUE(colour.has_value()) << c.type;
        EXPECT_TRUE(sameColour(*colour, c.colour)) << c.type;
    }
    for (const char* unknown : {"", "none", "Sand", "AIR", "molten  glass", "glass "}) {
        EXPECT_FALSE(materialColour(unknown).has_value()) << '"' << unknown << '"';
    }
}

// Draws the world onto black, as a frame does, and reads the pixels back.
sf::Image render(const World& world, bool temperatureView) {
    sf::RenderTexture target;
    EXPECT_TRUE(sfc::createRenderTexture(target, 650, 550));
    target.clear(sf::Color::Black);
    world.draw(target, temperatureView);
    target.display();
    return target.getTexture().copyToImage();
}

// The picture the renderer must match: one rectangle per cell.
sf::Image renderCellByCell(const World& world, bool temperatureView) {
    sf::RenderTexture target;
    EXPECT_TRUE(sfc::createRenderTexture(target, 650, 550));
    target.clear(sf::Color::Black);
    sf::RectangleShape square({10.0f, 10.0f});
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const Cell& cell = world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            square.setPosition({static_cast<float>(x * 11), static_cast<float>(y * 11)});
            square.setFillColor(temperatureView ? temperatureColour(cell.temperature)
                                                : materialColour(cell.type).value_or(unknownColour));
            target.draw(square);
        }
    }
    target.display();
    return target.getTexture().copyToImage();
}

// Checks every pixel of the grid area: squares of the expected colour at
// (11x, 11y), black gaps to their right and below.
void expectGrid(const sf::Image& image, const World& world, bool temperatureView) {
    for (unsigned px = 0; px < 550; ++px) {
        for (unsigned py = 0; py < 550; ++py) {
            const bool gap = px % 11 == 10 || py % 11 == 10;
            const Cell& cell = world.cells[px / 11][py / 11];
            const sf::Color expected =
                gap ? sf::Color::Black
                    : (temperatureView ? temperatureColour(cell.temperature)
                                       : materialColour(cell.type).value_or(unknownColour));
            ASSERT_TRUE(sameColour(sfc::getPixel(image, px, py), expected))
                << "pixel (" << px << ", " << py << ")";
        }
    }
    // Nothing is drawn right of the grid.
    for (unsigned px = 550; px < 650; px += 7) {
        for (unsigned py = 0; py < 550; py += 7) {
            ASSERT_TRUE(sameColour(sfc::getPixel(image, px, py), sf::Color::Black));
        }
    }
}

World mixedWorld() {
    World world;
    const char* types[] = {"air", "sand", "rock", "water", "ice", "steam", "lava", "molten glass",
                           "glass"};
    for (std::size_t x = 0; x < 50; ++x) {
        for (std::size_t y = 0; y < 50; ++y) {
            Cell& cell = world.cells[x][y];
            cell.type = types[(x * 7 + y * 3) % 9];
            cell.temperature = -273.0f + static_cast<float>((x * 50 + y) * 2);
        }
    }
    return world;
}

TEST(GridRenderer, DrawsNewWorldAsAirSquaresWithBlackGapsInBothViews) {
    TESSOLIN_NEED_DISPLAY();
    const World world;
    CaptureStream out(std::cout);
    const sf::Image material = render(world, false);
    const sf::Image temperature = render(world, true);
    EXPECT_EQ(out.text(), "");
    EXPECT_TRUE(sameColour(sfc::getPixel(material, 0, 0), {25, 25, 25, 255}));
    EXPECT_TRUE(sameColour(sfc::getPixel(temperature, 539, 539), {5, 0, 255, 255}));
    expectGrid(material, world, false);
    expectGrid(temperature, world, true);
}

TEST(GridRenderer, BatchedPictureEqualsCellByCellRectangles) {
    TESSOLIN_NEED_DISPLAY();
    const World world = mixedWorld();
    for (const bool temperatureView : {false, true}) {
        const sf::Image batched = render(world, temperatureView);
        const sf::Image reference = renderCellByCell(world, temperatureView);
        expectGrid(batched, world, temperatureView);
        for (unsigned px = 0; px < 650; ++px) {
            for (unsigned py = 0; py < 550; ++py) {
                ASSERT_TRUE(sameColour(sfc::getPixel(batched, px, py),
                                       sfc::getPixel(reference, px, py)))
                    << "pixel (" << px << ", " << py << ") in view " << temperatureView;
            }
        }
    }
}

TEST(GridRenderer, UnknownTypesDrawWhiteWithOneMessagePerCellInColumnOrder) {
    TESSOLIN_NEED_DISPLAY();
    World world;
    world.cells[3][7].type = "Sand";
    world.cells[3][2].type = "";
    world.cells[1][40].type = "none";
    {
        CaptureStream out(std::cout);
        const sf::Image image = render(world, false);
        EXPECT_EQ(out.text(), "Unknown type: none\nUnknown type: \nUnknown type: Sand\n");
        EXPECT_TRUE(sameColour(sfc::getPixel(image, 3 * 11 + 5, 7 * 11 + 5), unknownColour));
        expectGrid(image, world, false);
    }
    {
        CaptureStream out(std::cout);
        render(world, false);
        EXPECT_EQ(out.text(), "Unknown type: none\nUnknown type: \nUnknown type: Sand\n")
            << "reported again in every frame";
    }
    CaptureStream out(std::cout);
    const sf::Image image = render(world, true);
    EXPECT_EQ(out.text(), "") << "the temperature view does not look at element names";
    expectGrid(image, world, true);
}

}  // namespace
}  // namespace tessolin
