#pragma once

// Where the grid's cells and gaps fall on a screen's pixels, at any scale.
// No graphics library: every front end puts the same pixels in the same
// place.

#include "render/colours.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessolin {

// Where the cells of a grid are drawn: cell (x, y) is the square of
// `cellSize` units at (x * pitch, y * pitch), pitch = cellSize + cellGap,
// with black gaps right of and below it.
struct GridGeometry {
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t cellSize;
    std::int32_t cellGap;

    std::int32_t pitch() const { return cellSize + cellGap; }
    bool operator==(const GridGeometry&) const = default;

    // Where the colour of cell (x, y) lies in a list of colours row by row.
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(x);
    }
};

// Where a screen's pixels begin and end along one axis of the picture, so
// that a rectangle's edges can be put on pixel boundaries. A rasteriser fills
// the pixels whose centres lie inside a rectangle, but it rounds corners to a
// fraction of a pixel first, so an edge that falls a hair past a pixel centre
// may or may not fill that pixel; an edge on a boundary is never in doubt.
struct PixelEdges {
    float start;  // the unit at the first pixel's leading edge
    float scale;  // pixels per unit

    // The boundary before the first pixel whose centre lies at `unit` or past it.
    float at(float unit) const;
    float pixel() const { return 1.0f / scale; }
};

// Where each cell of a row (or column) begins and ends, in units on pixel
// boundaries: from the first pixel whose centre lies in the cell to the last
// such pixel whose next one's centre does not lie in the next cell, so that a
// gap narrower than a pixel still shows as one pixel.
struct CellSpans {
    std::vector<float> begin;
    std::vector<float> end;
    float last;  // where the grid's last gap ends

    CellSpans(const PixelEdges& edges, std::int32_t count, std::int32_t pitch,
              std::int32_t cellSize);
};

// A flat rectangle of one colour, in units, its edges on pixel boundaries.
struct GridRectangle {
    float left;
    float top;
    float right;
    float bottom;
    Rgba colour;

    bool operator==(const GridRectangle&) const = default;
};

// The grid of these cell colours (row by row, as gridColours gives them) as
// rectangles to fill in order on the pixels that `x` and `y` describe: one
// per run of cells of one colour in a row, across the gaps inside it, then a
// black strip down the grid over each gap between columns. The gaps between
// rows and after the last column are left to the frame's black clear. Every
// edge lies on a pixel boundary (CellSpans), so every gap shows, also where
// it is narrower than a pixel. Nothing where the colours do not fill the grid.
std::vector<GridRectangle> gridRectangles(const std::vector<Rgba>& colours,
                                          const GridGeometry& geometry, const PixelEdges& x,
                                          const PixelEdges& y);

}  // namespace tessolin
