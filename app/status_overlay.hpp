#pragma once

#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tessolin {

// Where the status text starts in the window, and its size.
inline constexpr float statusX = 470.0f;
inline constexpr float statusY = 5.0f;
inline constexpr unsigned statusCharacterSize = 15;

// The status text's string: the pause line, the selected item, the display
// mode and the frame rate truncated toward zero.
std::string statusString(const std::string& pauseMessage, const std::string& selectedName,
                         const std::string& displayMode, float fps);

// The brush square under the mouse in window pixels, clamped to the grid and
// leaving out the trailing gap; nothing when the mouse is off the grid or the
// clamped square holds no cell.
struct OutlineRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;

    bool operator==(const OutlineRect&) const = default;
};
std::optional<OutlineRect> brushOutline(const World& world, std::int32_t brushSize,
                                        std::int32_t x, std::int32_t y);

// The status font could not be loaded.
struct FontLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The heads-up layer: the status text in the upper right and the red outline
// of the brush square. The text refers to the font, so the overlay neither
// copies nor moves.
struct StatusOverlay {
    // Throws FontLoadError when the font cannot be loaded.
    explicit StatusOverlay(const std::string& fontPath);
    StatusOverlay(const StatusOverlay&) = delete;
    StatusOverlay& operator=(const StatusOverlay&) = delete;

    // Counts the current frame and recomputes the rate once at least a second
    // has passed since the last computation.
    void countFrame();
    // The same with the elapsed time given, so the rate can be fed directly.
    void countFrame(sf::Time elapsed);

    void update(const std::string& pauseMessage, const std::string& selectedName,
                const std::string& displayMode);
    void drawBrushOutline(sf::RenderTarget& target, const World& world, std::int32_t brushSize,
                          std::int32_t x, std::int32_t y) const;
    void draw(sf::RenderTarget& target) const;

    sf::Font font;  // must outlive text, which refers to it
    sf::Text text;
    sf::Clock clock;
    std::int32_t frameCount = 0;
    float fps = 0.0f;
};

}  // namespace tessolin
