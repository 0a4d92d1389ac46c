/*
 * Checks the readout for the cell under the pointer: its text, its temperature format and its
 * pixels. inspectorReadout gives the text or nullopt, and World::drawInspector draws it in the
 * corner from (550, 490) with the ARIAL.TTF in the working directory. The drawing tests therefore
 * move into a temporary directory and change that file between calls. litReadoutPixels shows
 * whether anything was drawn, samePicture whether two readouts look alike.
 */
#include "render/cell_readout.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <locale>
#include <optional>

namespace tessolin {
namespace {

namespace fs = std::filesystem;
using testing::CaptureStream;
using testing::ScopedWorkingDirectory;
using testing::TempDir;

// Coordinates 1 to 549 read the cell at x / 11 and y / 11, column first: (100, 5) is column 9, row
// 0, hence cells[9][0]. Both 0 and 550 are outside, although brushOutline accepts them.
TEST(Inspector, ReadsTheCellUnderThePointerInsideTheBounds) {
    World world;
    world.cells[0][0] = Cell{1.0f, "sand", "powder"};
    world.cells[1][1] = Cell{2.0f, "rock", "solid"};
    world.cells[49][49] = Cell{3.0f, "water", "liquid"};
    world.cells[9][0] = Cell{4.0f, "ice", "solid"};
    struct BoundsCase {
        std::int32_t x, y;
        std::optional<std::string> readout;
    };
    // The last case holds both ends of the 32-bit range; the lowest is written as a subtraction
    // because 2147483648 does not fit a 32-bit int.
    const BoundsCase cases[] = {
        {1, 1, "sand\nTemp: 1.00\nState: powder"},
        {10, 10, "sand\nTemp: 1.00\nState: powder"},  // the gap belongs to the cell
        {11, 11, "rock\nTemp: 2.00\nState: solid"},
        {549, 549, "water\nTemp: 3.00\nState: liquid"},
        {100, 5, "ice\nTemp: 4.00\nState: solid"},
        {0, 100, std::nullopt},    {100, 0, std::nullopt},   {550, 100, std::nullopt},
        {100, 550, std::nullopt},  {-5, 100, std::nullopt},  {100, -5, std::nullopt},
        {600, 300, std::nullopt},  {-2147483647 - 1, 2147483647, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inspectorReadout(world, c.x, c.y), c.readout) << "at (" << c.x << ", " << c.y << ")";
    }
    EXPECT_EQ(inspectorReadout(World(), 300, 300), "air\nTemp: 20.00\nState: special");
    world.cells[20][20] = Cell{1500.0f, "molten glass", "liquid"};
    EXPECT_EQ(inspectorReadout(world, 225, 225), "molten glass\nTemp: 1500.00\nState: liquid");
}

TEST(Inspector, FormatsTemperaturesWithTwoDecimalsWhateverTheLocale) {
    struct FormatCase {
        float t;
        const char* text;
    };
    // The stored float decides the rounding: 99.995f lies just above the half and gives 100.00,
    // 2.675f just below and gives 2.67. 0.125 is an exact tie and goes to the even digit, 0.12.
    const FormatCase cases[] = {
        {20.0f, "20.00"},          {-273.0f, "-273.00"}, {5000.0f, "5000.00"},
        {1234.5678f, "1234.57"},   {99.995f, "100.00"},  {-0.5f, "-0.50"},
        {0.0f, "0.00"},            {0.125f, "0.12"},     {2.675f, "2.67"},
    };
    // A locale with a decimal comma, where one exists on this machine.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because later setlocale calls may overwrite the string behind the pointer.
    const std::string saved = previous ? previous : "C";
    // Where this locale is missing, the call changes nothing and the cases run in the locale
    // already set.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (const auto& c : cases) {
        EXPECT_EQ(formatTemperature(c.t), c.text) << c.t;
    }
    // The locale belongs to the whole process, so later tests would inherit it. The loop uses
    // EXPECT, so a failed case still gets here.
    std::setlocale(LC_ALL, saved.c_str());
}

// Counts the pixels that the readout lit in its corner of the window.
int litReadoutPixels(const World& world, std::int32_t x, std::int32_t y) {
    const sf::Image image = testing::renderToImage(
        {650, 550}, sf::Color::Black, [&](sf::RenderTarget& t) { world.drawInspector(t, x, y); });
    int lit = 0;
    for (unsigned px = 0; px < 650; ++px) {
        for (unsigned py = 0; py < 550; ++py) {
            if (sfc::getPixel(image, px, py) != sf::Color::Black) {
                // ASSERT would not compile here, as it returns without a value from a function
                // that returns int.
                EXPECT_GE(px, 550u) << "readout starts at x = 550";
                EXPECT_GE(py, 490u) << "readout starts at y = 490";
                ++lit;
            }
        }
    }
    return lit;
}

TEST(Inspector, DrawsAtItsCornerOverTheGridOnlyAndFollowsTheFontFile) {
    TESSOLIN_NEED_DISPLAY();
    TempDir dir;
    // Declared after dir and so destroyed before it, which ends the change of directory first.
    ScopedWorkingDirectory cwd(dir.path());
    const World world;
    CaptureStream err(std::cerr);
    CaptureStream out(std::cout);

    // No font in the working directory: nothing drawn, nothing said.
    EXPECT_EQ(litReadoutPixels(world, 100, 100), 0);

    fs::copy_file(testing::runDirectory() / "ARIAL.TTF", dir.path() / "ARIAL.TTF");
    EXPECT_GT(litReadoutPixels(world, 100, 100), 50);
    EXPECT_EQ(litReadoutPixels(world, 0, 100), 0);
    EXPECT_EQ(litReadoutPixels(world, 560, 100), 0);

    // A file that is not a font is skipped the same way; the real one brings
    // the readout back.
    fs::remove(dir.path() / "ARIAL.TTF");
    {
        // The inner scope closes the stream, so the bytes are in the file before the next draw.
        std::ofstream junk(dir.path() / "ARIAL.TTF");
        junk << "not a font";
    }
    EXPECT_EQ(litReadoutPixels(world, 100, 100), 0);
    fs::remove(dir.path() / "ARIAL.TTF");
    fs::create_directory(dir.path() / "ARIAL.TTF");
    EXPECT_EQ(litReadoutPixels(world, 100, 100), 0);
    fs::remove(dir.path() / "ARIAL.TTF");
    // copy_file refuses an existing target by default, hence the remove before it. The text must
    // return, so an earlier failed load may not be remembered.
    fs::copy_file(testing::runDirectory() / "ARIAL.TTF", dir.path() / "ARIAL.TTF");
    EXPECT_GT(litReadoutPixels(world, 100, 100), 50);

    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "");
}

// The readout's pixels, drawn over black.
sf::Image readoutPicture(const World& world) {
    // The pointer stays at (100, 100), so for an unchanged world only the font can alter the
    // picture.
    return testing::renderToImage({650, 550}, sf::Color::Black,
                                  [&](sf::RenderTarget& t) { world.drawInspector(t, 100, 100); });
}

bool samePicture(const sf::Image& a, const sf::Image& b) {
    // Compares just the 100 x 60 corner where the readout is drawn.
    for (unsigned x = 550; x < 650; ++x) {
        for (unsigned y = 490; y < 550; ++y) {
            if (sfc::getPixel(a, x, y) != sfc::getPixel(b, x, y)) return false;
        }
    }
    return true;
}

void writeFile(const fs::path& path, const fs::path& from) {
    std::ifstream in(from, std::ios::binary);
    // Truncating keeps the same file and replaces its contents; both streams close on return,
    // before the caller draws again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

TEST(Inspector, UsesAReplacedFontFileFromTheNextFrame) {
    TESSOLIN_NEED_DISPLAY();
    const fs::path second = TESSOLIN_TEST_SECOND_FONT;
    if (second.empty()) GTEST_SKIP() << "no second font on this machine";
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    const World world;
    const fs::path first = testing::runDirectory() / "ARIAL.TTF";
    const fs::path font = dir.path() / "ARIAL.TTF";

    fs::copy_file(first, font);
    const sf::Image original = readoutPicture(world);
    // The baseline for the checks below: if equal input drew differently, a changed picture would
    // prove nothing about the font.
    EXPECT_TRUE(samePicture(readoutPicture(world), original)) << "an unchanged file draws the same";

    writeFile(font, second);  // rewritten in place: same file, new bytes
    const sf::Image rewritten = readoutPicture(world);
    EXPECT_FALSE(samePicture(rewritten, original));

    writeFile(dir.path() / "next.ttf", first);  // renamed over the old file
    // The path now names another file with the first font's bytes. A reader still holding the
    // replaced file would go on drawing the second font.
    fs::rename(dir.path() / "next.ttf", font);
    EXPECT_TRUE(samePicture(readoutPicture(world), original));
}

}  // namespace
}  // namespace tessolin
