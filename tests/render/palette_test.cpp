#include "render/palette.hpp"
#include "render/palette_images.hpp"
#include "render/sfml_colour.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"
#include "render/sfml_compat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tessolin {
namespace {

const Size mainWindow{650, 550};

const sf::Color sandColour{255, 255, 0, 255};
const sf::Color rockColour{128, 128, 128, 255};
const sf::Color waterColour{0, 128, 255, 255};
const sf::Color heatColour{200, 40, 10, 255};
const sf::Color coolColour{90, 200, 240, 255};
const sf::Color noneColour{230, 120, 180, 255};
const sf::Color background{10, 20, 30, 255};
const sf::Color white{255, 255, 255, 255};

std::vector<Rgba> rgba(std::initializer_list<sf::Color> colours) {
    std::vector<Rgba> out;
    for (const sf::Color c : colours) out.push_back({c.r, c.g, c.b, c.a});
    return out;
}

// The main loop's six items, all as swatches, so that hit-testing needs no
// image files and no display.
ElementPalette sixSwatches(std::string side = "right") {
    return ElementPalette({"sand", "rock", "water", "heat", "cool", "none"},
                          rgba({sandColour, rockColour, waterColour, heatColour, coolColour,
                                noneColour}),
                          std::move(side));
}

// Captures what the palette writes to std::cerr. SFML's own error stream is
// silenced, as the program does at start-up, so only our messages remain.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { sfmlErrors = sf::err().rdbuf(nullptr); }
    void TearDown() override { sf::err().rdbuf(sfmlErrors); }

    std::string errors() const { return captured.text(); }

private:
    testing::CaptureStream captured{std::cerr};
    std::streambuf* sfmlErrors = nullptr;
};

// ---------------------------------------------------------------------------
// Hit-testing: no display needed.

struct Press {
    const char* label;
    std::int32_t x;
    std::int32_t y;
    Size window;
    std::int32_t before;  // selection before the press
    std::int32_t after;   // selection expected after it
};

void PrintTo(const Press& press, std::ostream* out) {
    *out << press.label << ": (" << press.x << ", " << press.y << ") in " << press.window.width
         << " x " << press.window.height << ", selected " << press.before << " -> " << press.after;
}

class PaletteSelectTest : public PaletteTest, public ::testing::WithParamInterface<Press> {};

TEST_P(PaletteSelectTest, PressSelectsTheItemUnderItOrKeepsTheSelection) {
    const Press& press = GetParam();
    ElementPalette palette = sixSwatches();
    palette.selected = press.before;
    palette.selectAt(press.x, press.y, press.window);
    EXPECT_EQ(palette.selected, press.after);
}

// In 650 x 550 the column is at x 610..641, items at 159, 199, ..., 359.
INSTANTIATE_TEST_SUITE_P(
    Presses, PaletteSelectTest,
    ::testing::Values(
        Press{"FirstItemTopLeftInclusive", 610, 159, mainWindow, -1, 0},
        Press{"FirstItemBottomRightInclusive", 641, 190, mainWindow, -1, 0},
        Press{"RightEdgeExclusive", 642, 159, mainWindow, -1, -1},
        Press{"BottomEdgeExclusive", 610, 191, mainWindow, 2, 2},
        Press{"LeftOfColumn", 609, 170, mainWindow, 3, 3},
        Press{"AboveColumn", 610, 158, mainWindow, 1, 1},
        Press{"SecondItemTop", 610, 199, mainWindow, 0, 1},
        Press{"GapBetweenItems", 620, 195, mainWindow, 0, 0},
        Press{"LastItemBottomRight", 641, 390, mainWindow, -1, 5},
        Press{"BelowColumn", 610, 391, mainWindow, 5, 5},
        Press{"OnTheGridKeepsSelection", 100, 100, mainWindow, 4, 4},
        Press{"NegativePosition", -610, -159, mainWindow, 2, 2},
        // The geometry follows the size passed in, not the size at construction.
        Press{"WiderWindow", 760, 159, {800, 550}, -1, 0},
        Press{"WiderWindowOldColumn", 610, 159, {800, 550}, -1, -1},
        Press{"TallerWindow", 610, 209, {650, 650}, -1, 0},
        Press{"TallerWindowOldTop", 610, 208, {650, 650}, -1, -1},
        // Short windows: the column stays centred and overflows both edges.
        Press{"Height240Top", 610, 4, {650, 240}, -1, 0},
        Press{"Height240AboveTop", 610, 3, {650, 240}, -1, -1},
        Press{"Height200TopOffWindow", 610, -16, {650, 200}, -1, 0},
        Press{"Height200AboveTop", 610, -17, {650, 200}, -1, -1},
        Press{"Height200LastBelowWindow", 641, 215, {650, 200}, -1, 5},
        Press{"Height200BelowColumn", 641, 216, {650, 200}, -1, -1},
        // An odd negative spare height rounds down, not toward zero.
        Press{"Height199Top", 610, -17, {650, 199}, -1, 0},
        Press{"Height199LastBottom", 610, 214, {650, 199}, -1, 5},
        Press{"Height199BelowColumn", 610, 215, {650, 199}, -1, -1},
        // An odd positive spare height puts the extra pixel below the column.
        Press{"Height241Top", 610, 4, {650, 241}, -1, 0},
        Press{"Height241AboveTop", 610, 3, {650, 241}, -1, -1}),
    [](const ::testing::TestParamInfo<Press>& param) { return std::string(param.param.label); });

TEST_F(PaletteTest, OnlyExactlyLeftPutsTheColumnAtTheLeftEdge) {
    struct Side {
        const char* side;
        std::int32_t left;
    };
    const Side sides[] = {{"left", 8},   {"right", 610}, {"", 610},   {"Left", 610},
                          {"LEFT", 610}, {"left ", 610}, {"lef", 610}, {"centre", 610}};
    for (const Side& s : sides) {
        SCOPED_TRACE(std::string("side \"") + s.side + "\"");
        ElementPalette palette = sixSwatches(s.side);
        palette.selectAt(s.left - 1, 159, mainWindow);
        palette.selectAt(s.left + 32, 159, mainWindow);
        EXPECT_EQ(palette.selected, -1);
        palette.selectAt(s.left, 159, mainWindow);
        EXPECT_EQ(palette.selected, 0);
        palette.selectAt(s.left + 31, 359, mainWindow);
        EXPECT_EQ(palette.selected, 5);
    }
}

TEST_F(PaletteTest, SelectedNameFollowsTheSelection) {
    ElementPalette palette = sixSwatches();
    EXPECT_EQ(palette.selectedName(), "none");  // nothing selected yet
    palette.selectAt(610, 159, mainWindow);
    EXPECT_EQ(palette.selectedName(), "sand");
    palette.selectAt(610, 319, mainWindow);
    EXPECT_EQ(palette.selectedName(), "cool");
    palette.selectAt(100, 100, mainWindow);  // a miss keeps "cool"
    EXPECT_EQ(palette.selected, 4);
    EXPECT_EQ(palette.selectedName(), "cool");
    palette.selectAt(620, 370, mainWindow);  // the "none" tool reads like no selection
    EXPECT_EQ(palette.selected, 5);
    EXPECT_EQ(palette.selectedName(), "none");
}

TEST_F(PaletteTest, MismatchedListsReportWithoutLineEndAndStayEmpty) {
    const ElementPalette palette({"sand", "rock", "water"}, rgba({sandColour, rockColour}), "left");
    EXPECT_EQ(errors(), "elements and colors provided do not match");
    EXPECT_TRUE(palette.items.empty());
    EXPECT_EQ(palette.side, "");
    EXPECT_EQ(palette.selected, -1);
    EXPECT_EQ(palette.selectedName(), "none");
}

TEST_F(PaletteTest, ConstructionKeepsNamesColoursAndSideInOrder) {
    const ElementPalette palette({"sand", "rock", "water"}, rgba({sandColour, rockColour, waterColour}),
                                 "right");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(palette.side, "right");
    ASSERT_EQ(palette.items.size(), 3u);
    const std::vector<std::pair<std::string, Rgba>> expected{
        {"sand", rgba({sandColour})[0]}, {"rock", rgba({rockColour})[0]}, {"water", rgba({waterColour})[0]}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(palette.items[i].name, expected[i].first);
        ASSERT_TRUE(std::holds_alternative<Rgba>(palette.items[i].appearance));
        EXPECT_EQ(std::get<Rgba>(palette.items[i].appearance), expected[i].second);
    }
}

TEST_F(PaletteTest, EmptyListsTakeTheSideWithoutComplaint) {
    ElementPalette palette({}, {}, "left");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(palette.side, "left");
    EXPECT_TRUE(palette.items.empty());
    palette.selectAt(8, 259, mainWindow);  // where a lone item would sit: nothing to hit
    EXPECT_EQ(palette.selected, -1);
}

// ---------------------------------------------------------------------------
// Loading images and drawing: these need a display for the GL context.

std::function<sf::Color(unsigned, unsigned)> solid(sf::Color colour) {
    return [colour](unsigned, unsigned) { return colour; };
}

class PaletteDrawTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        TESSOLIN_NEED_DISPLAY();
    }

    // Writes a PNG of the given size into the test's directory; returns its path.
    std::string writeImage(const std::string& name, unsigned width, unsigned height,
                           const std::function<sf::Color(unsigned, unsigned)>& colourAt) {
        sf::Image image = sfc::makeImage(width, height, sf::Color::Transparent);
        for (unsigned x = 0; x < width; ++x) {
            for (unsigned y = 0; y < height; ++y) sfc::setPixel(image, x, y, colourAt(x, y));
        }
        const std::string path = (directory.path() / name).string();
        EXPECT_TRUE(image.saveToFile(path)) << path;
        return path;
    }

    void load(ElementPalette& palette, std::string name, std::string path) {
        palette.loadImage(std::move(name), std::move(path), images.loader());
    }

    // Draws the palette onto the background in a target of the given size,
    // one unit per pixel, and reads it back.
    sf::Image render(const ElementPalette& palette, Size size) const {
        return testing::renderToImage({size.width, size.height}, background,
                                      [&](sf::RenderTarget& target) {
                                          images.draw(target, palette.squares(size), palette.ring(size));
                                      });
    }

    PaletteImages images;

    testing::TempDir directory;
};

// Every pixel of the rectangle that lies inside the image has the colour.
::testing::AssertionResult regionIs(const sf::Image& image, std::int32_t left, std::int32_t top,
                                    std::int32_t width, std::int32_t height, sf::Color colour) {
    const auto size = image.getSize();
    for (std::int32_t y = top; y < top + height; ++y) {
        for (std::int32_t x = left; x < left + width; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(size.x) ||
                y >= static_cast<std::int32_t>(size.y)) {
                continue;
            }
            const sf::Color got =
                sfc::getPixel(image, static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (auto same = testing::sameColour(got, colour); !same) {
                return same << " at pixel (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The 32 x 32 square at (left, top) has the colour and the one-pixel frame
// around it shows the background: the item is exactly there, unringed.
::testing::AssertionResult squareAt(const sf::Image& image, std::int32_t left, std::int32_t top,
                                    sf::Color colour) {
    if (auto inside = regionIs(image, left, top, 32, 32, colour); !inside) return inside;
    for (const auto& [x, y, w, h] : {std::array{left - 1, top - 1, 34, 1},
                                     std::array{left - 1, top + 32, 34, 1},
                                     std::array{left - 1, top, 1, 32},
                                     std::array{left + 32, top, 1, 32}}) {
        if (auto frame = regionIs(image, x, y, w, h, background); !frame) return frame;
    }
    return ::testing::AssertionSuccess();
}

// The white ring covers three pixels outside the square and no more.
::testing::AssertionResult ringAt(const sf::Image& image, std::int32_t left, std::int32_t top) {
    for (const auto& [x, y, w, h] :
         {std::array{left - 3, top - 3, 38, 3}, std::array{left - 3, top + 32, 38, 3},
          std::array{left - 3, top, 3, 32}, std::array{left + 32, top, 3, 32}}) {
        if (auto ring = regionIs(image, x, y, w, h, white); !ring) return ring;
    }
    for (const auto& [x, y, w, h] :
         {std::array{left - 4, top - 4, 40, 1}, std::array{left - 4, top + 35, 40, 1},
          std::array{left - 4, top - 3, 1, 38}, std::array{left + 35, top - 3, 1, 38}}) {
        if (auto outside = regionIs(image, x, y, w, h, background); !outside) return outside;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PaletteDrawTest, MainLoopPaletteDrawsSixItemsAndRingsTheSelection) {
    ElementPalette palette({"sand", "rock", "water"}, rgba({sandColour, rockColour, waterColour}),
                           "right");
    load(palette, "heat", writeImage("heat.png", 32, 32, solid(heatColour)));
    load(palette, "cool", writeImage("cool.png", 32, 32, solid(coolColour)));
    load(palette, "none", writeImage("none.png", 32, 32, solid(noneColour)));
    ASSERT_EQ(errors(), "");
    ASSERT_EQ(palette.items.size(), 6u);

    const std::vector<sf::Color> colours{sandColour, rockColour, waterColour,
                                         heatColour, coolColour, noneColour};
    const std::int32_t tops[] = {159, 199, 239, 279, 319, 359};
    const sf::Image before = render(palette, mainWindow);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_TRUE(squareAt(before, 610, tops[i], colours[i]));  // no ring at start
    }

    palette.selectAt(625, 330, mainWindow);
    ASSERT_EQ(palette.selectedName(), "cool");
    const sf::Image after = render(palette, mainWindow);
    EXPECT_TRUE(ringAt(after, 610, 319));
    EXPECT_TRUE(regionIs(after, 610, 319, 32, 32, coolColour));
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_TRUE(squareAt(after, 610, tops[i], colours[i]));
    }
}

TEST_F(PaletteDrawTest, DrawingPlacesTheColumnForEachTargetSize) {
    struct Case {
        Size size;
        std::string side;
        std::int32_t left;
        std::int32_t top;
    };
    const Case cases[] = {
        {mainWindow, "right", 610, 159}, {{800, 600}, "right", 760, 184},
        {{650, 240}, "right", 610, 4},   {{650, 200}, "right", 610, -16},
        {{650, 199}, "right", 610, -17}, {{650, 241}, "right", 610, 4},
        {{300, 550}, "left", 8, 159},
    };
    const std::vector<sf::Color> colours{sandColour, rockColour, waterColour,
                                         heatColour, coolColour, noneColour};
    // One palette for all sizes: each draw must ask the target for its size.
    ElementPalette palette = sixSwatches();
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size.width) + " x " + std::to_string(c.size.height) +
                     ", side " + c.side);
        palette.side = c.side;
        const sf::Image image = render(palette, c.size);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            EXPECT_TRUE(squareAt(image, c.left, c.top + 40 * static_cast<std::int32_t>(i),
                                 colours[i]));
        }
    }
}

TEST_F(PaletteDrawTest, ImagesOfAnySizeFillOneSquare) {
    // Quadrant colours show the image is scaled, not cropped or tiled.
    const sf::Color topLeft{255, 0, 0, 255};
    const sf::Color topRight{0, 255, 0, 255};
    const sf::Color bottomLeft{0, 0, 255, 255};
    const sf::Color bottomRight{255, 255, 0, 255};
    struct Case {
        sf::Vector2u size;
        // Pixels on each side of the square's middle line, across x and
        // across y, that smoothing blends from both quadrants: where an
        // image is enlarged, the texel edge between them falls inside them.
        std::int32_t blendX;
        std::int32_t blendY;
    };
    const Case cases[] = {{{16, 16}, 1, 1}, {{64, 32}, 0, 1}, {{32, 32}, 0, 0}};
    for (const Case& c : cases) {
        const sf::Vector2u size = c.size;
        SCOPED_TRACE("image " + std::to_string(size.x) + " x " + std::to_string(size.y));
        const auto quadrants = [&](unsigned x, unsigned y) {
            const bool right = x >= size.x / 2;
            const bool bottom = y >= size.y / 2;
            return bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
        };
        const std::string name = std::to_string(size.x) + "x" + std::to_string(size.y) + ".png";
        ElementPalette palette({}, {}, "right");
        load(palette, "heat", writeImage(name, size.x, size.y, quadrants));
        ASSERT_EQ(palette.items.size(), 1u);
        const sf::Image image = render(palette, mainWindow);
        // A lone item: top ((550 - 48) >> 1) + 8 = 259.
        const std::int32_t w = 16 - c.blendX;
        const std::int32_t h = 16 - c.blendY;
        EXPECT_TRUE(regionIs(image, 610, 259, w, h, topLeft));
        EXPECT_TRUE(regionIs(image, 642 - w, 259, w, h, topRight));
        EXPECT_TRUE(regionIs(image, 610, 291 - h, w, h, bottomLeft));
        EXPECT_TRUE(regionIs(image, 642 - w, 291 - h, w, h, bottomRight));
        if (c.blendX > 0) {
            // Smoothed, not blocky: the last pixel left of the middle line
            // takes a quarter of the quadrant right of it.
            const sf::Color got = sfc::getPixel(image, 625, 262);
            EXPECT_TRUE(std::abs(got.r - 191) <= 1 && std::abs(got.g - 64) <= 1 && got.b == 0)
                << testing::colourText(got);
        }
        EXPECT_TRUE(regionIs(image, 609, 258, 34, 1, background));
        EXPECT_TRUE(regionIs(image, 609, 291, 34, 1, background));
        EXPECT_TRUE(regionIs(image, 609, 259, 1, 32, background));
        EXPECT_TRUE(regionIs(image, 642, 259, 1, 32, background));
    }
    EXPECT_EQ(errors(), "");
}

// What an RGBA colour gives laid over the opaque background, each channel
// 0..255 before rounding; `alpha` is 0..1.
std::array<double, 3> over(std::array<double, 3> premultiplied, double alpha, sf::Color under) {
    return {premultiplied[0] + under.r * (1.0 - alpha), premultiplied[1] + under.g * (1.0 - alpha),
            premultiplied[2] + under.b * (1.0 - alpha)};
}

// Compares the square of `edge` pixels at (left, top) of a picture with the
// colours `want` gives each of its pixels; fails at the first channel that is
// off by more than `tolerance`.
::testing::AssertionResult squareShows(
    const sf::Image& image, unsigned left, unsigned top, unsigned edge, double tolerance,
    const std::function<std::array<double, 3>(unsigned x, unsigned y)>& want) {
    for (unsigned y = 0; y < edge; ++y) {
        for (unsigned x = 0; x < edge; ++x) {
            const sf::Color got = sfc::getPixel(image, left + x, top + y);
            const std::array<double, 3> expected = want(x, y);
            const std::array<double, 3> channels{static_cast<double>(got.r),
                                                 static_cast<double>(got.g),
                                                 static_cast<double>(got.b)};
            for (std::size_t c = 0; c < channels.size(); ++c) {
                if (std::abs(channels[c] - expected[c]) > tolerance) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") of the square is "
                           << testing::colourText(got) << ", expected (" << expected[0] << ", "
                           << expected[1] << ", " << expected[2] << ")";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::array<double, 3> premultiplied(sf::Color colour) {
    const double alpha = colour.a / 255.0;
    return {colour.r * alpha, colour.g * alpha, colour.b * alpha};
}

// The 128 x 128 pictures that the palette shows in its 32-unit squares: the
// program's icons, and one-texel lines every fourth texel, white on clear,
// which a shrink that samples the picture instead of averaging it misses
// altogether (or shows at twice their weight) and a shrink that averages
// straight colours instead of premultiplied ones darkens.
struct Picture {
    std::string label;
    std::string path;
};

class LargeIconTest : public PaletteDrawTest {
protected:
    std::vector<Picture> pictures() {
        std::vector<Picture> all;
        for (const char* icon : {"heat_element.png", "cool_element.png", "none_element.png"}) {
            all.push_back({icon, (testing::runDirectory() / icon).string()});
        }
        all.push_back({"one-texel lines",
                       writeImage("lines.png", 128, 128, [](unsigned x, unsigned y) {
                           return x % 4 == 0 || y % 4 == 0 ? white : sf::Color::Transparent;
                       })});
        return all;
    }
};

TEST_F(LargeIconTest, EachPixelIsTheAverageOfTheTexelsUnderIt) {
    struct Scale {
        unsigned factor;
        // How far a channel may be from the exact average: half a step for
        // each rounding (of premultiplying the texels, of each halving of
        // the picture, and of laying the result over the background), and
        // half a step to spare for the GL's own arithmetic. Mesa's llvmpipe
        // gave at most 1.19, 1.11 and 0.98; sampling the texels instead of
        // averaging them, or averaging straight colours, is off by 10 or
        // more at the icons' edges and by over 60 on the lines.
        double tolerance;
    };
    const Scale scales[] = {{1, 2.5}, {2, 2.0}, {4, 1.5}};
    for (const Picture& picture : pictures()) {
        sf::Image texels;
        ASSERT_TRUE(texels.loadFromFile(picture.path)) << picture.path;
        ASSERT_EQ(texels.getSize(), sf::Vector2u(128, 128)) << picture.path;
        ElementPalette palette({}, {}, "right");
        load(palette, "tool", picture.path);
        ASSERT_EQ(palette.items.size(), 1u);
        for (const Scale& scale : scales) {
            SCOPED_TRACE(picture.label + " at " + std::to_string(scale.factor) + "x");
            // The picture's 650 x 550 units on a target of the factor times
            // that, as the program shows it: the lone item's square at
            // (610, 259) in units.
            const sf::View view(sfc::floatRect(0.0f, 0.0f, 650.0f, 550.0f));
            const sf::Image image = testing::renderToImage(
                {650 * scale.factor, 550 * scale.factor}, background,
                [&](sf::RenderTarget& target) {
                    target.setView(view);
                    images.draw(target, palette.squares(mainWindow), palette.ring(mainWindow));
                });
            const unsigned edge = 32 * scale.factor;
            const unsigned block = 128 / edge;  // texels under a pixel, across and down
            const auto average = [&](unsigned x, unsigned y) {
                std::array<double, 3> sum{};
                double alpha = 0.0;
                const double share = 1.0 / (block * block);
                for (unsigned ty = block * y; ty < block * (y + 1); ++ty) {
                    for (unsigned tx = block * x; tx < block * (x + 1); ++tx) {
                        const sf::Color texel = sfc::getPixel(texels, tx, ty);
                        const std::array<double, 3> p = premultiplied(texel);
                        for (std::size_t c = 0; c < sum.size(); ++c) sum[c] += p[c] * share;
                        alpha += texel.a / 255.0 * share;
                    }
                }
                return over(sum, alpha, background);
            };
            EXPECT_TRUE(squareShows(image, 610 * scale.factor, 259 * scale.factor, edge,
                                    scale.tolerance, average));
        }
    }
}

TEST_F(PaletteDrawTest, ImageAfterMismatchedListsSitsAloneAtTheRight) {
    ElementPalette palette({"sand", "rock", "water"}, rgba({sandColour, rockColour}), "left");
    load(palette, "heat", writeImage("heat.png", 32, 32, solid(heatColour)));
    EXPECT_EQ(errors(), "elements and colors provided do not match");
    ASSERT_EQ(palette.items.size(), 1u);
    EXPECT_EQ(palette.items[0].name, "heat");
    const sf::Image image = render(palette, mainWindow);
    EXPECT_TRUE(squareAt(image, 610, 259, heatColour));
}

TEST_F(PaletteDrawTest, SamePathIsLoadedOnceAndShared) {
    ElementPalette palette({"sand"}, rgba({sandColour}), "right");
    const std::string path = writeImage("heat.png", 32, 32, solid(heatColour));
    load(palette, "heat", path);
    // With the file gone, a second load can only succeed from the cache.
    std::filesystem::remove(path);
    load(palette, "warm", path);
    EXPECT_EQ(errors(), "");
    ASSERT_EQ(palette.items.size(), 3u);
    EXPECT_EQ(palette.loadedImages.size(), 1u);
    EXPECT_TRUE(palette.loadedImages.contains(path));
    EXPECT_EQ(images.textures.size(), 1u);
    for (std::size_t i : {1u, 2u}) {
        ASSERT_TRUE(std::holds_alternative<std::string>(palette.items[i].appearance));
        EXPECT_EQ(std::get<std::string>(palette.items[i].appearance), path);
    }
    EXPECT_EQ(palette.items[1].name, "heat");
    EXPECT_EQ(palette.items[2].name, "warm");
    // Three items: tops 219, 259, 299.
    const sf::Image image = render(palette, mainWindow);
    EXPECT_TRUE(squareAt(image, 610, 219, sandColour));
    EXPECT_TRUE(squareAt(image, 610, 259, heatColour));
    EXPECT_TRUE(squareAt(image, 610, 299, heatColour));
}

TEST_F(PaletteDrawTest, MissingFileIsReportedAndAddsNothingUntilItExists) {
    ElementPalette palette({"sand", "rock"}, rgba({sandColour, rockColour}), "right");
    const std::string path = (directory.path() / "heat_element.png").string();
    load(palette, "heat", path);
    EXPECT_EQ(errors(), "Failed to load image: " + path + "\n");
    EXPECT_EQ(palette.items.size(), 2u);
    EXPECT_TRUE(palette.loadedImages.empty());
    EXPECT_TRUE(images.textures.empty());
    // The column is centred for the two items that are there: tops 239 and 279.
    const sf::Image image = render(palette, mainWindow);
    EXPECT_TRUE(squareAt(image, 610, 239, sandColour));
    EXPECT_TRUE(squareAt(image, 610, 279, rockColour));
    EXPECT_TRUE(regionIs(image, 610, 319, 32, 32, background));

    // A failure is not remembered: once the file exists, the same path loads.
    writeImage("heat_element.png", 32, 32, solid(heatColour));
    load(palette, "heat", path);
    EXPECT_EQ(errors(), "Failed to load image: " + path + "\n");  // nothing new
    ASSERT_EQ(palette.items.size(), 3u);
    EXPECT_EQ(palette.loadedImages.size(), 1u);
}

TEST_F(PaletteDrawTest, UndecodableFileIsReportedLikeAMissingOne) {
    ElementPalette palette({}, {}, "right");
    const std::string path = (directory.path() / "broken.png").string();
    {
        std::ofstream file(path);
        file << "not a picture";
    }
    load(palette, "heat", path);
    EXPECT_EQ(errors(), "Failed to load image: " + path + "\n");
    EXPECT_TRUE(palette.items.empty());
    EXPECT_TRUE(palette.loadedImages.empty());
    EXPECT_TRUE(images.textures.empty());
}

TEST_F(PaletteDrawTest, ImageItemWithoutTextureIsSkippedButRinged) {
    ElementPalette palette({"sand", "rock"}, rgba({sandColour, rockColour}), "right");
    palette.items.push_back({"ghost", std::string("never-loaded.png")});
    palette.items.push_back({"water", rgba({waterColour})[0]});
    palette.selectAt(610, 279, mainWindow);
    ASSERT_EQ(palette.selected, 2);
    // Four items: tops 199, 239, 279, 319.
    const sf::Image image = render(palette, mainWindow);
    EXPECT_TRUE(squareAt(image, 610, 199, sandColour));
    EXPECT_TRUE(squareAt(image, 610, 239, rockColour));
    EXPECT_TRUE(regionIs(image, 610, 279, 32, 32, background));
    EXPECT_TRUE(ringAt(image, 610, 279));
    EXPECT_TRUE(squareAt(image, 610, 319, waterColour));
}

TEST_F(PaletteDrawTest, EmptyPaletteDrawsNothing) {
    const ElementPalette palette({}, {}, "left");
    const sf::Image image = render(palette, mainWindow);
    EXPECT_TRUE(regionIs(image, 0, 0, 650, 550, background));
}

}  // namespace
}  // namespace tessolin
