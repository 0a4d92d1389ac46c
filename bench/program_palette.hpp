#pragma once

#include "render/colours.hpp"
#include "render/palette.hpp"

namespace tessolin::bench {

// The program's palette: three swatches and the three tool icons, read from
// the working directory, with water selected, the last material the
// frame-cost comparison paints.
inline ElementPalette programPalette() {
    ElementPalette palette({"sand", "rock", "water"},
                           {*materialColour("sand"), *materialColour("rock"),
                            *materialColour("water")},
                           "right");
    palette.loadImage("heat", "heat_element.png");
    palette.loadImage("cool", "cool_element.png");
    palette.loadImage("none", "none_element.png");
    palette.selected = 2;
    return palette;
}

}  // namespace tessolin::bench
