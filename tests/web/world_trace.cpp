// Runs one seeded world through a fixed script of brush strokes and 2,000
// steps, and prints what it holds: after every step a line with a digest of
// every cell, and after the last step every cell's element, state and the
// bits of its temperature. The native build and the WebAssembly build of
// this one file must print the same bytes (tests/web/bit_exact.test.mjs).
//
//   world_trace [STEPS]    (default 2000)

#include "world/world.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using tessolin::World;

constexpr std::uint32_t seed = 20240611u;

// One stroke: from its first step to its last, the brush moves in a straight
// line from one window pixel to another, painting before each step as the
// frame does. Positions off the grid are in the script on purpose.
struct Stroke {
    int first;
    int last;
    std::int32_t brush;
    std::int32_t fromX, fromY, toX, toY;
    const char* element;
    float strength;
};

// A basin of rock with water in it, sand poured over it and a heap beside
// it, steam from boiling the water, rock melted to lava and set again, sand
// melted to molten glass and set to glass, water frozen and thawed, erasing,
// brushes from 1 to beyond 50 cells, the weak and the strong tool, and
// strokes that leave the grid.
constexpr Stroke script[] = {
    {0, 12, 5, 30, 520, 520, 520, "rock", 1.0f},
    {0, 12, 3, 30, 420, 30, 520, "rock", 1.0f},
    {0, 12, 3, 300, 420, 300, 520, "rock", 1.0f},
    {14, 60, 7, 60, 440, 270, 470, "water", 1.0f},
    {20, 140, 3, 100, 0, 250, 60, "sand", 1.0f},
    {30, 90, 9, 420, 10, 460, 80, "sand", 1.0f},
    {150, 230, 9, 150, 480, 180, 480, "heat", 5.0f},
    {240, 300, 1, -20, 300, 600, 300, "rock", 1.0f},
    {310, 420, 11, 330, 300, 420, 300, "heat", 5.0f},
    {430, 500, 11, 330, 330, 420, 380, "cool", 5.0f},
    {520, 560, 5, 440, 480, 540, 540, "sand", 1.0f},
    {570, 700, 7, 480, 520, 500, 520, "heat", 5.0f},
    {710, 800, 9, 480, 520, 500, 520, "cool", 5.0f},
    {820, 840, 15, 200, 200, 200, 200, "water", 1.0f},
    {850, 980, 15, 200, 200, 200, 250, "cool", 5.0f},
    {990, 1100, 15, 200, 260, 200, 260, "heat", 0.5f},
    {1120, 1130, 60, 275, 275, 275, 275, "none", 1.0f},
    {1140, 1200, 3, 0, 0, 550, 550, "steam", 1.0f},
    {1210, 1300, 5, 550, 100, 10, 100, "ice", 1.0f},
    {1310, 1500, 13, 275, 540, 275, 540, "heat", 5.0f},
    {1520, 1600, 4, 600, -30, -30, 600, "sand", 1.0f},
    {1610, 1700, 21, 100, 400, 400, 400, "water", 1.0f},
    {1710, 1900, 7, 250, 520, 250, 520, "cool", 0.5f},
    {1910, 1990, 2, 5, 5, 545, 545, "none", 1.0f},
};

std::int32_t along(std::int32_t from, std::int32_t to, int step, int first, int last) {
    if (last == first) return from;
    return from + (to - from) * (step - first) / (last - first);
}

// The bit pattern of a temperature (memcpy: emscripten's libc++ has no
// std::bit_cast).
std::uint32_t bitsOf(float t) {
    std::uint32_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    return bits;
}

// FNV-1a, 64 bits, over every cell's element, state and temperature bits.
std::uint64_t digest(const World& world) {
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](unsigned char byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (const auto& column : world.cells) {
        for (const auto& cell : column) {
            for (const char c : cell.type) mix(static_cast<unsigned char>(c));
            mix(0);
            for (const char c : cell.state) mix(static_cast<unsigned char>(c));
            mix(0);
            const std::uint32_t bits = bitsOf(cell.temperature);
            for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(bits >> shift));
        }
    }
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    World world;
    world.rng.seed(seed);
    for (int step = 0; step < steps; ++step) {
        for (const Stroke& s : script) {
            if (step < s.first || step > s.last) continue;
            world.paint(s.brush, along(s.fromX, s.toX, step, s.first, s.last),
                        along(s.fromY, s.toY, step, s.first, s.last), s.element, s.strength);
        }
        world.update();
        std::printf("step %d %016" PRIx64 "\n", step, digest(world));
    }
    for (std::int32_t x = 0; x < world.width; ++x) {
        for (std::int32_t y = 0; y < world.height; ++y) {
            const auto& cell = world.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            std::printf("cell %d %d %s|%s|%08" PRIx32 "\n", x, y, cell.type.c_str(), cell.state.c_str(),
                        bitsOf(cell.temperature));
        }
    }
    return 0;
}
