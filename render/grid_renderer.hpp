#pragma once

// How World::draw paints the grid. The picture is the same either way.

namespace tessolin {

struct World;

enum class GridPath {
    Texture,    // one texel per cell, scaled up by a shader (GridTexture)
    Triangles,  // two triangles per cell in one batched draw, where shaders are missing
};

// The way the last call of World::draw took: Texture where shaders work,
// unless the triangles are forced; Triangles before the first call.
GridPath lastGridPath();

// For tests and benchmarks: draw with the triangles even where shaders work.
void forceGridTriangles(bool force);

// The first half of the next World::draw of this world in this view, done
// ahead of it: works out the cell colours, with their "Unknown type: "
// messages, and uploads them to the grid's texture. A frame calls it before
// it clears the window (GridTexture::upload says why), and the draw then
// only puts the texture on the target. It serves that one draw, of the same
// world, unchanged, in the same view; any other draw works everything out
// itself, as it does without this step.
void prepareGrid(const World& world, bool temperatureView);

}  // namespace tessolin
