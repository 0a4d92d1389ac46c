/*
 * Fills the palette in two steps, the swatches through the constructor and then the tool icons one
 * at a time through the caller's loader.
 */
#include "app/program_palette.hpp"

#include "render/colours.hpp"

namespace tessolin {

ElementPalette programPalette(const ImageLoader& load) {
    // Names and colours pair up by position.
    ElementPalette palette({"sand", "rock", "water"},
                           {*materialColour("sand"), *materialColour("rock"),
                            *materialColour("water")},
                           "right");
    palette.loadImage("heat", "heat_element.png", load);
    palette.loadImage("cool", "cool_element.png", load);
    palette.loadImage("none", "none_element.png", load);
    return palette;
}

}  // namespace tessolin
