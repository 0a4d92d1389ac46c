#pragma once

// How the grid is drawn: flat rectangles of the cells' colours, all in one
// draw, on SFML 2 and 3 alike.

#include "render/colours.hpp"
#include "render/grid_layout.hpp"

#include <SFML/Graphics.hpp>

#include <vector>

namespace tessolin {

// Draws the grid of these cell colours (row by row, as gridColours gives
// them) at the target's origin in its current view, as the flat rectangles
// of gridRectangles: cell (x, y) is the square at (x * pitch, y * pitch), in
// the colour at geometry.index(x, y), with black gaps on pixel boundaries.
//
// Rectangles rather than a texture of one texel per cell scaled up by a
// fragment shader: under Mesa's llvmpipe a shaded pixel costs several times
// a filled one. On SFML 3 (two triangles a rectangle) in a 1920 x 1080
// window, the painted scene's grid cost 2.0 ms of CPU a frame against the
// shader's 6.1 on 2 llvmpipe threads, and 1.5 against 9.6 on 15, and less
// at 650 x 550 and 1300 x 1100 too (draw_bench --window, grid/rectangles
// against grid/texture at f8931c4, less clear, medians of 5; bench/README.md).
//
// One rectangle per run of cells of one colour in a row, and a black strip
// over each gap between columns, rather than one per cell: kept for speed.
// In a 1920 x 1080 window, the painted scene's grid costs 0.77 ms of CPU a
// frame against 1.44 with one rectangle per cell on 2 llvmpipe threads, and
// 2.35 against 3.0 on 15 (SFML 2.5, draw_bench
// --window, grid/rectangles less clear, medians of 6 alternating runs of
// each). A grid with no two neighbours alike in a row gains nothing and
// draws 49 strips more.
void drawGrid(sf::RenderTarget& target, const std::vector<Rgba>& colours,
              const GridGeometry& geometry);

}  // namespace tessolin
