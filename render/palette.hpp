#pragma once

// The palette column: its items, where they lie, the hit test and the
// selection. No graphics library: a front end loads the images and draws the
// squares that squares() lists.

#include "render/colours.hpp"
#include "render/geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace tessolin {

// One entry of the palette column: a material shown as a flat colour swatch,
// or a tool shown as an image loaded from a file.
struct PaletteItem {
    std::string name;                             // the name painting receives
    std::variant<Rgba, std::string> appearance;  // swatch colour, or image path
};

// Where the column sits in an area of a given size.
struct PaletteColumn {
    std::int32_t left;  // left edge of every square
    std::int32_t top;   // top of item 0; may be negative in a short area
};

// One square as a frame shows it.
struct PaletteSquare {
    Box box;
    std::variant<Rgba, std::string> appearance;
};

// What a front end does to load a tool's image: true when the picture at
// `path` is loaded and can be drawn.
using ImageLoader = std::function<bool(const std::string& path)>;

// The column of selectable materials and tools at one side of the picture.
// Drawing and hit-testing both work the positions out from the current item
// count and area size, so a resize needs no bookkeeping.
class ElementPalette {
public:
    static constexpr std::int32_t itemSize = 32;     // edge of a square, in units
    static constexpr std::int32_t itemPitch = 40;    // top of one item to the next
    static constexpr std::int32_t edgeMargin = 8;    // column to the area's edge
    static constexpr std::int32_t ringThickness = 3; // selection ring, outside the square
    static constexpr Rgba ringColour{255, 255, 255, 255};

    std::vector<PaletteItem> items;                  // drawing and hit-test order
    std::unordered_set<std::string> loadedImages;   // image paths loaded once each
    std::string side;                                // "left", else the right edge
    std::int32_t selected = -1;                      // index into items, or -1

    // One swatch per name and colour, in order. If the two lists differ in
    // length, reports it and starts empty, on the right edge.
    ElementPalette(std::vector<std::string> names, std::vector<Rgba> colours, std::string side);

    // Appends an image item, having `load` load the file unless its path has
    // loaded already. A file that cannot be loaded is reported and adds
    // nothing; a later call tries it again.
    void loadImage(std::string name, std::string path, const ImageLoader& load);

    // Selects the first item whose square holds (x, y); a press that hits no
    // item keeps the current selection. The position and the size are those
    // of the area the column is placed in: the program passes picture units
    // and the picture's 650 x 550.
    void selectAt(std::int32_t x, std::int32_t y, Size area);

    // The selected item's name, or "none" while nothing is selected.
    std::string selectedName() const;

    // The column's position for the current item count in an area of this size.
    PaletteColumn column(Size area) const;

    // Every item's square in order, as drawn in an area of this size.
    std::vector<PaletteSquare> squares(Size area) const;

    // The selection ring's outer box around the selected item's square, or
    // nothing while nothing is selected. The ring is ringThickness wide.
    std::optional<Box> ring(Size area) const;
};

}  // namespace tessolin
