#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <vector>

namespace tessolin {

namespace {

struct MaterialColour {
    std::string_view type;
    sf::Color colour;
};

const std::array<MaterialColour, 9> materialColours{{
    {"air", {25, 25, 25, 255}},
    {"sand", {255, 255, 0, 255}},
    {"rock", {128, 128, 128, 255}},
    {"water", {0, 128, 255, 255}},
    {"ice", {161, 236, 255, 255}},
    {"steam", {200, 200, 200, 255}},
    {"lava", {255, 115, 0, 255}},
    {"molten glass", {255, 188, 79, 255}},
    {"glass", {207, 255, 245, 255}},
}};

// Truncates a computed channel toward zero and keeps it within 0..255.
std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;  // also catches NaN
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<sf::Color> materialColour(std::string_view type) {
    for (const auto& entry : materialColours) {
        if (entry.type == type) return entry.colour;
    }
    return std::nullopt;
}

sf::Color temperatureColour(float t) {
    // Each segment's upper bound is inclusive; all arithmetic is in float.
    if (t <= 0.0f) {
        const float q = (t + 273.0f) / 273.0f;
        return {channel(q * 75.0f), 0, channel(q * 130.0f), 255};
    }
    if (t <= 1000.0f) return {channel(t / 1000.0f * 255.0f), 0, 255, 255};
    if (t <= 2000.0f) return {255, channel((t - 1000.0f) / 1000.0f * 255.0f), 0, 255};
    return {255, 255, channel((t - 2000.0f) / 1000.0f * 255.0f), 255};
}

namespace {

const sf::Color gapColour{0, 0, 0, 255};

// Where the target's pixels begin and end along one axis of its view, so that
// a rectangle's edges can be put on pixel boundaries. A rasteriser fills the
// pixels whose centres lie inside a rectangle, but it rounds corners to a
// fraction of a pixel first, so an edge that falls a hair past a pixel centre
// may or may not fill that pixel; an edge on a boundary is never in doubt.
struct PixelEdges {
    float start;  // the view's first unit, at the viewport's first pixel
    float scale;  // pixels per unit

    // The boundary before the first pixel whose centre lies at `unit` or past it.
    float at(float unit) const {
        return start + std::ceil((unit - start) * scale - 0.5f) / scale;
    }
    float pixel() const { return 1.0f / scale; }
};

// Where each cell of a row (or column) begins and ends: from the first pixel
// whose centre lies in it, to the last such pixel whose next one's centre does
// not lie in the next cell, so that a gap narrower than a pixel still shows.
struct CellSpans {
    std::vector<float> begin;
    std::vector<float> end;
    float last;  // where the grid's last gap ends

    CellSpans(const PixelEdges& edges, std::int32_t count, std::int32_t pitch, std::int32_t cellSize) {
        for (std::int32_t i = 0; i < count; ++i) {
            const auto left = static_cast<float>(i * pitch);
            const float from = edges.at(left);
            const float to = std::min(edges.at(left + static_cast<float>(cellSize)),
                                      edges.at(left + static_cast<float>(pitch)) - edges.pixel());
            begin.push_back(from);
            end.push_back(std::max(from, to));
        }
        last = edges.at(static_cast<float>(count * pitch));
    }
};

}  // namespace

void drawCellRectangles(sf::RenderTarget& target, const std::vector<sf::Color>& colours,
                        const GridGeometry& geometry) {
    if (geometry.columns <= 0 || geometry.rows <= 0 ||
        colours.size() != static_cast<std::size_t>(geometry.columns) *
                              static_cast<std::size_t>(geometry.rows)) {
        return;
    }
    const sf::View& view = target.getView();
    const sf::Vector2f scale = pixelsPerUnit(target);
    const sf::Vector2f corner = view.getCenter() - view.getSize() / 2.0f;
    const CellSpans columns(PixelEdges{corner.x, scale.x}, geometry.columns, geometry.pitch(),
                            geometry.cellSize);
    const CellSpans rows(PixelEdges{corner.y, scale.y}, geometry.rows, geometry.pitch(),
                         geometry.cellSize);
    std::vector<sf::Vertex> vertices;
    // One rectangle per run of one colour in a row, across the gaps inside it
    // (kept for speed: the header gives the figures) ...
    for (std::int32_t y = 0; y < geometry.rows; ++y) {
        const auto row = static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < geometry.columns;) {
            const sf::Color colour = colours[geometry.index(x, y)];
            std::int32_t end = x + 1;
            while (end < geometry.columns && colours[geometry.index(end, y)] == colour) ++end;
            sfc::appendRectangle(vertices, {columns.begin[static_cast<std::size_t>(x)], rows.begin[row]},
                                 {columns.end[static_cast<std::size_t>(end - 1)], rows.end[row]}, colour);
            x = end;
        }
    }
    // ... then the gaps between columns painted over, down the whole grid.
    for (std::size_t x = 0; x + 1 < columns.begin.size(); ++x) {
        sfc::appendRectangle(vertices, {columns.end[x], rows.begin.front()},
                             {columns.begin[x + 1], rows.last}, gapColour);
    }
    // Every colour is opaque, so blending would give the source colour anyway;
    // writing it straight spares the rasteriser the blend.
    sfc::drawRectangles(target, vertices, sf::RenderStates(sf::BlendNone));
}

void World::draw(sf::RenderTarget& target, bool temperatureView) const {
    const GridGeometry geometry{width, height, cellSize, cellGap};
    std::vector<sf::Color> colours(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Column by column, which fixes the order of the messages.
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            const Cell& cell = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            sf::Color& colour = colours[geometry.index(x, y)];
            if (temperatureView) {
                colour = temperatureColour(cell.temperature);
            } else if (const auto known = materialColour(cell.type)) {
                colour = *known;
            } else {
                std::cout << "Unknown type: " << cell.type << std::endl;
                colour = unknownColour;
            }
        }
    }
    drawCellRectangles(target, colours, geometry);
}

}  // namespace tessolin
