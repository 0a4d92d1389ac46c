#pragma once

// What the status overlay shows, as plain data: the status text, the frame
// rate it reports and the brush outline's square. No graphics library.

#include "render/colours.hpp"
#include "world/world.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tessolin {

// Where the status text starts in the picture, and its size.
inline constexpr float statusX = 470.0f;
inline constexpr float statusY = 5.0f;
inline constexpr unsigned statusCharacterSize = 15;

// The status text's string: the pause line, the selected item, the display
// mode and the frame rate truncated toward zero.
std::string statusString(const std::string& pauseMessage, const std::string& selectedName,
                         const std::string& displayMode, float fps);

// The brush square under the pointer in picture units, clamped to the grid
// and leaving out the trailing gap; nothing when the pointer is off the grid
// or the clamped square holds no cell.
struct OutlineRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;

    bool operator==(const OutlineRect&) const = default;
};
// The outline is drawn this wide outside the square, in this colour.
inline constexpr std::int32_t outlineThickness = 2;
inline constexpr Rgba outlineColour{255, 0, 0, 255};
std::optional<OutlineRect> brushOutline(const World& world, std::int32_t brushSize,
                                        std::int32_t x, std::int32_t y);

// The frames per second that the status text shows: the frames counted since
// the rate was last worked out, over the time that has passed since, worked
// out again once at least a second has passed. Times are read off any steady
// clock; 0 until the first second is over.
class FrameRate {
public:
    explicit FrameRate(std::chrono::microseconds start) : since_(start) {}

    // Counts the frame that begins at `now`.
    void countFrame(std::chrono::microseconds now);

    float fps() const { return fps_; }
    std::int32_t framesCounted() const { return frameCount_; }

private:
    std::chrono::microseconds since_;
    std::int32_t frameCount_ = 0;
    float fps_ = 0.0f;
};

}  // namespace tessolin
