#include "render/palette_images.hpp"

#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tessolin {

namespace {

sf::Vector2f toFloat(std::int32_t x, std::int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// RGBA bytes of one size of an image, premultiplied by alpha.
struct Level {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> texels;
};

Level premultiplied(const sf::Image& image) {
    Level level{image.getSize().x, image.getSize().y, {}};
    const std::uint8_t* straight = image.getPixelsPtr();
    level.texels.resize(std::size_t{4} * level.width * level.height);
    for (std::size_t i = 0; i < level.texels.size(); i += 4) {
        const unsigned alpha = straight[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            level.texels[i + c] = static_cast<std::uint8_t>((straight[i + c] * alpha + 127) / 255);
        }
        level.texels[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return level;
}

// Half the size, rounded down; each texel the average of the 2 x 2 above it
// (an odd last row or column is left out).
Level halved(const Level& above) {
    Level level{above.width / 2, above.height / 2, {}};
    level.texels.resize(std::size_t{4} * level.width * level.height);
    const auto at = [&](unsigned x, unsigned y, std::size_t c) -> unsigned {
        return above.texels[(std::size_t{y} * above.width + x) * 4 + c];
    };
    for (unsigned y = 0; y < level.height; ++y) {
        for (unsigned x = 0; x < level.width; ++x) {
            for (std::size_t c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                     at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                level.texels[(std::size_t{y} * level.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return level;
}

// Loads an image as its own size and each half size down to the square's.
// Texels are premultiplied by their alpha: an average of straight colours
// would weigh the colour of clear texels (black, in our icons) as much as
// that of painted ones and darken every edge.
bool loadIcon(ImageTexture& icon, const std::string& path) {
    sf::Image image;
    if (!image.loadFromFile(path)) return false;
    Level level = premultiplied(image);
    constexpr auto square = static_cast<unsigned>(ElementPalette::itemSize);
    while (true) {
        sf::Texture& texture = icon.levels.emplace_back();
        if (!sfc::createTexture(texture, level.width, level.height)) return false;
        texture.update(level.texels.data());
        texture.setSmooth(true);
        if (level.width / 2 < square || level.height / 2 < square) return true;
        level = halved(level);
    }
}

}  // namespace

const sf::Texture& ImageTexture::levelFor(const sf::RenderTarget& target, sf::Vector2f position,
                                          float edge) const {
    const sf::Vector2i from = target.mapCoordsToPixel(position);
    const sf::Vector2i to = target.mapCoordsToPixel(position + sf::Vector2f(edge, edge));
    const auto shown =
        static_cast<unsigned>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (level->getSize().x >= shown && level->getSize().y >= shown) return *level;
    }
    return levels.front();
}

bool PaletteImages::load(const std::string& path) {
    if (textures.contains(path)) return true;
    // Loaded in place, so the texture is never copied; the entry goes again on failure.
    const auto slot = textures.try_emplace(path).first;
    if (!loadIcon(slot->second, path)) {
        textures.erase(slot);
        return false;
    }
    return true;
}

void PaletteImages::draw(sf::RenderTarget& target, const std::vector<PaletteSquare>& squares,
                         const std::optional<Box>& ring) const {
    constexpr auto edge = static_cast<float>(ElementPalette::itemSize);
    for (const PaletteSquare& square : squares) {
        const sf::Vector2f position = toFloat(square.box.left, square.box.top);
        if (const auto* colour = std::get_if<Rgba>(&square.appearance)) {
            sf::RectangleShape swatch({edge, edge});
            swatch.setPosition(position);
            swatch.setFillColor(toSfml(*colour));
            target.draw(swatch, sf::RenderStates::Default);
        } else if (const auto cached = textures.find(std::get<std::string>(square.appearance));
                   cached != textures.end()) {
            // Any image size fills exactly one square.
            const sf::Texture& texture = cached->second.levelFor(target, position, edge);
            const sf::Vector2u size = texture.getSize();
            sf::Sprite sprite(texture);
            sprite.setPosition(position);
            sprite.setScale({edge / static_cast<float>(size.x), edge / static_cast<float>(size.y)});
            target.draw(sprite, sf::RenderStates(sfc::premultipliedAlpha()));
        }
        // An image that is not loaded is skipped; its ring is still drawn.
    }
    if (ring) {
        const auto thickness = static_cast<float>(ElementPalette::ringThickness);
        sf::RectangleShape shape({static_cast<float>(ring->width) - 2.0f * thickness,
                                  static_cast<float>(ring->height) - 2.0f * thickness});
        shape.setPosition(toFloat(ring->left, ring->top) + sf::Vector2f(thickness, thickness));
        shape.setFillColor(sf::Color::Transparent);
        shape.setOutlineColor(toSfml(ElementPalette::ringColour));
        shape.setOutlineThickness(thickness);  // positive: the ring lies outside the square
        target.draw(shape, sf::RenderStates::Default);
    }
}

}  // namespace tessolin
