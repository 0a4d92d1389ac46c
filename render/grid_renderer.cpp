#include "render/grid_renderer.hpp"

#include "render/colours.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_texture.hpp"
#include "render/scaled_drawing.hpp"
#include "render/sfml_colour.hpp"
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

// What World::draw keeps between frames. Never destroyed: the texture and the
// shader must not outlive the graphics library's own state at exit.
struct GridDrawing {
    GridTexture texture;
    std::vector<Rgba> colours;       // the cell colours last prepared, row by row
    GridGeometry geometry{0, 0, 0, 0};
    bool uploaded = false;           // ... and loaded into the texture
    bool prepared = false;           // by prepareGrid, for the next draw
    std::optional<GridPath> forced;
    GridPath lastPath = GridPath::Rectangles;

    GridPath wanted() const { return forced.value_or(preferredGridPath); }
};

GridDrawing& gridDrawing() {
    static GridDrawing* const drawing = new GridDrawing;
    return *drawing;
}

const sf::Color gapColour{0, 0, 0, 255};

}  // namespace

GridPath lastGridPath() { return gridDrawing().lastPath; }

void forceGridPath(std::optional<GridPath> path) { gridDrawing().forced = path; }

void drawCellRectangles(sf::RenderTarget& target, const std::vector<Rgba>& colours,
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
            const Rgba colour = colours[geometry.index(x, y)];
            std::int32_t end = x + 1;
            while (end < geometry.columns && colours[geometry.index(end, y)] == colour) ++end;
            sfc::appendRectangle(vertices, {columns.begin[static_cast<std::size_t>(x)], rows.begin[row]},
                                 {columns.end[static_cast<std::size_t>(end - 1)], rows.end[row]},
                                 toSfml(colour));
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

void prepareGrid(const std::vector<Rgba>& colours, const GridGeometry& geometry) {
    GridDrawing& drawing = gridDrawing();
    drawing.colours = colours;
    drawing.geometry = geometry;
    drawing.uploaded =
        drawing.wanted() == GridPath::Texture && drawing.texture.upload(drawing.colours, geometry);
    drawing.prepared = true;
}

void drawGrid(sf::RenderTarget& target, const std::vector<Rgba>& colours,
              const GridGeometry& geometry) {
    GridDrawing& drawing = gridDrawing();
    if (!drawing.prepared || drawing.colours != colours || drawing.geometry != geometry) {
        prepareGrid(colours, geometry);
    }
    drawing.prepared = false;
    if (drawing.uploaded) {
        drawing.texture.draw(target);
        drawing.lastPath = GridPath::Texture;
        return;
    }
    drawCellRectangles(target, colours, geometry);
    drawing.lastPath = GridPath::Rectangles;
}

void World::draw(sf::RenderTarget& target, bool temperatureView) const {
    drawGrid(target, gridColours(*this, temperatureView),
             GridGeometry{width, height, cellSize, cellGap});
}

}  // namespace tessolin
