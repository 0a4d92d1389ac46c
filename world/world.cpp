#include "world.hpp"

namespace tessolin {

World::World()
    : cells(static_cast<std::size_t>(width), std::vector<Cell>(static_cast<std::size_t>(height))),
      nextCells(cells),
      rng(std::random_device{}()) {}

std::vector<Position> World::neighbours(std::int32_t x, std::int32_t y) const {
    // The order binds: conduction sums in it and movement draws by index.
    static constexpr std::array<Position, 8> offsets{{
        {-1, -1}, {0, -1}, {1, -1},  // row above
        {-1, 0},  {1, 0},            // same row
        {-1, 1},  {0, 1},  {1, 1},   // row below
    }};
    std::vector<Position> result;
    result.reserve(offsets.size());
    for (const auto& [dx, dy] : offsets) {
        const std::int32_t c = x + dx;
        const std::int32_t r = y + dy;
        if (c >= 0 && c < width && r >= 0 && r < height) result.push_back({c, r});
    }
    return result;
}

void World::moveCell(std::int32_t x, std::int32_t y, std::int32_t tx, std::int32_t ty) {
    const auto col = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    Cell mover = nextCells[col(x)][col(y)];
    nextCells[col(x)][col(y)] = cells[col(tx)][col(ty)];
    nextCells[col(tx)][col(ty)] = std::move(mover);
}

}  // namespace tessolin
