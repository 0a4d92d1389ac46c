#pragma once

// The heads-up layer on SFML: the status text in the upper right, in the
// status font, and the red outline of the brush square.

#include "app/status_text.hpp"

#include <SFML/Graphics.hpp>

#include <stdexcept>
#include <string>

namespace tessolin {

// The status font could not be loaded.
struct FontLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text refers to the font, so the overlay neither copies nor moves.
struct StatusOverlay {
    // Throws FontLoadError when the font cannot be loaded.
    explicit StatusOverlay(const std::string& fontPath);
    StatusOverlay(const StatusOverlay&) = delete;
    StatusOverlay& operator=(const StatusOverlay&) = delete;

    void drawBrushOutline(sf::RenderTarget& target, const OutlineRect& outline) const;
    // Draws the status text with this string at its place, sharp at any scale.
    void draw(sf::RenderTarget& target, const std::string& status);

    sf::Font font;  // must outlive text, which refers to it
    sf::Text text;
};

}  // namespace tessolin
