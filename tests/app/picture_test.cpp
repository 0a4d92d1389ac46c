#include "app/frame_drawing.hpp"
#include "app/picture.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessolin {
namespace {

std::string sizeText(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

struct FitCase {
    Size window;
    PictureFit fit;  // left, top, width, height
    // Window pixels and the picture units they map to; (-1, -1) is outside.
    std::vector<std::pair<Point, Point>> pixels;
};

const Point outside = offPicture;

const FitCase fitCases[] = {
    {{650, 550}, {0, 0, 650, 550},
     {{{0, 0}, {0, 0}}, {{649, 549}, {649, 549}}, {{550, 300}, {550, 300}},
      {{650, 0}, outside}, {{0, 550}, outside}, {{-1, 5}, outside}, {{5, -1}, outside}}},
    {{1300, 1100}, {0, 0, 1300, 1100},
     {{{0, 0}, {0, 0}}, {{1, 1}, {0, 0}}, {{2, 3}, {1, 1}}, {{1299, 1099}, {649, 549}},
      {{1100, 1099}, {550, 549}}, {{1300, 0}, outside}, {{0, 1100}, outside}}},
    // Margins left and right.
    {{1000, 550}, {175, 0, 650, 550},
     {{{174, 10}, outside}, {{175, 10}, {0, 10}}, {{824, 549}, {649, 549}}, {{825, 0}, outside},
      {{0, 0}, outside}, {{999, 549}, outside}}},
    // Margins above and below: the first row below the picture would be
    // unit 550, which the brush counts as on the grid.
    {{650, 1100}, {0, 275, 650, 550},
     {{{10, 274}, outside}, {{10, 275}, {10, 0}}, {{649, 824}, {649, 549}}, {{0, 825}, outside},
      {{10, 1099}, outside}}},
    // Below one pixel per unit, a pixel shows the unit at its centre.
    {{325, 275}, {0, 0, 325, 275},
     {{{0, 0}, {1, 1}}, {{1, 1}, {3, 3}}, {{162, 137}, {325, 275}}, {{324, 274}, {649, 549}},
      {{325, 0}, outside}}},
    {{1920, 1080}, {322, 0, 1276, 1080},
     {{{321, 0}, outside}, {{322, 0}, {0, 0}}, {{1596, 1079}, {649, 549}}, {{1595, 1078}, {648, 549}},
      {{1597, 1079}, {649, 549}}, {{1598, 0}, outside}}},
    // The smallest windows still map, without dividing by zero.
    {{1, 1}, {0, 0, 1, 1}, {{{0, 0}, {325, 275}}, {{1, 0}, outside}}},
    {{0, 0}, {0, 0, 0, 0}, {{{0, 0}, outside}}},
};

TEST(Picture, FitsTheLargestCentredBoxAndMapsPixelsToUnits) {
    for (const FitCase& c : fitCases) {
        const PictureFit fit = fitPicture(c.window);
        EXPECT_EQ(fit, c.fit) << sizeText(c.window) << ": got " << fit.left << ", " << fit.top
                              << ", " << fit.width << " x " << fit.height;
        for (const auto& [pixel, unit] : c.pixels) {
            EXPECT_EQ(fit.toUnits(pixel), unit)
                << sizeText(c.window) << ": pixel (" << pixel.x << ", " << pixel.y << ")";
        }
    }
}

// What the view draws lands where the mapping says it is: the picture's
// corner units fill the fit's corner pixels, and the margins stay black.
TEST(Picture, TheViewDrawsUnitsIntoTheFitsBox) {
    TESSOLIN_NEED_DISPLAY();
    const sf::Color picture{40, 200, 90, 255};
    const sf::Color corner{250, 10, 10, 255};
    for (const Size size : {Size{650, 550}, Size{1300, 1100}, Size{1000, 550}, Size{650, 1100},
                            Size{325, 275}, Size{1920, 1080}}) {
        const PictureFit fit = fitPicture(size);
        const sf::Image image = testing::renderToImage({size.width, size.height}, sf::Color::Black, [&](sf::RenderTarget& target) {
            target.setView(pictureView(fit, size));
            sf::RectangleShape whole({650.0f, 550.0f});
            whole.setFillColor(picture);
            target.draw(whole);
            // The bottom-right 2 x 2 units: at half size no pixel centre lies
            // on their edges, so the rasteriser's choice at an edge never decides.
            sf::RectangleShape last({2.0f, 2.0f});
            last.setPosition({648.0f, 548.0f});
            last.setFillColor(corner);
            target.draw(last);
        });
        const auto at = [&](std::int32_t x, std::int32_t y) {
            return sfc::getPixel(image, static_cast<unsigned>(x), static_cast<unsigned>(y));
        };
        const std::string what = sizeText(size);
        EXPECT_TRUE(testing::sameColour(at(fit.left, fit.top), picture)) << what;
        EXPECT_TRUE(testing::sameColour(at(fit.left + fit.width - 1, fit.top + fit.height - 1), corner)) << what;
        // Every pixel that maps to the last units shows them; its neighbours do not.
        for (std::int32_t y = fit.top + fit.height - 6; y < fit.top + fit.height; ++y) {
            for (std::int32_t x = fit.left + fit.width - 6; x < fit.left + fit.width; ++x) {
                const Point unit = fit.toUnits({x, y});
                const bool last = unit.x >= 648 && unit.y >= 548;
                EXPECT_TRUE(testing::sameColour(at(x, y), last ? corner : picture)) << what << " at " << x << ", " << y;
            }
        }
        if (fit.left > 0) {
            EXPECT_TRUE(testing::sameColour(at(fit.left - 1, fit.top), sf::Color::Black)) << what;
            EXPECT_TRUE(testing::sameColour(at(fit.left + fit.width, fit.top), sf::Color::Black)) << what;
        }
        if (fit.top > 0) {
            EXPECT_TRUE(testing::sameColour(at(fit.left, fit.top - 1), sf::Color::Black)) << what;
            EXPECT_TRUE(testing::sameColour(at(fit.left, fit.top + fit.height), sf::Color::Black)) << what;
        }
    }
}

}  // namespace
}  // namespace tessolin
