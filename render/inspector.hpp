#pragma once

#include <string>

namespace tessolin {

// A temperature as the readout shows it: fixed-point, two decimals, "." as
// the decimal point whatever the locale.
std::string formatTemperature(float temperature);

// The font file that the readout and the status text use.
inline constexpr const char* fontFile = "ARIAL.TTF";

}  // namespace tessolin
