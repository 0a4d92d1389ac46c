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

void World::paint(std::int32_t brushSize, std::int32_t mouseX, std::int32_t mouseY,
                  std::string element, float strength) {
    const std::int32_t p = pitch();
    // The far edges count: a press at x = 550 still reaches the last column.
    if (mouseX < 0 || mouseY < 0 || mouseX > p * width || mouseY > p * height) return;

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
    const std::int32_t cx = mouseX / p;
    const std::int32_t cy = mouseY / p;
    const std::int32_t half = brushSize / 2;
    // Footprint positions off the grid are left out, so the loops run over
    // the footprint clipped to the grid (which also keeps a huge brush cheap).
    const std::int32_t left = std::max(cx - half, 0);
    const std::int32_t right = std::min(cx + half, width - 1);
    const std::int32_t top = std::max(cy - half, 0);
    const std::int32_t bottom = std::min(cy + half, height - 1);
    for (std::int32_t x = left; x <= right; ++x) {
        for (std::int32_t y = top; y <= bottom; ++y) {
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
