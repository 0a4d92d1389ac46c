#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessolin {

struct World;

// The readout for the window pixel (mouseX, mouseY): element, temperature
// and state of the cell under it, or nothing off the grid. Pixel column and
// row 0 and the far edge at 550 count as off the grid.
std::optional<std::string> inspectorReadout(const World& world, std::int32_t mouseX,
                                            std::int32_t mouseY);

// A temperature as the readout shows it: fixed-point, two decimals, "." as
// the decimal point whatever the locale.
std::string formatTemperature(float temperature);

// The font file that the readout and the status text use.
inline constexpr const char* fontFile = "ARIAL.TTF";

// Where the readout's text starts in the window, and its size.
inline constexpr float readoutX = 550.0f;
inline constexpr float readoutY = 490.0f;
inline constexpr unsigned readoutCharacterSize = 15;

}  // namespace tessolin
