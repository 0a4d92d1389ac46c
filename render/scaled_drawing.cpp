#include "render/scaled_drawing.hpp"

#include "render/sfml_compat.hpp"

#include <algorithm>
#include <cmath>

namespace tessolin {

sf::Vector2f pixelsPerUnit(const sf::RenderTarget& target) {
    const sf::View& view = target.getView();
    const sf::IntRect viewport = target.getViewport(view);
    const sf::Vector2f units = view.getSize();
    if (units.x == 0.0f || units.y == 0.0f) return {1.0f, 1.0f};
    return {static_cast<float>(sfc::rectSize(viewport).x) / std::abs(units.x),
            static_cast<float>(sfc::rectSize(viewport).y) / std::abs(units.y)};
}

void drawScaledText(sf::RenderTarget& target, const sf::Text& text) {
    const sf::Vector2f scale = pixelsPerUnit(target);
    if (scale.x <= 0.0f || scale.y <= 0.0f) return;
    // One character size for both directions; the picture's scale is nearly
    // the same across and down.
    const float pixels = std::min(scale.x, scale.y);
    sf::Text shown = text;
    shown.setCharacterSize(std::max(
        1u, static_cast<unsigned>(std::lround(static_cast<float>(text.getCharacterSize()) * pixels))));
    shown.setScale({1.0f / scale.x, 1.0f / scale.y});
    // From the window pixel nearest the text's origin, so that every glyph
    // texel lands on one pixel. The picture's views are never rotated.
    const sf::View& view = target.getView();
    const sf::Vector2f viewCorner = view.getCenter() - view.getSize() / 2.0f;
    const sf::Vector2f position = text.getPosition() - viewCorner;
    shown.setPosition({viewCorner.x + std::round(position.x * scale.x) / scale.x,
                       viewCorner.y + std::round(position.y * scale.y) / scale.y});
    target.draw(shown, sf::RenderStates::Default);
}

}  // namespace tessolin
