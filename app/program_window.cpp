#include "app/program_window.hpp"

#include "render/sfml_compat.hpp"

#include <utility>

namespace tessolin {

ProgramWindow::ProgramWindow(sf::Vector2u size, std::string title, sf::Image icon,
                             unsigned frameRateLimit)
    : title_(std::move(title)), icon_(std::move(icon)), frameRateLimit_(frameRateLimit) {
    sfc::createWindow(window_, size.x, size.y, title_);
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
        sfc::createWindow(window_, windowedSize_.x, windowedSize_.y, title_);
        if (window_.isOpen()) window_.setPosition(windowedPosition_);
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
