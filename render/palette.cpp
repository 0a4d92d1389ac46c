#include "render/palette.hpp"

#include "render/sfml_compat.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

namespace tessolin {

namespace {

constexpr std::int32_t itemGap = ElementPalette::itemPitch - ElementPalette::itemSize;
constexpr float itemEdge = static_cast<float>(ElementPalette::itemSize);
const sf::Color ringColour{255, 255, 255, 255};

std::int32_t itemTop(const PaletteColumn& column, std::size_t index) {
    return column.top + ElementPalette::itemPitch * static_cast<std::int32_t>(index);
}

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

ElementPalette::ElementPalette(std::vector<std::string> names, std::vector<sf::Color> colours,
                               std::string sideName) {
    if (names.size() != colours.size()) {
        // Deliberately no line end; the palette stays empty and on the right.
        std::cerr << "elements and colors provided do not match";
        return;
    }
    side = std::move(sideName);
    items.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        items.push_back({std::move(names[i]), colours[i]});
    }
}

void ElementPalette::loadImage(std::string name, std::string path) {
    if (!textures.contains(path)) {
        // Load in place, so the texture is never copied; drop the entry again on failure.
        const auto slot = textures.try_emplace(path).first;
        if (!loadIcon(slot->second, path)) {
            textures.erase(slot);
            std::cerr << "Failed to load image: " << path << std::endl;
            return;
        }
    }
    items.push_back({std::move(name), std::move(path)});
}

PaletteColumn ElementPalette::column(sf::Vector2u windowSize) const {
    const auto width = static_cast<std::int32_t>(windowSize.x);
    const auto height = static_cast<std::int32_t>(windowSize.y);
    const auto count = static_cast<std::int32_t>(items.size());
    const std::int32_t left = side == "left" ? edgeMargin : width - itemSize - edgeMargin;
    // Centre the n squares and their n - 1 gaps between the top and bottom
    // margins. The shift keeps the sign and rounds down, so an odd spare pixel
    // goes below the column, and a short window gives a negative top with the
    // column overflowing both edges equally.
    const std::int32_t columnHeight = count * itemPitch - itemGap;
    const std::int32_t top = ((height - 2 * edgeMargin - columnHeight) >> 1) + edgeMargin;
    return {left, top};
}

void ElementPalette::draw(sf::RenderTarget& target) const {
    // Placed in the view's units: the picture's 650 x 550 in the program,
    // the target's pixels where the view maps one unit to one pixel.
    const sf::Vector2f units = target.getView().getSize();
    const PaletteColumn place = column({static_cast<unsigned>(units.x), static_cast<unsigned>(units.y)});
    for (std::size_t i = 0; i < items.size(); ++i) {
        const sf::Vector2f position = toFloat(place.left, itemTop(place, i));
        if (const auto* colour = std::get_if<sf::Color>(&items[i].appearance)) {
            sf::RectangleShape swatch({itemEdge, itemEdge});
            swatch.setPosition(position);
            swatch.setFillColor(*colour);
            target.draw(swatch, sf::RenderStates::Default);
        } else if (const auto cached = textures.find(std::get<std::string>(items[i].appearance));
                   cached != textures.end()) {
            // Any image size fills exactly one square.
            const sf::Texture& texture = cached->second.levelFor(target, position, itemEdge);
            const sf::Vector2u size = texture.getSize();
            sf::Sprite sprite(texture);
            sprite.setPosition(position);
            sprite.setScale(
                {itemEdge / static_cast<float>(size.x), itemEdge / static_cast<float>(size.y)});
            target.draw(sprite, sf::RenderStates(sfc::premultipliedAlpha()));
        }
        // An image item without a cached texture is skipped, but still ringed.
        if (static_cast<std::int32_t>(i) == selected) {
            sf::RectangleShape ring({itemEdge, itemEdge});
            ring.setPosition(position);
            ring.setFillColor(sf::Color::Transparent);
            ring.setOutlineColor(ringColour);
            ring.setOutlineThickness(ringThickness);  // positive: the ring lies outside
            target.draw(ring, sf::RenderStates::Default);
        }
    }
}

void ElementPalette::selectAt(std::int32_t x, std::int32_t y, sf::Vector2u windowSize) {
    const PaletteColumn place = column(windowSize);
    if (x < place.left || x >= place.left + itemSize) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int32_t top = itemTop(place, i);
        if (y >= top && y < top + itemSize) {
            selected = static_cast<std::int32_t>(i);
            return;
        }
    }
}

std::string ElementPalette::selectedName() const {
    if (selected < 0) return "none";
    return items.at(static_cast<std::size_t>(selected)).name;
}

}  // namespace tessolin
