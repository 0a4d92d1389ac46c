/*
 * Copies a colour's four channels, alpha included, into SFML's type.
 */
#pragma once

#include "render/colours.hpp"

#include <SFML/Graphics/Color.hpp>

namespace tessolin {

inline sf::Color toSfml(Rgba colour) { return {colour.r, colour.g, colour.b, colour.a}; }

}  // namespace tessolin
