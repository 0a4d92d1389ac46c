#include "app/program_window.hpp"

#include "render/sfml_compat.hpp"

#include <utility>

namespace tessolin {

ProgramWindow::ProgramWindow(PixelSize size, std::optional<sf::Vector2i> corner, std::string title,
                             sf::Image icon, unsigned frameRateLimit)
    : title_(std::move(title)), icon_(std::move(icon)), frameRateLimit_(frameRateLimit) {
    if (const auto problem = platform_.open(window_, size, corner, title_)) problem_ = *problem;
    configure();
}

void ProgramWindow::toggleFullScreen() {
    if (!window_.isOpen()) return;
    fullScreen_ = !fullScreen_;
    if (!platform_.setFullScreen(window_, fullScreen_, title_)) configure();
}

void ProgramWindow::configure() {
    if (!window_.isOpen()) return;
    // The taskbar and the window switcher show this.
    if (icon_.getSize().x > 0) sfc::setIcon(window_, icon_);
    window_.setFramerateLimit(frameRateLimit_);
    // A key held down acts by being held; the system's repeated presses of
    // it would only add presses that nobody made.
    window_.setKeyRepeatEnabled(false);
}

}  // namespace tessolin
