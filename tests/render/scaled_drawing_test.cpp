#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"
#include "tests/support/pixels.hpp"

#include <SFML/Graphics.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace tessolin {
namespace {

using testing::renderToImage;

// A text of 15 units drawn through a view that scales the picture looks
// exactly like the same text set at the shown size in window pixels, from
// the nearest whole pixel: its glyphs are rasterised for that size, not
// stretched from the small ones.
TEST(ScaledText, IsRasterisedAtTheSizeItIsShownAt) {
    TESSOLIN_NEED_DISPLAY();
    sf::Font font;
    ASSERT_TRUE(sfc::openFont(font, (testing::runDirectory() / "ARIAL.TTF").string()));
    const sf::Vector2f position{470.0f, 5.0f};
    for (const float scale : {1.0f, 2.0f, 1080.0f / 550.0f, 0.5f}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const sf::Vector2u size{static_cast<unsigned>(std::lround(650.0f * scale)),
                                static_cast<unsigned>(std::lround(550.0f * scale))};
        const sf::Image scaled = renderToImage(size, sf::Color::Black, [&](sf::RenderTarget& target) {
            target.setView(sf::View(sfc::floatRect(0.0f, 0.0f, 650.0f, 550.0f)));
            sf::Text text = sfc::makeText(font, "selected element: sand\nFPS: 15", 15);
            text.setPosition(position);
            drawScaledText(target, text);
        });
        const sf::Image reference = renderToImage(size, sf::Color::Black, [&](sf::RenderTarget& target) {
            const float shownX = static_cast<float>(size.x) / 650.0f;
            const float shownY = static_cast<float>(size.y) / 550.0f;
            sf::Text text = sfc::makeText(font, "selected element: sand\nFPS: 15",
                                          static_cast<unsigned>(std::lround(15.0f * std::min(shownX, shownY))));
            text.setPosition({std::round(position.x * shownX), std::round(position.y * shownY)});
            target.draw(text);
        });
        unsigned lit = 0;
        for (unsigned y = 0; y < size.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                const sf::Color got = sfc::getPixel(scaled, x, y);
                ASSERT_TRUE(testing::sameColour(got, sfc::getPixel(reference, x, y))) << "pixel " << x << ", " << y;
                if (got != sf::Color::Black) ++lit;
            }
        }
        EXPECT_GT(lit, 100u) << "the text was drawn";
    }
}

}  // namespace
}  // namespace tessolin
