#include "render/grid_layout.hpp"

#include <algorithm>
#include <cmath>

namespace tessolin {

float PixelEdges::at(float unit) const {
    return start + std::ceil((unit - start) * scale - 0.5f) / scale;
}

CellSpans::CellSpans(const PixelEdges& edges, std::int32_t count, std::int32_t pitch,
                     std::int32_t cellSize) {
    for (std::int32_t i = 0; i < count; ++i) {
        const auto left = static_cast<float>(i * pitch);
        const float from = edges.at(left);
        const float to = std::min(edges.at(left + static_cast<float>(cellSize)),
                                  edges.at(left + static_cast<float>(pitch)) - edges.pixel());
        begin.push_back(from);
        end.push_back(std::max(from, to));
    }
    last = edges.at(static_cast<float>(count * pitch));
}

}  // namespace tessolin
