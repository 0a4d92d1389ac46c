#include "render/palette.hpp"

#include "render/sfml_compat.hpp"

#include <iostream>
#include <utility>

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

}  // namespace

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
        if (!sfc::loadTexture(slot->second, path)) {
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
            const sf::Vector2u size = cached->second.getSize();
            sf::Sprite sprite(cached->second);
            sprite.setPosition(position);
            sprite.setScale(
                {itemEdge / static_cast<float>(size.x), itemEdge / static_cast<float>(size.y)});
            target.draw(sprite, sf::RenderStates::Default);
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
