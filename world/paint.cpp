#include "world.hpp"

#include <algorithm>
#include <string_view>

namespace tessolin {

namespace {

// What a replaced cell becomes, by the name painted.
struct PaintResult {
    std::string_view name;
    std::string_view type;
    std::string_view state;
};

constexpr std::array<PaintResult, 7> paintTable{{
    {"air", "air", "special"},
    {"sand", "sand", "powder"},
    {"rock", "rock", "solid"},
    {"water", "water", "liquid"},
    {"ice", "ice", "solid"},
    {"steam", "steam", "gas"},
    {"none", "air", "special"},
}};

constexpr float toolStep = 10.0f;        // degrees per call at strength 1
constexpr float paintedTemperature = 20.0f;

}  // namespace

std::optional<CellSquare> World::brushSquare(std::int32_t brushSize, std::int32_t x,
                                             std::int32_t y) const {
    const std::int32_t p = pitch();
    // The far edges count: a press at x = 550 still reaches the last column.
    if (x < 0 || y < 0 || x > p * width || y > p * height) return std::nullopt;
    const std::int32_t cx = x / p;
    const std::int32_t cy = y / p;
    const std::int32_t half = brushSize / 2;
    // Positions off the grid are left out, not folded back in.
    const CellSquare square{std::max(cx - half, 0), std::max(cy - half, 0),
                            std::min(cx + half, width - 1), std::min(cy + half, height - 1)};
    if (square.right < square.left || square.bottom < square.top) return std::nullopt;
    return square;
}

void World::paint(std::int32_t brushSize, std::int32_t mouseX, std::int32_t mouseY,
                  std::string element, float strength) {
    const auto square = brushSquare(brushSize, mouseX, mouseY);
    if (!square) return;

    // Unknown names paint themselves with an empty state.
    std::string newType = element;
    std::string newState;
    for (const auto& row : paintTable) {
        if (element == row.name) {
            newType = row.type;
            newState = row.state;
            break;
        }
    }

    const bool heat = element == "heat";
    const bool cool = element == "cool";
    const bool erase = element == "none";
    // The loops run over the square already clipped to the grid, which also
    // keeps a huge brush cheap.
    for (std::int32_t x = square->left; x <= square->right; ++x) {
        for (std::int32_t y = square->top; y <= square->bottom; ++y) {
            Cell& cell = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            float t = cell.temperature;
            if (heat) {
                t = t + strength * toolStep;
            } else if (cool) {
                t = t - strength * toolStep;
            } else if (cell.type == "air" || erase) {
                cell.type = newType;
                cell.state = newState;
                t = paintedTemperature;
            }
            cell.temperature = clampTemperature(t);
        }
    }
}

}  // namespace tessolin
