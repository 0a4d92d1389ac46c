/*
 * Builds the palette in a fixed order, coloured swatches first and then the icons.
 */
#include "app/program_palette.hpp"

#include "render/colours.hpp"

namespace tessolin {

ElementPalette programPalette() {
    // materialColour's result is dereferenced unchecked, so each name here must be one it knows.
    ElementPalette palette({"sand", "rock", "water"},
                           {*materialColour("sand"), *materialColour("rock"),
                            *materialColour("water")},
                           "right");
    palette.loadImage("heat", "heat_element.png");
    palette.loadImage("cool", "cool_element.png");
    palette.loadImage("none", "none_element.png");
    return palette;
}

}  // namespace tessolin
