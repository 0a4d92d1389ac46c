// Fuzz target over the world's public operations: painting with arbitrary
// brush sizes, positions, names and strengths, and runs of steps. After every
// operation it checks what must always hold: both grids keep their shape,
// every temperature stays within range, and only painting changes the number
// of cells that are not air.

#include "world/world.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using tessolin::Cell;
using tessolin::Grid;
using tessolin::World;

// Reads the input front to back; past its end everything reads as zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    std::int32_t i32() {
        const std::uint32_t v = u32();
        std::int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    float f32() {
        const std::uint32_t v = u32();
        float out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    std::string bytes(std::size_t count) {
        std::string out;
        while (count-- > 0 && !empty()) out.push_back(static_cast<char>(byte()));
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void checkShape(const World& world, const Grid& grid) {
    if (grid.size() != 50) fail("a grid lost or gained columns");
    for (const auto& column : grid) {
        if (column.size() != 50) fail("a column lost or gained cells");
    }
    (void)world;
}

std::size_t checkAndCount(const World& world) {
    checkShape(world, world.cells);
    checkShape(world, world.nextCells);
    if (world.width != 50 || world.height != 50) fail("the world changed its size");
    std::size_t solid = 0;
    for (const auto& column : world.cells) {
        for (const Cell& cell : column) {
            // Written so that NaN fails too.
            if (!(cell.temperature >= -273.0f && cell.temperature <= 5000.0f)) {
                fail("a temperature left [-273, 5000]");
            }
            if (cell.type != "air") ++solid;
        }
    }
    return solid;
}

const char* const names[] = {"sand",  "rock", "water", "ice",          "steam", "lava",
                             "glass", "heat", "cool",  "molten glass", "none",  "air", ""};

// Positions near the grid are the interesting ones; sometimes take any value.
std::int32_t position(Input& in) {
    const std::uint8_t mode = in.byte();
    if (mode < 200) return static_cast<std::int32_t>(in.u32() % 700u) - 75;
    return in.i32();
}

std::int32_t brushSize(Input& in) {
    const std::uint8_t mode = in.byte();
    if (mode < 220) return static_cast<std::int32_t>(in.byte() % 52u);
    return in.i32();
}

std::string elementName(Input& in) {
    const std::uint8_t mode = in.byte();
    if (mode < 200) return names[mode % (sizeof names / sizeof names[0])];
    // Any bytes, binary and very long included.
    const std::size_t length = mode < 250 ? in.byte() : in.u32() % 5000u;
    return in.bytes(length);
}

float strength(Input& in) {
    const std::uint8_t mode = in.byte();
    if (mode < 128) {
        const float table[] = {1.0f, 0.5f, 5.0f, 0.0f, -1.0f, 1e-30f, 1e30f, -1e30f, 3.4e38f};
        return table[mode % (sizeof table / sizeof table[0])];
    }
    const float raw = in.f32();
    return std::isfinite(raw) ? raw : 1.0f;  // only finite strengths are meaningful
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    World world;
    world.rng.seed(in.u32());
    std::size_t solid = checkAndCount(world);
    int operations = 0;
    while (!in.empty() && operations++ < 64) {
        if (in.byte() % 3 != 0) {
            const std::int32_t brush = brushSize(in);
            const std::int32_t x = position(in);
            const std::int32_t y = position(in);
            const std::string name = elementName(in);
            const float force = strength(in);
            const Grid before = world.nextCells;
            world.paint(brush, x, y, name, force);
            if (world.nextCells != before) fail("painting changed nextCells");
            solid = checkAndCount(world);
        } else {
            const int steps = 1 + in.byte() % 8;
            for (int i = 0; i < steps; ++i) {
                world.update();
                if (checkAndCount(world) != solid) fail("a step changed the number of cells");
                if (world.nextCells != world.cells) fail("a step left the grids apart");
            }
        }
    }
    return 0;
}
