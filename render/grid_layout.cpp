/*
 * Turns a grid of cell colours into rectangles whose edges sit on pixel boundaries. PixelEdges
 * snaps one coordinate, CellSpans uses it to fix where each column or row begins and ends, and
 * gridRectangles combines both axes into colour runs followed by gap strips.
 */
#include "render/grid_layout.hpp"

#include <algorithm>
#include <cmath>

namespace tessolin {

// Pixel k has its centre at k + 0.5, so the first centre at or past a position p, in pixels, is k
// = ceil(p - 0.5). With start 0 and scale 0.5, unit 11 is p = 5.5, so k = 5 and the boundary is
// unit 10.
float PixelEdges::at(float unit) const {
    return start + std::ceil((unit - start) * scale - 0.5f) / scale;
}

CellSpans::CellSpans(const PixelEdges& edges, std::int32_t count, std::int32_t pitch,
                     std::int32_t cellSize) {
    for (std::int32_t i = 0; i < count; ++i) {
        const auto left = static_cast<float>(i * pitch);
        const float from = edges.at(left);
        // Stopping a pixel short of the next cell keeps the gap visible. For size 10, pitch 11 and
        // scale 0.5, cell 0 ends at min(10, 10 - 2) = 8 and cell 1 begins at 10.
        const float to = std::min(edges.at(left + static_cast<float>(cellSize)),
                                  edges.at(left + static_cast<float>(pitch)) - edges.pixel());
        begin.push_back(from);
        // A cell too narrow for its own pixel gets an empty span, never a reversed one.
        end.push_back(std::max(from, to));
    }
    last = edges.at(static_cast<float>(count * pitch));
}

std::vector<GridRectangle> gridRectangles(const std::vector<Rgba>& colours,
                                          const GridGeometry& geometry, const PixelEdges& x,
                                          const PixelEdges& y) {
    std::vector<GridRectangle> rectangles;
    if (geometry.columns <= 0 || geometry.rows <= 0 ||
        colours.size() != static_cast<std::size_t>(geometry.columns) *
                              static_cast<std::size_t>(geometry.rows)) {
        return rectangles;
    }
    const CellSpans columns(x, geometry.columns, geometry.pitch(), geometry.cellSize);
    const CellSpans rows(y, geometry.rows, geometry.pitch(), geometry.cellSize);
    for (std::int32_t row = 0; row < geometry.rows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (std::int32_t column = 0; column < geometry.columns;) {
            const Rgba colour = colours[geometry.index(column, row)];
            std::int32_t end = column + 1;
            while (end < geometry.columns && colours[geometry.index(end, row)] == colour) ++end;
            rectangles.push_back({columns.begin[static_cast<std::size_t>(column)], rows.begin[r],
                                  columns.end[static_cast<std::size_t>(end - 1)], rows.end[r], colour});
            column = end;
        }
    }
    const Rgba gap{0, 0, 0, 255};
    // These strips must follow the runs, which have painted across the gaps between their cells.
    for (std::size_t c = 0; c + 1 < columns.begin.size(); ++c) {
        rectangles.push_back({columns.end[c], rows.begin.front(), columns.begin[c + 1], rows.last, gap});
    }
    return rectangles;
}

}  // namespace tessolin
