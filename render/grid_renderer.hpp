#pragma once

// How World::draw paints the grid. The picture is the same either way.

#include "render/colours.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_texture.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <optional>
#include <vector>

namespace tessolin {

struct World;

enum class GridPath {
    Texture,     // one texel per cell, scaled up by a shader (GridTexture)
    Rectangles,  // one flat rectangle per cell, all in one draw
};

// The way World::draw takes where nothing is forced and shaders work: the
// rectangles where SFML draws them as quads (SFML 2), the texture elsewhere
// (SFML 3, which draws a rectangle as two triangles: as costly as the
// shader under Mesa's llvmpipe, or more). Where shaders are missing it is
// always the rectangles. Kept for speed: in a window, the quads cost 1.0,
// 2.6 and 4.4 ms of CPU a frame at 650 x 550, 1300 x 1100 and 1920 x 1080
// against the shader's 2.5, 9.9 and 10.7 (draw_bench --window, grid less
// clear, medians of 5); in a render texture llvmpipe takes no such fast
// path, and there the quads cost as much as the shader or more
// (bench/README.md).
inline constexpr GridPath preferredGridPath =
    sfc::rectanglesAreQuads ? GridPath::Rectangles : GridPath::Texture;

// The way the last call of World::draw took; Rectangles before the first call.
GridPath lastGridPath();

// For tests and benchmarks: draw the grid this way (the texture only where
// shaders work), or as preferredGridPath says with std::nullopt.
void forceGridPath(std::optional<GridPath> path);

// Draws the grid of these cell colours (row by row, as gridColours gives
// them) at the target's origin in its current view, the way preferredGridPath
// says. Where that is the texture, a frame calls prepareGrid with the same
// colours before it clears the target (GridTexture::upload says why); a
// draw of colours other than the prepared ones prepares them itself.
void prepareGrid(const std::vector<Rgba>& colours, const GridGeometry& geometry);
void drawGrid(sf::RenderTarget& target, const std::vector<Rgba>& colours,
              const GridGeometry& geometry);

// The grid as World::draw's rectangles draw it: cell (x, y) is the square at
// (x * pitch, y * pitch) in the target's view, in the colour at
// geometry.index(x, y), and the gaps between columns are painted black; the
// gaps between rows and after the last column are left as they are (the
// frame clears them black). Every edge lies on a pixel boundary: a pixel is
// a cell's where its centre lies in the cell, and a gap's where its centre
// lies in the gap or the next pixel's centre in the next cell, as in the
// shader, so every gap shows, also where it is narrower than a pixel.
//
// Each run of cells of one colour in a row is one rectangle across the gaps
// inside it, and a black strip down the grid then covers each gap between
// columns. Kept for speed: in a 1920 x 1080 window, the painted scene's grid
// costs 0.77 ms of CPU a frame against 1.44 with one rectangle per cell on 2
// llvmpipe threads, and 2.35 against 3.0 on 15 (draw_bench --window,
// grid/rectangles less clear, medians of 6 alternating runs of each); the
// whole program at 1920 x 1080 on 2 CPUs took 0.74, 1.00 and 0.89 times
// the CPU of one rectangle per cell in three sets of rounds (frame_cost.py
// --sizes --cpus 2). A grid with no two neighbours alike in a row gains
// nothing and draws 49 strips more.
void drawCellRectangles(sf::RenderTarget& target, const std::vector<Rgba>& colours,
                        const GridGeometry& geometry);

}  // namespace tessolin
