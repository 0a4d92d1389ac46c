#pragma once

#include "cell.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sf {
class RenderTarget;
}

namespace tessolin {

// A grid position: column first, then row.
struct Position {
    std::int32_t x;
    std::int32_t y;

    bool operator==(const Position&) const = default;
};

using Grid = std::vector<std::vector<Cell>>;  // indexed [column][row]

// A square of cells, bounds included.
struct CellSquare {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    bool operator==(const CellSquare&) const = default;
};

namespace detail {

// What World::update keeps about one position during a step. The first two
// fields repeat what the snapshot holds there, read once per step: kept for
// speed, since reading the cells' names and temperatures at every neighbour
// instead makes a running step 24% slower (world_bench
// update_running/mixed and painted).
struct StepSlot {
    float heat = 0.0f;         // temperature at the start of the step
    std::uint8_t traits = 0;   // name tests of the start-of-step content (step_internal.hpp)
    bool entered = false;      // a mover entered the position during the step
    bool rewritten = false;    // the step wrote more than the temperature here
};

}  // namespace detail

// The simulated world: the current grid, the grid a step builds, the name
// vocabulary, the pixel geometry of a cell and the step's random engine.
struct World {
    World();

    std::int32_t height = 50;  // rows
    std::int32_t width = 50;   // columns
    Grid cells;                // the current grid
    Grid nextCells;            // the grid a step builds
    std::array<std::string, 9> elementNames{"air",   "sand", "rock",         "water", "ice",
                                            "steam", "lava", "molten glass", "glass"};
    std::array<std::string, 5> stateNames{"special", "solid", "liquid", "gas", "powder"};
    std::int32_t cellSize = 10;  // edge of a drawn cell, in pixels
    std::int32_t cellGap = 1;    // gap between neighbouring cells, in pixels
    std::mt19937 rng;            // the movement rules' random choices

    // In-grid 8-neighbours of (x, y): the row above left to right, then left
    // and right, then the row below left to right.
    std::vector<Position> neighbours(std::int32_t x, std::int32_t y) const;

    // Moves the content of nextCells[x][y] to nextCells[tx][ty]; (x, y)
    // receives the target's content from cells, the start-of-step snapshot.
    void moveCell(std::int32_t x, std::int32_t y, std::int32_t tx, std::int32_t ty);

    // The brush's square of cells around the window pixel (x, y), clipped to
    // the grid: 2 * (brushSize / 2) + 1 cells on a side around the cell under
    // the pixel. Nothing when the pixel lies outside 0..550 on either axis
    // (the far edges count) or the clipped square holds no cell. Painting and
    // the brush outline both use it.
    std::optional<CellSquare> brushSquare(std::int32_t brushSize, std::int32_t x,
                                          std::int32_t y) const;

    // Applies the brush around the window pixel (mouseX, mouseY) to cells.
    void paint(std::int32_t brushSize, std::int32_t mouseX, std::int32_t mouseY,
               std::string element, float strength);

    // Advances the simulation by one step.
    void update();

    // Draws the grid in material colours or by temperature. Lives in the
    // render library, so the world itself needs no graphics library.
    void draw(sf::RenderTarget& target, bool temperatureView) const;

    // Shows element, temperature and state of the cell under the pointer.
    // Lives in the render library.
    void drawInspector(sf::RenderTarget& target, std::int32_t mouseX, std::int32_t mouseY) const;

    // Pixel pitch of the grid: a cell and its gap.
    std::int32_t pitch() const { return cellSize + cellGap; }

private:
    // Scratch storage of update(), one slot per position (x * height + y).
    // Sized with the grid here and reused by every step, so that a step of a
    // world of this size allocates nothing.
    std::vector<detail::StepSlot> stepSlots =
        std::vector<detail::StepSlot>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
};

}  // namespace tessolin
