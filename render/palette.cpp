#include "render/palette.hpp"

#include <cstddef>
#include <iostream>
#include <utility>

namespace tessolin {

namespace {

constexpr std::int32_t itemGap = ElementPalette::itemPitch - ElementPalette::itemSize;

std::int32_t itemTop(const PaletteColumn& column, std::size_t index) {
    return column.top + ElementPalette::itemPitch * static_cast<std::int32_t>(index);
}

}  // namespace

ElementPalette::ElementPalette(std::vector<std::string> names, std::vector<Rgba> colours,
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

void ElementPalette::loadImage(std::string name, std::string path, const ImageLoader& load) {
    if (!loadedImages.contains(path)) {
        if (!load(path)) {
            std::cerr << "Failed to load image: " << path << std::endl;
            return;
        }
        loadedImages.insert(path);
    }
    items.push_back({std::move(name), std::move(path)});
}

PaletteColumn ElementPalette::column(Size area) const {
    const auto width = static_cast<std::int32_t>(area.width);
    const auto height = static_cast<std::int32_t>(area.height);
    const auto count = static_cast<std::int32_t>(items.size());
    const std::int32_t left = side == "left" ? edgeMargin : width - itemSize - edgeMargin;
    // Centre the n squares and their n - 1 gaps between the top and bottom
    // margins. The shift keeps the sign and rounds down, so an odd spare pixel
    // goes below the column, and a short area gives a negative top with the
    // column overflowing both edges equally.
    const std::int32_t columnHeight = count * itemPitch - itemGap;
    const std::int32_t top = ((height - 2 * edgeMargin - columnHeight) >> 1) + edgeMargin;
    return {left, top};
}

std::vector<PaletteSquare> ElementPalette::squares(Size area) const {
    const PaletteColumn place = column(area);
    std::vector<PaletteSquare> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        out.push_back({{place.left, itemTop(place, i), itemSize, itemSize}, items[i].appearance});
    }
    return out;
}

std::optional<Box> ElementPalette::ring(Size area) const {
    if (selected < 0) return std::nullopt;
    const PaletteColumn place = column(area);
    const std::int32_t top = itemTop(place, static_cast<std::size_t>(selected));
    return Box{place.left - ringThickness, top - ringThickness, itemSize + 2 * ringThickness,
               itemSize + 2 * ringThickness};
}

void ElementPalette::selectAt(std::int32_t x, std::int32_t y, Size area) {
    const PaletteColumn place = column(area);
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
