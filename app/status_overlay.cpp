#include "app/status_overlay.hpp"

#include "render/sfml_compat.hpp"

#include <algorithm>

namespace tessolin {

namespace {

constexpr unsigned statusCharacterSize = 15;
constexpr float statusX = 470.0f;
constexpr float statusY = 5.0f;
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
    return pauseMessage + "selected element: " + selectedName + "\ndisplay mode: " + displayMode +
           "\nFPS: " + std::to_string(static_cast<std::int32_t>(fps));
}

std::optional<OutlineRect> brushOutline(const World& world, std::int32_t brushSize,
                                        std::int32_t x, std::int32_t y) {
    const std::int32_t p = world.pitch();
    // The same accepted range as the brush: the far edges at 550 count.
    if (x < 0 || y < 0 || x > p * world.width || y > p * world.height) return std::nullopt;
    const std::int32_t cx = x / p;
    const std::int32_t cy = y / p;
    const std::int32_t half = brushSize / 2;
    const std::int32_t left = std::max(cx - half, 0);
    const std::int32_t top = std::max(cy - half, 0);
    const std::int32_t right = std::min(cx + half, world.width - 1);
    const std::int32_t bottom = std::min(cy + half, world.height - 1);
    if (right < left || bottom < top) return std::nullopt;  // the square misses the grid
    return OutlineRect{left * p, top * p, (right - left + 1) * p - world.cellGap,
                       (bottom - top + 1) * p - world.cellGap};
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
    shape.setOutlineThickness(outlineThickness);
    target.draw(shape, sf::RenderStates::Default);
}

void StatusOverlay::draw(sf::RenderTarget& target) const {
    target.draw(text, sf::RenderStates::Default);
}

}  // namespace tessolin
