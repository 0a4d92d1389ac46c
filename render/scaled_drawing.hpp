#pragma once

#include <SFML/Graphics.hpp>

namespace tessolin {

// How many window pixels one unit of the target's current view covers, across
// and down (1 where the view maps one unit to one pixel).
sf::Vector2f pixelsPerUnit(const sf::RenderTarget& target);

// Draws a text whose character size and position are in view units so that it
// stays sharp at any scale: its glyphs are rasterised at the size they are
// shown at (the character size times the scale, at least 1 pixel) and mapped
// one texel to one pixel from a whole window pixel, instead of stretching the
// glyphs of the unscaled size.
void drawScaledText(sf::RenderTarget& target, const sf::Text& text);

}  // namespace tessolin
