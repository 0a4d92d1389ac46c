#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessolin {
namespace {

using testing::CaptureStream;
using testing::renderToImage;
using testing::sameColour;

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
        EXPECT_TRUE(sameColour(toSfml(temperatureColour(c.t)), c.colour)) << "at " << c.t << " degrees";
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
        EXPECT_TRUE(sameColour(toSfml(*colour), c.colour)) << c.type;
    }
    for (const char* unknown : {"", "none", "Sand", "AIR", "molten  glass", "glass "}) {
        EXPECT_FALSE(materialColour(unknown).has_value()) << '"' << unknown << '"';
    }
}

// The picture the renderer must match: one rectangle per cell.
void drawCellByCell(sf::RenderTarget& target, const World& world, bool temperatureView) {
    sf::RectangleShape square({10.0f, 10.0f});
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const Cell& cell = world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            square.setPosition({static_cast<float>(x * 11), static_cast<float>(y * 11)});
            square.setFillColor(toSfml(temperatureView ? temperatureColour(cell.temperature)
                                                       : materialColour(cell.type).value_or(unknownColour)));
            target.draw(square);
        }
    }
}

// Checks every pixel of the image: squares of the expected colour at
// (11x, 11y), black gaps to their right and below, black beyond the grid.
void expectGrid(const sf::Image& image, const World& world, bool temperatureView) {
    const sf::Vector2u size = image.getSize();
    for (unsigned px = 0; px < size.x; ++px) {
        for (unsigned py = 0; py < size.y; ++py) {
            const bool outside = px >= 550 || py >= 550;
            const bool gap = px % 11 == 10 || py % 11 == 10;
            sf::Color expected = sf::Color::Black;
            if (!outside && !gap) {
                const Cell& cell = world.cells[px / 11][py / 11];
                expected = toSfml(temperatureView ? temperatureColour(cell.temperature)
                                                  : materialColour(cell.type).value_or(unknownColour));
            }
            ASSERT_TRUE(sameColour(sfc::getPixel(image, px, py), expected))
                << "pixel (" << px << ", " << py << ") of " << size.x << " x " << size.y;
        }
    }
}

// Every element, a few unknown names, and temperatures over the whole ramp
// with its bounds and beyond the stored range, in a pattern that puts
// different colours side by side.
World everyColourWorld() {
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
    world.cells[0][49].type = "";
    world.cells[17][3].type = "Sand";
    world.cells[49][0].type = "none";
    const float bounds[] = {-300.0f, -273.0f, -1.0f, 0.0f,    0.5f,    1000.0f, 1000.5f,
                            2000.0f, 2500.0f, 3000.0f, 3004.0f, 5000.0f, 6000.0f};
    for (std::size_t i = 0; i < std::size(bounds); ++i) {
        world.cells[i * 3][(i * 11) % 50].temperature = bounds[i];
    }
    return world;
}

// Rows of runs of one colour, from one cell to the whole row, so that runs
// start and end at every column and cross every gap between columns.
World runsWorld() {
    World world;
    const char* types[] = {"sand", "rock", "water", "air", "lava"};
    for (std::size_t y = 0; y < 50; ++y) {
        const std::size_t length = y % 10 == 9 ? 50 : y % 10 + 1;
        for (std::size_t x = 0; x < 50; ++x) {
            Cell& cell = world.cells[x][y];
            cell.type = types[((x + y) / length + y) % 5];
            cell.temperature = static_cast<float>((x + y) / length % 4) * 700.0f;
        }
    }
    return world;
}

const char* name(GridPath path) { return path == GridPath::Texture ? "Texture" : "Rectangles"; }

// Each test runs once for each way of drawing: the texture, and the flat
// rectangles (quads on SFML 2, triangles on SFML 3).
GridGeometry geometryOf(const World& world) {
    return {world.width, world.height, world.cellSize, world.cellGap};
}

// Works the world's colours out ahead of the draw, as a frame does.
void prepare(const World& world, bool temperatureView) {
    prepareGrid(gridColours(world, temperatureView), geometryOf(world));
}

class GridPaths : public ::testing::TestWithParam<GridPath> {
protected:
    void SetUp() override {
        TESSOLIN_NEED_DISPLAY();
        if (GetParam() == GridPath::Texture && !sf::Shader::isAvailable()) {
            GTEST_SKIP() << "no shaders here: the grid is drawn with the rectangles";
        }
        forceGridPath(GetParam());
    }
    void TearDown() override { forceGridPath(std::nullopt); }

    // World::draw onto black in a target of the given size, through `view`
    // if one is given; or, when `prepared`, the world's colours drawn after
    // prepareGrid before the target's clear, as a frame draws them. Checks
    // that it took this test's way.
    sf::Image draw(const World& world, bool temperatureView, sf::Vector2u size = {650, 550},
                   bool prepared = false, const std::optional<sf::View>& view = std::nullopt) {
        const GridGeometry geometry = geometryOf(world);
        std::vector<Rgba> colours;
        if (prepared) {
            colours = gridColours(world, temperatureView);
            prepareGrid(colours, geometry);
        }
        const sf::Image image = renderToImage(target, size, sf::Color::Black, [&](sf::RenderTarget& t) {
            if (view) t.setView(*view);
            if (prepared) {
                drawGrid(t, colours, geometry);
            } else {
                world.draw(t, temperatureView);
            }
        });
        EXPECT_EQ(lastGridPath(), GetParam()) << "World::draw took the other way";
        return image;
    }

    sf::RenderTexture target;
};

TEST_P(GridPaths, DrawsNewWorldAsAirSquaresWithBlackGapsInBothViews) {
    const World world;
    CaptureStream out(std::cout);
    const sf::Image material = draw(world, false);
    const sf::Image temperature = draw(world, true);
    EXPECT_EQ(out.text(), "");
    EXPECT_TRUE(sameColour(sfc::getPixel(material, 0, 0), {25, 25, 25, 255}));
    EXPECT_TRUE(sameColour(sfc::getPixel(temperature, 539, 539), {5, 0, 255, 255}));
    expectGrid(material, world, false);
    expectGrid(temperature, world, true);
}

// The same target drawn again and again, resized between frames as a window
// is (one unit per pixel), smaller and larger than the grid, the views
// alternating, then at twice the size through a view of the grid's own,
// each frame once with the draw working out the colours and once after
// prepareGrid before the target's clear; each frame is drawn right after the
// reference, in another target, so the texture is brought up to date while
// the other target's context is the current one. Two worlds: no two
// neighbours alike, and rows of runs of one colour.
TEST_P(GridPaths, PictureEqualsCellByCellRectanglesInBothViewsAndAfterResizes) {
    struct Frame {
        sf::Vector2u size;
        bool temperatureView;
        bool twice = false;  // through a view of 650 x 550 units: 2 pixels per unit
    };
    const Frame frames[] = {
        {{650, 550}, false},         {{650, 550}, true},         {{800, 600}, true},
        {{800, 600}, false},         {{400, 300}, false},        {{400, 300}, true},
        {{1, 1}, false},             {{650, 550}, true},         {{650, 550}, false},
        {{1300, 1100}, false, true}, {{1300, 1100}, true, true},
    };
    sf::RenderTexture referenceTarget;
    CaptureStream out(std::cout);  // the unknown names' messages
    const std::pair<const char*, World> worlds[] = {{"every colour", everyColourWorld()},
                                                    {"runs", runsWorld()}};
    for (const auto& [worldName, world] : worlds) {
        for (const Frame& frame : frames) {
            std::optional<sf::View> view;
            if (frame.twice) view = sf::View(sfc::floatRect(0.0f, 0.0f, 650.0f, 550.0f));
            for (const bool prepared : {false, true}) {
                const sf::Image reference =
                    renderToImage(referenceTarget, frame.size, sf::Color::Black, [&](sf::RenderTarget& t) {
                        if (view) t.setView(*view);
                        drawCellByCell(t, world, frame.temperatureView);
                    });
                const sf::Image drawn = draw(world, frame.temperatureView, frame.size, prepared, view);
                SCOPED_TRACE(::testing::Message()
                             << worldName << ", " << frame.size.x << " x " << frame.size.y
                             << (frame.twice ? " at 2x" : "")
                             << ", " << (frame.temperatureView ? "temperature" : "material") << " view"
                             << (prepared ? ", prepared" : ""));
                if (!frame.twice) expectGrid(drawn, world, frame.temperatureView);
                ASSERT_EQ(drawn.getSize(), reference.getSize());
                for (unsigned px = 0; px < frame.size.x; ++px) {
                    for (unsigned py = 0; py < frame.size.y; ++py) {
                        ASSERT_TRUE(sameColour(sfc::getPixel(drawn, px, py),
                                               sfc::getPixel(reference, px, py)))
                            << "pixel (" << px << ", " << py << ")";
                    }
                }
            }
        }
    }
}

TEST_P(GridPaths, UnknownTypesDrawWhiteWithOneMessagePerCellInColumnOrder) {
    World world;
    world.cells[3][7].type = "Sand";
    world.cells[3][2].type = "";
    world.cells[1][40].type = "none";
    const std::string messages = "Unknown type: none\nUnknown type: \nUnknown type: Sand\n";
    {
        CaptureStream out(std::cout);
        const sf::Image image = draw(world, false);
        EXPECT_EQ(out.text(), messages);
        EXPECT_TRUE(sameColour(sfc::getPixel(image, 3 * 11 + 5, 7 * 11 + 5), toSfml(unknownColour)));
        expectGrid(image, world, false);
    }
    {
        CaptureStream out(std::cout);
        draw(world, false);
        EXPECT_EQ(out.text(), messages) << "reported again in every frame";
    }
    {
        CaptureStream out(std::cout);
        const sf::Image image = draw(world, false, {650, 550}, true);
        EXPECT_EQ(out.text(), messages) << "reported once when prepared ahead of the draw";
        expectGrid(image, world, false);
    }
    CaptureStream out(std::cout);
    const sf::Image image = draw(world, true);
    EXPECT_EQ(out.text(), "") << "the temperature view does not look at element names";
    expectGrid(image, world, true);
}

// prepareGrid serves the next draw of the same colours only: a draw of
// another world or view, or a second draw, works it out anew.
TEST_P(GridPaths, DrawOfAnotherWorldOrViewThanThePreparedOneDrawsThatOne) {
    World prepared = everyColourWorld();
    World other;
    other.cells[10][20].type = "rock";
    other.cells[30][5].temperature = 2500.0f;
    CaptureStream out(std::cout);  // the unknown names' messages

    prepare(prepared, false);
    expectGrid(draw(other, false), other, false);

    prepare(prepared, false);
    expectGrid(draw(prepared, true), prepared, true);

    prepare(prepared, true);
    expectGrid(draw(prepared, true), prepared, true);
    prepared.cells[10][20].type = "water";
    prepared.cells[30][5].temperature = -100.0f;
    expectGrid(draw(prepared, true), prepared, true);
    expectGrid(draw(prepared, false), prepared, false);
}

// A run of equal pixels along one line of the picture.
struct PixelRun {
    unsigned first;
    unsigned length;
    sf::Color colour;
};

// The runs of a row (across) or column (down) of the image, from pixel 0 up
// to `end`, with the black ones left out: the cells that the line crosses.
std::vector<PixelRun> cellRuns(const sf::Image& image, unsigned line, bool across, unsigned end) {
    std::vector<PixelRun> runs;
    bool inGap = true;
    for (unsigned i = 0; i < end; ++i) {
        const sf::Color c = across ? sfc::getPixel(image, i, line) : sfc::getPixel(image, line, i);
        if (c == sf::Color::Black) {
            inGap = true;
        } else if (inGap || c != runs.back().colour) {
            runs.push_back({i, 1, c});
            inGap = false;
        } else {
            ++runs.back().length;
        }
    }
    return runs;
}

// Drawn larger and smaller through a view of the grid's units, as the window
// shows the picture: every row and column of cells is 50 squares of their
// cells' colours, each edge within one pixel of every other, unblurred (a
// run holds one colour only), with a black gap of at least one pixel after
// each, also where a gap is narrower than a pixel.
TEST_P(GridPaths, AtEveryScaleCellsAreEqualSharpSquaresWithVisibleGaps) {
    // In the material view: the temperature map's coldest colour is black, as a gap is.
    const World world = everyColourWorld();
    CaptureStream out(std::cout);  // the unknown names' messages
    for (const float scale : {2.0f, 1080.0f / 550.0f, 1.5f, 1.0f, 0.5f, 0.3f}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const auto pixels = [scale](float units) { return static_cast<unsigned>(std::lround(units * scale)); };
        const sf::Image image =
            renderToImage(target, {pixels(650.0f), pixels(550.0f)}, sf::Color::Black, [&](sf::RenderTarget& t) {
                t.setView(sf::View(sfc::floatRect(0.0f, 0.0f, 650.0f, 550.0f)));
                world.draw(t, false);
            });
        unsigned shortest = pixels(550.0f);
        unsigned longest = 0;
        for (const bool across : {true, false}) {
            for (const std::size_t line : {0u, 7u, 20u, 49u}) {
                // Through the middle of the line of cells.
                const auto middle = static_cast<unsigned>((static_cast<float>(line) * 11.0f + 5.0f) * scale);
                const std::vector<PixelRun> runs = cellRuns(image, middle, across, pixels(550.0f));
                ASSERT_EQ(runs.size(), 50u) << (across ? "row " : "column ") << line;
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    const Cell& cell = across ? world.cells[i][line] : world.cells[line][i];
                    EXPECT_TRUE(sameColour(runs[i].colour, toSfml(materialColour(cell.type).value_or(unknownColour))))
                        << "cell " << i << " of line " << line;
                    if (i + 1 < runs.size()) {
                        EXPECT_GE(runs[i + 1].first, runs[i].first + runs[i].length + 1)
                            << "no gap after cell " << i << " of line " << line;
                    }
                    shortest = std::min(shortest, runs[i].length);
                    longest = std::max(longest, runs[i].length);
                }
            }
        }
        EXPECT_LE(longest - shortest, 1u) << "cells from " << shortest << " to " << longest << " pixels";
    }
}

// In the views a window shows the picture through (the largest scale that
// fits, centred, in whole pixels), the rectangles fill the pixels the shader
// fills: the rasteriser rounds an edge that falls a hair past a pixel centre
// either way, so the rectangles' edges must lie on pixel boundaries.
TEST(GridInWindowViews, RectanglesDrawWhatTheShaderDraws) {
    TESSOLIN_NEED_DISPLAY();
    if (!sf::Shader::isAvailable()) GTEST_SKIP() << "no shaders here to compare with";
    struct Window {
        sf::Vector2u size;
        float left, top, width, height;  // where the window shows the 650 x 550 units, in pixels
    };
    // No pixel centre lies exactly on a cell's edge at these scales, except
    // where both ways compute it exactly (325 x 275); elsewhere float rounding
    // would decide such a pixel, differently in each.
    const Window windows[] = {
        {{1920, 1080}, 322, 0, 1276, 1080},
        {{1366, 768}, 229, 0, 908, 768},
        {{1000, 550}, 175, 0, 650, 550},
        {{650, 1100}, 0, 275, 650, 550},
        {{975, 825}, 0, 0, 975, 825},
        {{325, 275}, 0, 0, 325, 275},
    };
    const World world = everyColourWorld();
    CaptureStream out(std::cout);  // the unknown names' messages
    sf::RenderTexture target;
    for (const Window& window : windows) {
        SCOPED_TRACE(::testing::Message() << window.size.x << " x " << window.size.y);
        sf::View view(sfc::floatRect(0.0f, 0.0f, 650.0f, 550.0f));
        const auto across = static_cast<float>(window.size.x);
        const auto down = static_cast<float>(window.size.y);
        view.setViewport(sfc::floatRect(window.left / across, window.top / down, window.width / across,
                                        window.height / down));
        std::vector<sf::Image> pictures;
        for (const GridPath path : {GridPath::Texture, GridPath::Rectangles}) {
            forceGridPath(path);
            pictures.push_back(renderToImage(target, window.size, sf::Color::Black, [&](sf::RenderTarget& t) {
                t.setView(view);
                world.draw(t, false);
            }));
            EXPECT_EQ(lastGridPath(), path);
        }
        forceGridPath(std::nullopt);
        for (unsigned px = 0; px < window.size.x; ++px) {
            for (unsigned py = 0; py < window.size.y; ++py) {
                ASSERT_TRUE(sameColour(sfc::getPixel(pictures[1], px, py), sfc::getPixel(pictures[0], px, py)))
                    << "pixel (" << px << ", " << py << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GridPaths,
                         ::testing::Values(GridPath::Texture, GridPath::Rectangles),
                         [](const ::testing::TestParamInfo<GridPath>& way) {
                             return std::string(name(way.param));
                         });

}  // namespace

// Names the way in test output instead of its bytes.
void PrintTo(GridPath path, std::ostream* out) { *out << name(path); }

}  // namespace tessolin
