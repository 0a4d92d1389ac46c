#pragma once

// The program draws one picture of 650 x 550 units: the grid at the left, the
// palette column at the right, the texts and the brush outline, each where a
// 650 x 550 window shows it at one unit per pixel. A window of any other size
// shows that picture at the largest scale that fits, centred, with black
// margins on the two sides that have room to spare; pointer positions are
// mapped from window pixels to picture units once, before anything uses them.
// No graphics library: the desktop's window and the page's canvas fit the
// picture the same way.

#include "render/geometry.hpp"

#include <cstdint>

namespace tessolin {

inline constexpr std::int32_t pictureWidth = 650;
inline constexpr std::int32_t pictureHeight = 550;
inline constexpr Size pictureSize{pictureWidth, pictureHeight};

// Where the picture lies in a window: its box in window pixels.
struct PictureFit {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;   // 0 when the window has no pixels to show it in
    std::int32_t height = 0;

    // The picture unit that a window pixel shows: the one at its centre.
    // Every pixel outside the box, in a margin or beyond the window, maps to
    // offPicture, which lies off the grid and the palette: the grid's own
    // tests count unit 550 as on it, and the first pixel row of a bottom
    // margin would otherwise map there.
    Point toUnits(Point pixel) const;

    bool operator==(const PictureFit&) const = default;
};

// Where a pointer outside the picture is.
inline constexpr Point offPicture{-1, -1};

// The largest box of the picture's shape that fits the window, centred:
// the scale is min(W / 650, H / 550), and the box's other side is rounded
// to whole pixels. An odd spare pixel goes to the right or bottom margin.
PictureFit fitPicture(Size windowSize);

}  // namespace tessolin
