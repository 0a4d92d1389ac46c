/*
 * Works out the overlay's text, outline rectangle and frame rate as plain values; only the rate
 * keeps state between calls.
 */
#include "app/status_text.hpp"

namespace tessolin {

namespace {

constexpr float microsecondsPerSecond = 1000000.0f;

}  // namespace

std::string statusString(const std::string& pauseMessage, const std::string& selectedName,
                         const std::string& displayMode, float fps) {
    // No separator follows pauseMessage, so a non-empty one must end in its own line break.
    return pauseMessage + "selected element: " + selectedName + "\ndisplay mode: " + displayMode +
           "\nFPS: " + std::to_string(static_cast<std::int32_t>(fps));
}

std::optional<OutlineRect> brushOutline(const World& world, std::int32_t brushSize,
                                        std::int32_t x, std::int32_t y) {
    // The same square that the brush paints.
    const auto square = world.brushSquare(brushSize, x, y);
    if (!square) return std::nullopt;
    const std::int32_t p = world.pitch();
    // right and bottom are inclusive, hence the + 1: at pitch 11 and gap 1, columns 20 to 24 start
    // at 220 and span 5 * 11 - 1 = 54.
    return OutlineRect{square->left * p, square->top * p,
                       (square->right - square->left + 1) * p - world.cellGap,
                       (square->bottom - square->top + 1) * p - world.cellGap};
}

void FrameRate::countFrame(std::chrono::microseconds now) {
    ++frameCount_;
    const float seconds = static_cast<float>((now - since_).count()) / microsecondsPerSecond;
    if (seconds >= 1.0f) {
        // Dividing by the time really passed allows for late calls: 18 frames in 1.2 s give 15.
        fps_ = static_cast<float>(frameCount_) / seconds;
        frameCount_ = 0;
        since_ = now;
    }
}

}  // namespace tessolin
