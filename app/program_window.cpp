#include "app/program_window.hpp"

#include "app/window_place.hpp"
#include "render/sfml_compat.hpp"

#include <utility>

namespace tessolin {

ProgramWindow::ProgramWindow(sf::Vector2u size, std::optional<sf::Vector2i> corner,
                             std::string title, sf::Image icon, unsigned frameRateLimit)
    : title_(std::move(title)), icon_(std::move(icon)), frameRateLimit_(frameRateLimit) {
    openWindow(window_, size.x, size.y, title_, corner.value_or(sfc::centredCorner(size.x, size.y)));
    configure();
}

void ProgramWindow::toggleFullScreen() {
    if (!window_.isOpen()) return;
    if (!fullScreen_) {
        windowedSize_ = window_.getSize();
        windowedPosition_ = window_.getPosition();
        sfc::createFullScreenWindow(window_, title_);
        fullScreen_ = true;
    } else {
        openWindow(window_, windowedSize_.x, windowedSize_.y, title_, windowedPosition_);
        fullScreen_ = false;
    }
    configure();
}

void ProgramWindow::configure() {
    if (!window_.isOpen()) return;
    // The taskbar and the window switcher show this.
    sfc::setIcon(window_, icon_);
    window_.setFramerateLimit(frameRateLimit_);
    // A key held down acts by being held; the system's repeated presses of
    // it would only add presses that nobody made.
    window_.setKeyRepeatEnabled(false);
}

}  // namespace tessolin
