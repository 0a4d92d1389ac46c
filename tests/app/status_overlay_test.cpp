/*
 * Pins down the status text, the frame rate it shows, the font loading and the brush outline of
 * the overlay. The text, rate and outline geometry are checked as plain values, with no drawing.
 * The two tests that draw need a display: they render onto black at 650 x 550 and read the pixels
 * back. Frame times are passed in by hand, so no result depends on how fast the tests run.
 */
#include "app/status_overlay.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tessolin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The tests that build an overlay load this file, so it must lie in the run directory.
std::string fontPath() { return (testing::runDirectory() / "ARIAL.TTF").string(); }

TEST(StatusText, ShowsPauseLineSelectionModeAndTruncatedRate) {
    struct TextCase {
        const char* pause;
        const char* selected;
        const char* mode;
        float fps;
        const char* text;
    };
    // The pause text brings its own line break, so an empty one leaves no blank first line. The
    // rate is cut, not rounded: 14.9 shows as 14 and 0.999 as 0.
    const TextCase cases[] = {
        {"", "none", "standard", 15.0f, "selected element: none\ndisplay mode: standard\nFPS: 15"},
        {"paused\n", "water", "temperature", 14.9f,
         "paused\nselected element: water\ndisplay mode: temperature\nFPS: 14"},
        {"", "sand", "standard", 0.0f, "selected element: sand\ndisplay mode: standard\nFPS: 0"},
        {"", "none", "standard", 0.999f, "selected element: none\ndisplay mode: standard\nFPS: 0"},
        {"", "heat", "standard", 123.7f, "selected element: heat\ndisplay mode: standard\nFPS: 123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusString(c.pause, c.selected, c.mode, c.fps), c.text);
    }
}

TEST(FrameRate, IsZeroUntilTheFirstFullSecondThenFramesOverSeconds) {
    using std::chrono::microseconds;
    // The first second is measured from this reading, not from zero or from the first frame.
    FrameRate rate(microseconds(5'000'000));  // any steady clock's reading
    rate.countFrame(microseconds(5'300'000));
    rate.countFrame(microseconds(5'999'999));
    EXPECT_EQ(rate.fps(), 0.0f);
    EXPECT_EQ(rate.framesCounted(), 2);

    // Exactly one second after the start is enough to close the interval: 3 frames / 1.0 s = 3.
    // The count then restarts at 0, so this frame is not counted again.
    rate.countFrame(microseconds(6'000'000));  // the current frame counts too
    EXPECT_EQ(rate.fps(), 3.0f);
    EXPECT_EQ(rate.framesCounted(), 0);

    for (int i = 1; i <= 14; ++i) rate.countFrame(microseconds(6'000'000 + i * 1000));
    EXPECT_EQ(rate.fps(), 3.0f) << "unchanged until a second has passed again";
    // 14 frames in the loop and this one make 15; 15 / 1.006711 is about 14.9, which the text
    // shows as 14.
    rate.countFrame(microseconds(7'006'711));  // 15 frames in 1.006711 s
    EXPECT_EQ(rate.fps(), 15.0f / 1.006711f);
    EXPECT_EQ(statusString("", "none", "standard", rate.fps()),
              "selected element: none\ndisplay mode: standard\nFPS: 14");

    // The divisor is the time that really passed: 1 frame / 2 s = 0.5.
    rate.countFrame(microseconds(9'006'711));  // one frame held up by a long block
    EXPECT_EQ(rate.fps(), 0.5f);
}

TEST(StatusOverlay, TextIsAtItsPlaceInTheUpperRight) {
    StatusOverlay overlay(fontPath());
    EXPECT_EQ(overlay.text.getCharacterSize(), 15u);
    EXPECT_EQ(overlay.text.getPosition(), sf::Vector2f(470.0f, 5.0f));
}

TEST(StatusOverlay, RefusesFilesThatAreNoFont) {
    // Each stream below is a temporary that closes at the end of its statement, so the contents
    // are written before a font is loaded. missing.ttf is never created.
    TempDir dir;
    { std::ofstream(dir.path() / "empty.ttf"); }
    { std::ofstream(dir.path() / "text.ttf") << "this is not a font"; }
    fs::create_directory(dir.path() / "folder.ttf");
    for (const char* name : {"missing.ttf", "empty.ttf", "text.ttf", "folder.ttf"}) {
        EXPECT_THROW(StatusOverlay((dir.path() / name).string()), FontLoadError) << name;
    }
}

TEST(BrushOutline, CoversTheClampedSquareAndVanishesOffTheGrid) {
    struct OutlineCase {
        std::int32_t brushSize, x, y;
        std::optional<OutlineRect> rect;
    };
    // Cells repeat every 11 units, 10 of square and 1 of gap, so n cells span 11n - 1. Size 4 at
    // 275 is column 25 with 2 more per side: columns 23 to 27, from 253, 54 wide. Size 3 at x =
    // 550 is centred on column 50, past the last one, and keeps only column 49. At -1 or 551 there
    // is no outline, even where a size 5 square would still reach the grid.
    const OutlineCase cases[] = {
        {1, 33, 44, OutlineRect{33, 44, 10, 10}},     // cell (3, 4)
        {1, 43, 54, OutlineRect{33, 44, 10, 10}},     // its gap pixels
        {5, 0, 0, OutlineRect{0, 0, 32, 32}},         // clamped to columns and rows 0 to 2
        {50, 275, 275, OutlineRect{0, 0, 549, 549}},  // the whole grid
        {4, 275, 275, OutlineRect{253, 253, 54, 54}}, // even sizes cover one more per side
        {5, 550, 550, OutlineRect{528, 528, 21, 21}}, // far edge still counts
        {3, 550, 100, OutlineRect{539, 88, 10, 32}},
        {1, 550, 100, std::nullopt},                  // the clamped square is empty
        {1, 100, 550, std::nullopt},
        {5, -1, 100, std::nullopt},
        {5, 100, -1, std::nullopt},
        {5, 551, 100, std::nullopt},
        {5, 100, 551, std::nullopt},
    };
    const World world;
    for (const auto& c : cases) {
        EXPECT_EQ(brushOutline(world, c.brushSize, c.x, c.y), c.rect)
            << "size " << c.brushSize << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(StatusOverlay, DrawsARedTwoPixelOutlineOutsideTheSquare) {
    TESSOLIN_NEED_DISPLAY();
    StatusOverlay overlay(fontPath());
    const World world;
    const sf::Image image =
        testing::renderToImage({650, 550}, sf::Color::Black, [&](sf::RenderTarget& target) {
            // The dereference relies on (33, 44) lying on the grid, where the outline has a value.
            overlay.drawBrushOutline(target, *brushOutline(world, 1, 33, 44));  // 10 x 10 at (33, 44)
        });
    const sf::Color red{255, 0, 0, 255};
    for (unsigned x = 0; x < 650; ++x) {
        for (unsigned y = 0; y < 550; ++y) {
            // The ring reaches 2 pixels beyond the square on each side: 33 - 2 = 31 up to, but not
            // including, 43 + 2 = 45. The square itself must stay black, so that the cells under
            // the brush remain visible.
            const bool inRing = x >= 31 && x < 45 && y >= 42 && y < 56;
            const bool inSquare = x >= 33 && x < 43 && y >= 44 && y < 54;
            const sf::Color expected = inRing && !inSquare ? red : sf::Color::Black;
            ASSERT_TRUE(testing::sameColour(sfc::getPixel(image, x, y), expected))
                << "(" << x << ", " << y << ")";
        }
    }
}

TEST(StatusOverlay, DrawsItsTextInWhiteFromItsPosition) {
    TESSOLIN_NEED_DISPLAY();
    StatusOverlay overlay(fontPath());
    const sf::Image image =
        testing::renderToImage({650, 550}, sf::Color::Black, [&](sf::RenderTarget& target) {
            overlay.draw(target, statusString("paused\n", "none", "standard", 15.0f));
        });
    int white = 0;
    for (unsigned x = 0; x < 650; ++x) {
        for (unsigned y = 0; y < 550; ++y) {
            const sf::Color pixel = sfc::getPixel(image, x, y);
            // Blended glyph edges count as text too: they must keep within the bounds below,
            // though only pure white pixels are counted.
            if (pixel == sf::Color::Black) continue;
            ASSERT_GE(x, 470u);
            ASSERT_GE(y, 5u);
            ASSERT_LT(y, 100u) << "four lines of size 15";
            if (pixel == sf::Color::White) ++white;
        }
    }
    // Without this, a picture with no text at all would pass, as the loop checks only pixels that
    // are not black.
    EXPECT_GT(white, 100);
}

}  // namespace
}  // namespace tessolin
