/*
 * Keeps a frame rate and a status text between frames and draws them, along with the outline of
 * the brush square. countFrame refreshes fps, update writes that fps into the text and draw shows
 * it, so calling them in this order shows current figures. The outline uses none of this state and
 * is worked out afresh on each call.
 */
#include "app/status_overlay.hpp"

#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"

namespace tessolin {

namespace {

constexpr float outlineThickness = 2.0f;
const sf::Color outlineColour{255, 0, 0, 255};
const sf::Color transparent{0, 0, 0, 0};
constexpr float microsecondsPerSecond = 1000000.0f;

sf::Font loadFont(const std::string& path) {
    sf::Font font;
    if (!sfc::openFont(font, path)) throw FontLoadError("cannot load font " + path);
    return font;
}

}  // namespace

std::string statusString(const std::string& pauseMessage, const std::string& selectedName,
                         const std::string& displayMode, float fps) {
    // No line break is added after pauseMessage, so a message meant for its own line must end with
    // one.
    return pauseMessage + "selected element: " + selectedName + "\ndisplay mode: " + displayMode +
           "\nFPS: " + std::to_string(static_cast<std::int32_t>(fps));
}

std::optional<OutlineRect> brushOutline(const World& world, std::int32_t brushSize,
                                        std::int32_t x, std::int32_t y) {
    // The same square that the brush paints.
    const auto square = world.brushSquare(brushSize, x, y);
    if (!square) return std::nullopt;
    const std::int32_t p = world.pitch();
    // right and bottom are inclusive, hence the + 1. With a pitch of 11 and a gap of 1, columns 2
    // to 4 give left 22 and width 3 * 11 - 1 = 32.
    return OutlineRect{square->left * p, square->top * p,
                       (square->right - square->left + 1) * p - world.cellGap,
                       (square->bottom - square->top + 1) * p - world.cellGap};
}

StatusOverlay::StatusOverlay(const std::string& fontPath)
    : font(loadFont(fontPath)), text(sfc::makeText(font, "", statusCharacterSize)) {
    text.setPosition({statusX, statusY});
    clock.restart();
}

void StatusOverlay::countFrame() { countFrame(clock.getElapsedTime()); }

void StatusOverlay::countFrame(sf::Time elapsed) {
    ++frameCount;
    const float seconds = static_cast<float>(elapsed.asMicroseconds()) / microsecondsPerSecond;
    if (seconds >= 1.0f) {
        // Dividing by the real elapsed time keeps a late frame from inflating the rate: 18 frames
        // in 1.2 s give 15, not 18. Until the first full second fps stays 0.
        fps = static_cast<float>(frameCount) / seconds;
        frameCount = 0;
        clock.restart();
    }
}

void StatusOverlay::update(const std::string& pauseMessage, const std::string& selectedName,
                           const std::string& displayMode) {
    text.setString(statusString(pauseMessage, selectedName, displayMode, fps));
}

void StatusOverlay::drawBrushOutline(sf::RenderTarget& target, const World& world,
                                     std::int32_t brushSize, std::int32_t x,
                                     std::int32_t y) const {
    const auto rect = brushOutline(world, brushSize, x, y);
    if (!rect) return;
    sf::RectangleShape shape({static_cast<float>(rect->width), static_cast<float>(rect->height)});
    shape.setPosition({static_cast<float>(rect->left), static_cast<float>(rect->top)});
    shape.setFillColor(transparent);
    shape.setOutlineColor(outlineColour);
    // A positive thickness grows outward in SFML, so the line surrounds the square's cells without
    // covering them.
    shape.setOutlineThickness(outlineThickness);
    target.draw(shape, sf::RenderStates::Default);
}

void StatusOverlay::draw(sf::RenderTarget& target) const {
    drawScaledText(target, text);
}

}  // namespace tessolin
