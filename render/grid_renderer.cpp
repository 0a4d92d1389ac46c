#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/grid_texture.hpp"
#include "render/scaled_drawing.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <array>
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

constexpr int verticesPerCell = 6;  // two triangles per square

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

// What World::draw keeps between frames. Never destroyed: the texture and the
// shader must not outlive the graphics library's own state at exit.
struct GridDrawing {
    GridTexture texture;
    std::vector<sf::Color> colours;  // the cell colours last worked out, row by row
    bool uploaded = false;           // ... and loaded into the texture
    const World* preparedWorld = nullptr;  // what prepareGrid did them for, until the draw
    bool preparedView = false;
    bool trianglesForced = false;
    GridPath lastPath = GridPath::Triangles;
};

GridDrawing& gridDrawing() {
    static GridDrawing* const drawing = new GridDrawing;
    return *drawing;
}

// Two triangles per cell, all in one draw. As in the shader, a cell ends a
// pixel before the next one begins where its gap is narrower than a pixel.
void drawTriangles(sf::RenderTarget& target, const std::vector<sf::Color>& colours,
                   const GridGeometry& geometry) {
    std::vector<sf::Vertex> vertices;
    vertices.reserve(colours.size() * verticesPerCell);
    const std::int32_t p = geometry.pitch();
    const sf::Vector2f scale = pixelsPerUnit(target);
    const float across = std::min(static_cast<float>(geometry.cellSize), static_cast<float>(p) - 1.0f / scale.x);
    const float down = std::min(static_cast<float>(geometry.cellSize), static_cast<float>(p) - 1.0f / scale.y);
    for (std::int32_t y = 0; y < geometry.rows; ++y) {
        for (std::int32_t x = 0; x < geometry.columns; ++x) {
            const sf::Color colour = colours[geometry.index(x, y)];
            const auto left = static_cast<float>(x * p);
            const auto top = static_cast<float>(y * p);
            const sf::Vector2f a{left, top};
            const sf::Vector2f b{left + across, top};
            const sf::Vector2f c{left + across, top + down};
            const sf::Vector2f d{left, top + down};
            for (const sf::Vector2f& corner : {a, b, c, a, c, d}) {
                vertices.push_back(sf::Vertex{corner, colour});
            }
        }
    }
    // Every colour is opaque, so blending would give the source colour anyway;
    // writing it straight spares the rasteriser the blend.
    if (!vertices.empty()) {
        target.draw(vertices.data(), vertices.size(), sf::PrimitiveType::Triangles,
                    sf::RenderStates(sf::BlendNone));
    }
}

// Works out the colours of the world's cells for the view into `drawing`,
// and uploads them unless the triangles are forced.
void prepareColours(GridDrawing& drawing, const World& world, bool temperatureView) {
    const GridGeometry geometry{world.width, world.height, world.cellSize, world.cellGap};
    drawing.colours.resize(static_cast<std::size_t>(world.width) *
                           static_cast<std::size_t>(world.height));
    // Column by column, which fixes the order of the messages.
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const Cell& cell =
                world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            sf::Color& colour = drawing.colours[geometry.index(x, y)];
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
    drawing.uploaded =
        !drawing.trianglesForced && drawing.texture.upload(drawing.colours, geometry);
}

}  // namespace

GridPath lastGridPath() { return gridDrawing().lastPath; }

void forceGridTriangles(bool force) { gridDrawing().trianglesForced = force; }

void prepareGrid(const World& world, bool temperatureView) {
    GridDrawing& drawing = gridDrawing();
    prepareColours(drawing, world, temperatureView);
    drawing.preparedWorld = &world;
    drawing.preparedView = temperatureView;
}

void World::draw(sf::RenderTarget& target, bool temperatureView) const {
    GridDrawing& drawing = gridDrawing();
    if (drawing.preparedWorld != this || drawing.preparedView != temperatureView) {
        prepareColours(drawing, *this, temperatureView);
    }
    drawing.preparedWorld = nullptr;
    if (drawing.uploaded) {
        drawing.texture.draw(target);
        drawing.lastPath = GridPath::Texture;
        return;
    }
    drawTriangles(target, drawing.colours, GridGeometry{width, height, cellSize, cellGap});
    drawing.lastPath = GridPath::Triangles;
}

}  // namespace tessolin
