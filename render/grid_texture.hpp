#pragma once

#include "render/colours.hpp"
#include "render/grid_layout.hpp"

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <vector>

namespace tessolin {

// Draws a grid of cell colours as one texture of one texel per cell, which a
// shader scales up to the cells' squares with black gaps between them: one
// small upload and one quad a frame instead of two triangles per cell, which
// measures cheaper under a software rasteriser (bench/README.md). Needs
// shaders.
//
// The texture and the shader belong to the share group of all SFML
// contexts, so one GridTexture serves every target, a window and render
// textures alike, resized or not, and keeps that share group alive while it
// lives.
class GridTexture {
public:
    // Loads the cell colours into the texture. `colours` holds them row by
    // row: cell (x, y) at y * columns + x. Returns false when there are no
    // shaders, the driver rejects this one, the texture cannot be made, or
    // `colours` does not fit the geometry.
    //
    // SFML ends a texture update with a flush of the current GL context. Made
    // before a target is cleared, while nothing is pending, that adds no
    // pass; made after the clear, it makes a software rasteriser draw the
    // clear as a pass of its own (bench/README.md).
    bool upload(const std::vector<Rgba>& colours, const GridGeometry& geometry);

    // Draws the grid last uploaded at the target's origin in its current view,
    // the gaps painted black and at least one pixel wide at any scale;
    // nothing before the first upload.
    void draw(sf::RenderTarget& target);

private:
    // Builds the shader on the first call; a failure is remembered.
    bool shaderReady();

    enum class ShaderState { Untried, Ready, Failed };

    ShaderState shaderState_ = ShaderState::Untried;
    sf::Shader shader_;
    sf::Texture texture_;  // one texel per cell
    float width_ = 0.0f;   // the uploaded grid's size in pixels, gaps included
    float height_ = 0.0f;
};

}  // namespace tessolin
