#pragma once

#include "render/palette.hpp"

namespace tessolin {

// The program's palette at the right edge: the materials "sand", "rock" and
// "water" as swatches in their material colours, then the tools "heat",
// "cool" and "none" with the icons heat_element.png, cool_element.png and
// none_element.png from the working directory, each loaded by `load`.
// Nothing is selected.
ElementPalette programPalette(const ImageLoader& load);

}  // namespace tessolin
