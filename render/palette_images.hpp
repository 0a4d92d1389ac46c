#pragma once

// The palette's pictures on SFML: the tools' textures, loaded once per image
// path, and the drawing of the column.

#include "render/palette.hpp"

#include <SFML/Graphics.hpp>

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessolin {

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

class PaletteImages {
public:
    // Loads the picture at `path` unless it is loaded already; false when the
    // file is missing or no image. The palette's loadImage takes this as its
    // loader.
    bool load(const std::string& path);

    // Draws the palette's squares (ElementPalette::squares) in the target's
    // current view: each swatch, each image that is loaded, and the white
    // ring (ElementPalette::ring), also around an image that is not loaded.
    void draw(sf::RenderTarget& target, const std::vector<PaletteSquare>& squares,
              const std::optional<Box>& ring) const;

    // For the palette's loadImage.
    ImageLoader loader() {
        return [this](const std::string& path) { return load(path); };
    }

    std::unordered_map<std::string, ImageTexture> textures;  // keyed by image path
};

}  // namespace tessolin
