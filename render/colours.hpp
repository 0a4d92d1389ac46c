#pragma once

#include <SFML/Graphics/Color.hpp>

#include <optional>
#include <string_view>

namespace tessolin {

// The colour of each element in the material view; the palette's swatches use
// the same values. std::nullopt for a name outside the table.
std::optional<sf::Color> materialColour(std::string_view type);

// Drawn for an element name that the material table does not know.
inline const sf::Color unknownColour{255, 255, 255, 255};

// The temperature view's ramp: indigo to black below 0, blue to magenta up to
// 1000, red to yellow up to 2000, then yellow to white, staying white from
// 3000 up. Every channel is clamped to 0..255.
sf::Color temperatureColour(float t);

}  // namespace tessolin
