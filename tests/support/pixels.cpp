/*
 * Draws off screen and copies the pixels back, so that tests can compare pictures; a mismatch is
 * reported with both colours as numbers.
 */
#include "tests/support/pixels.hpp"

#include "render/sfml_compat.hpp"

#include <sstream>
#include <stdexcept>

namespace tessolin::testing {

sf::Image renderToImage(sf::RenderTexture& target, sf::Vector2u size, sf::Color background,
                        const DrawFunction& draw) {
    if (!sfc::createRenderTexture(target, size.x, size.y)) {
        std::ostringstream message;
        message << "cannot make a render texture of " << size.x << " x " << size.y;
        throw std::runtime_error(message.str());
    }
    target.clear(background);
    draw(target);
    // Finishes the drawing into the texture, so it must come before the copy.
    target.display();
    return target.getTexture().copyToImage();
}

sf::Image renderToImage(sf::Vector2u size, sf::Color background, const DrawFunction& draw) {
    // Can end with this call, since the returned image holds its own copy of the pixels.
    sf::RenderTexture target;
    return renderToImage(target, size, background, draw);
}

std::string colourText(sf::Color colour) {
    std::ostringstream text;
    // The channels are 8-bit and would print as characters without int: 65 would show as A.
    text << '(' << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ", "
         << int{colour.a} << ')';
    return text.str();
}

::testing::AssertionResult sameColour(sf::Color actual, sf::Color expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << colourText(actual) << ", expected " << colourText(expected);
}

}  // namespace tessolin::testing
