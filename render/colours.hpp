#pragma once

// The colours of the cells in both views. No graphics library: the desktop
// and the page draw the same colours.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessolin {

struct World;

// A colour with 8 bits a channel: red, green, blue and alpha, in that order
// in memory too, so that a row of them is a row of RGBA texels.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
};

// The colour of each element in the material view; the palette's swatches use
// the same values. std::nullopt for a name outside the table.
std::optional<Rgba> materialColour(std::string_view type);

// Drawn for an element name that the material table does not know.
inline constexpr Rgba unknownColour{255, 255, 255, 255};

// The temperature view's ramp: indigo to black below 0, blue to magenta up to
// 1000, red to yellow up to 2000, then yellow to white, staying white from
// 3000 up. Every channel is clamped to 0..255.
Rgba temperatureColour(float t);

// The colour of every cell in the view, row by row: cell (x, y) at
// y * width + x. A cell whose element the material table does not know is
// drawn in unknownColour and reported on standard output as "Unknown type: "
// and the name, a line per cell, column by column.
std::vector<Rgba> gridColours(const World& world, bool temperatureView);

}  // namespace tessolin
