/*
 * Draws the status text and the brush outline onto a target that the caller passes in. The font
 * and text are set up once and reused, while the outline's shape is built anew for each call.
 */
#include "app/status_overlay.hpp"

#include "render/scaled_drawing.hpp"
#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"

namespace tessolin {

namespace {

const sf::Color transparent{0, 0, 0, 0};

sf::Font loadFont(const std::string& path) {
    sf::Font font;
    // Throwing here ends the overlay's construction before the text is made, so no text ever
    // refers to an unloaded font.
    if (!sfc::openFont(font, path)) throw FontLoadError("cannot load font " + path);
    return font;
}

}  // namespace

StatusOverlay::StatusOverlay(const std::string& fontPath)
    : font(loadFont(fontPath)), text(sfc::makeText(font, "", statusCharacterSize)) {
    text.setPosition({statusX, statusY});
}

void StatusOverlay::drawBrushOutline(sf::RenderTarget& target, const OutlineRect& outline) const {
    sf::RectangleShape shape({static_cast<float>(outline.width), static_cast<float>(outline.height)});
    shape.setPosition({static_cast<float>(outline.left), static_cast<float>(outline.top)});
    // SFML fills shapes with white by default, which would hide the picture under the brush.
    shape.setFillColor(transparent);
    shape.setOutlineColor(toSfml(outlineColour));
    shape.setOutlineThickness(static_cast<float>(outlineThickness));
    target.draw(shape, sf::RenderStates::Default);
}

void StatusOverlay::draw(sf::RenderTarget& target, const std::string& status) {
    text.setString(status);
    drawScaledText(target, text);
}

}  // namespace tessolin
