/*
 * Turns a world's cells into one flat list of RGBA colours, in a material or a temperature view.
 * gridColours walks the grid and asks materialColour or temperatureColour for each cell, as its
 * flag says. Nothing is kept between calls, so the colours depend only on the cells and the flag.
 */
#include "render/colours.hpp"

#include "world/world.hpp"

#include <array>
#include <cstddef>
#include <iostream>

namespace tessolin {

namespace {

struct MaterialColour {
    std::string_view type;
    Rgba colour;
};

// Looked up by exact comparison, so a name must match a cell's type to the letter, spaces
// included.
const std::array<MaterialColour, 9> materialColours{{
    {"air", {25, 25, 25, 255}},
    {"sand", {255, 255, 0, 255}},
    {"rock", {128, 128, 128, 255}},
    {"water", {0, 128, 255, 255}},
    {"ice", {161, 236, 255, 255}},
    {"steam", {200, 200, 200, 255}},
    {"lava", {255, 115, 0, 255}},
    {"molten glass", {255, 188, 79, 255}},
    {"glass", {207, 255, 245, 255}},
}};

// Truncates a computed channel toward zero and keeps it within 0..255.
std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;  // also catches NaN
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<Rgba> materialColour(std::string_view type) {
    for (const auto& entry : materialColours) {
        if (entry.type == type) return entry.colour;
    }
    return std::nullopt;
}

Rgba temperatureColour(float t) {
    // Each segment's upper bound is inclusive; all arithmetic is in float.
    if (t <= 0.0f) {
        // q is 0 at -273 (black) and 1 at 0, giving (75, 0, 130). Anything colder makes q
        // negative, which channel turns into 0.
        const float q = (t + 273.0f) / 273.0f;
        return {channel(q * 75.0f), 0, channel(q * 130.0f), 255};
    }
    // At 20 degrees red is 20 / 1000 * 255 = 5.1, truncated to 5.
    if (t <= 1000.0f) return {channel(t / 1000.0f * 255.0f), 0, 255, 255};
    if (t <= 2000.0f) return {255, channel((t - 1000.0f) / 1000.0f * 255.0f), 0, 255};
    // NaN fails every comparison above and lands here, where channel makes blue 0, so it shows as
    // yellow.
    return {255, 255, channel((t - 2000.0f) / 1000.0f * 255.0f), 255};
}

std::vector<Rgba> gridColours(const World& world, bool temperatureView) {
    const auto width = static_cast<std::size_t>(world.width);
    std::vector<Rgba> colours(width * static_cast<std::size_t>(world.height));
    // Column by column, which fixes the order of the messages.
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t y = 0; y < static_cast<std::size_t>(world.height); ++y) {
            const Cell& cell = world.cells[x][y];
            // Stored by row although visited by column: at width 50, cell (3, 2) goes to 2 * 50 +
            // 3 = 103.
            Rgba& colour = colours[y * width + x];
            if (temperatureView) {
                colour = temperatureColour(cell.temperature);
            } else if (const auto known = materialColour(cell.type)) {
                colour = *known;
            } else {
                std::cout << "Unknown type: " << cell.type << std::endl;
                colour = unknownColour;
            }
        }
    }
    return colours;
}

}  // namespace tessolin
