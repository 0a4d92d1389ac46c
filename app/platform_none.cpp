/*
 * Does the platform layer's work through SFML alone: it reports no display problem, default
 * metrics and no minimised window. Going to full screen and back makes the window anew each time,
 * and State carries its size and position between the two calls.
 */
#include "app/platform.hpp"
#include "render/sfml_compat.hpp"

namespace tessolin {

std::optional<std::string> displayProblem() { return std::nullopt; }

DesktopMetrics desktopMetrics() { return {}; }

struct PlatformWindow::State {
    // The window before full screen.
    sf::Vector2u size;
    sf::Vector2i position;
};

PlatformWindow::PlatformWindow() : state_(std::make_unique<State>()) {}

PlatformWindow::~PlatformWindow() = default;

std::optional<std::string> PlatformWindow::open(sf::RenderWindow& window, PixelSize size,
                                                std::optional<sf::Vector2i> corner,
                                                const std::string& title) {
    sfc::createWindowed(window, size.width, size.height, title);
    if (!window.isOpen()) return "SFML cannot open a window here";
    if (corner) window.setPosition(*corner);
    return std::nullopt;
}

bool PlatformWindow::setFullScreen(sf::RenderWindow& window, bool fullScreen, const std::string& title) {
    if (fullScreen) {
        // Read before the window is replaced; the way back hands both to open().
        state_->size = window.getSize();
        state_->position = window.getPosition();
        sfc::createFullScreenWindow(window, title);
    } else {
        open(window, {state_->size.x, state_->size.y}, state_->position, title);
    }
    // False both ways, as the window was made anew rather than changed in place.
    return false;
}

bool PlatformWindow::minimised(const sf::RenderWindow&) { return false; }

// No value, unlike an empty list, means that this layer reads no keys itself.
std::optional<std::vector<sfc::Event>> PlatformWindow::keyEvents() { return std::nullopt; }

}  // namespace tessolin
