/*
 * Turns a world's cells into colours, the colours into rectangles fitted to the target's pixels,
 * and those into one vertex list sent out in a single draw.
 */
#include "render/grid_renderer.hpp"

#include "render/colours.hpp"
#include "render/grid_layout.hpp"
#include "render/scaled_drawing.hpp"
#include "render/sfml_colour.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <vector>

namespace tessolin {

void drawGrid(sf::RenderTarget& target, const std::vector<Rgba>& colours,
              const GridGeometry& geometry) {
    const sf::View& view = target.getView();
    const sf::Vector2f scale = pixelsPerUnit(target);
    // Top left of an unrotated view in grid units: centre (325, 275) with size (650, 550) gives
    // (0, 0). With the scale it places the pixel edges, so they follow a moved or zoomed view.
    const sf::Vector2f corner = view.getCenter() - view.getSize() / 2.0f;
    std::vector<sf::Vertex> vertices;
    for (const GridRectangle& r : gridRectangles(colours, geometry, PixelEdges{corner.x, scale.x},
                                                 PixelEdges{corner.y, scale.y})) {
        sfc::appendRectangle(vertices, {r.left, r.top}, {r.right, r.bottom}, toSfml(r.colour));
    }
    // Every colour is opaque, so blending would give the source colour anyway;
    // writing it straight spares the rasteriser the blend.
    sfc::drawRectangles(target, vertices, sf::RenderStates(sf::BlendNone));
}

void World::draw(sf::RenderTarget& target, bool temperatureView) const {
    // Colours and geometry are built afresh on each call, so nothing here needs invalidating when
    // the world changes.
    drawGrid(target, gridColours(*this, temperatureView),
             GridGeometry{width, height, cellSize, cellGap});
}

}  // namespace tessolin
