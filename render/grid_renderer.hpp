#pragma once

// How World::draw paints the grid. The picture is the same either way.

namespace tessolin {

enum class GridPath {
    Texture,    // one texel per cell, scaled up by a shader (GridTexture)
    Triangles,  // two triangles per cell in one batched draw, where shaders are missing
};

// The way the last call of World::draw took: Texture where shaders work,
// unless the triangles are forced; Triangles before the first call.
GridPath lastGridPath();

// For tests and benchmarks: draw with the triangles even where shaders work.
void forceGridTriangles(bool force);

}  // namespace tessolin
