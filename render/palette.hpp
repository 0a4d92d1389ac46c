#pragma once

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tessolin {

// One entry of the palette column: a material shown as a flat colour swatch,
// or a tool shown as an image loaded from a file.
struct PaletteItem {
    std::string name;                                // the name painting receives
    std::variant<sf::Color, std::string> appearance;  // swatch colour, or image path
};

// An image item's picture at its own size and at each half size down to the
// palette's square, every level the 2 x 2 average of the one above, with
// texels premultiplied by alpha. Drawn smoothed from the smallest level that
// is not enlarged, an icon larger than its square shows the mean of the
// texels under each pixel at every scale, not a sample of them.
struct ImageTexture {
    std::deque<sf::Texture> levels;  // largest first; a deque never moves them

    // The level to draw a square of `edge` units at `position` with, in the
    // target's current view.
    const sf::Texture& levelFor(const sf::RenderTarget& target, sf::Vector2f position,
                                float edge) const;
};

// Where the column sits in a window of a given size.
struct PaletteColumn {
    std::int32_t left;  // left edge of every square
    std::int32_t top;   // top of item 0; may be negative in a short window
};

// The column of selectable materials and tools at one side of the window.
// Drawing and hit-testing both work the positions out from the current item
// count and window size, so a resize needs no bookkeeping.
class ElementPalette {
public:
    static constexpr std::int32_t itemSize = 32;     // edge of a square, in pixels
    static constexpr std::int32_t itemPitch = 40;    // top of one item to the next
    static constexpr std::int32_t edgeMargin = 8;    // column to window edge
    static constexpr float ringThickness = 3.0f;     // selection ring, outside the square

    std::vector<PaletteItem> items;                          // drawing and hit-test order
    std::unordered_map<std::string, ImageTexture> textures;  // keyed by image path
    std::string side;                                        // "left", else the right edge
    std::int32_t selected = -1;                              // index into items, or -1

    // One swatch per name and colour, in order. If the two lists differ in
    // length, reports it and starts empty, on the right edge.
    ElementPalette(std::vector<std::string> names, std::vector<sf::Color> colours,
                   std::string side);

    // Appends an image item, loading the file unless its path is cached
    // already. A file that cannot be loaded is reported and adds nothing.
    void loadImage(std::string name, std::string path);

    // Draws the column, placed for the size of the target's current view.
    void draw(sf::RenderTarget& target) const;

    // Selects the first item whose square holds (x, y); a press that hits no
    // item keeps the current selection. The position and the size are those
    // of the area the column is placed in: the program passes picture units
    // and the picture's 650 x 550.
    void selectAt(std::int32_t x, std::int32_t y, sf::Vector2u windowSize);

    // The selected item's name, or "none" while nothing is selected.
    std::string selectedName() const;

    // The column's position for the current item count in a window of this size.
    PaletteColumn column(sf::Vector2u windowSize) const;
};

}  // namespace tessolin
