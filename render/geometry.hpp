#pragma once

// Plain positions and sizes, shared by the frame's decisions and what a frame
// shows. Positions in the picture are in picture units, one per pixel of a
// 650 x 550 window; a front end maps its own pixels to them.

#include <cstdint>

namespace tessolin {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const Size&) const = default;
};

// A rectangle: its top-left corner and its extent.
struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const Box&) const = default;
};

}  // namespace tessolin
