/*
 * Builds the starting grids, lists neighbours through the walk the step uses, and moves content
 * between cells.
 */
#include "world.hpp"

#include "step_internal.hpp"

namespace tessolin {

// Members initialise in declaration order: width and height must precede cells, and cells must
// precede nextCells.
World::World()
    : cells(static_cast<std::size_t>(width), std::vector<Cell>(static_cast<std::size_t>(height))),
      nextCells(cells),
      rng(std::random_device{}()) {}

std::vector<Position> World::neighbours(std::int32_t x, std::int32_t y) const {
    // The order binds: conduction sums in it and movement draws by index.
    std::vector<Position> result;
    result.reserve(detail::neighbourOffsets.size());
    detail::forEachNeighbour(width, height, {x, y}, [&result](Position p) { result.push_back(p); });
    return result;
}

void World::moveCell(std::int32_t x, std::int32_t y, std::int32_t tx, std::int32_t ty) {
    const auto col = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    // Copied before its slot is overwritten, and from nextCells, so the conducted temperature
    // travels along.
    Cell mover = nextCells[col(x)][col(y)];
    nextCells[col(x)][col(y)] = cells[col(tx)][col(ty)];
    nextCells[col(tx)][col(ty)] = std::move(mover);
}

}  // namespace tessolin
