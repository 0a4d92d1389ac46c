#pragma once

#include "app/platform.hpp"

#include <SFML/Graphics.hpp>

#include <optional>
#include <string>

namespace tessolin {

// The program's one window, and the only way that the program and its
// benchmarks open one. It opens windowed at a given size and place and
// switches to and from full screen on its own monitor (PlatformWindow); a
// window that has to be made anew for that gets the same title, icon,
// frame-rate limit and key-repeat setting as the first.
class ProgramWindow {
public:
    // A window of this size with its top-left corner (its frame's, where
    // it has one) at `corner`, or centred on the screen; no icon for an
    // empty image. When it cannot be opened or is not shown, isOpen() is
    // false and problem() says why.
    ProgramWindow(PixelSize size, std::optional<sf::Vector2i> corner, std::string title,
                  sf::Image icon, unsigned frameRateLimit);
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    sf::RenderWindow& window() { return window_; }
    bool isOpen() const { return window_.isOpen(); }
    bool fullScreen() const { return fullScreen_; }
    const std::string& problem() const { return problem_; }
    // Whether the window is minimised (PlatformWindow::minimised), asked
    // once a frame.
    bool minimised() { return platform_.minimised(window_); }
    // The key and focus events that the platform reads itself, where it
    // does (PlatformWindow::keyEvents), for SfmlInput::drain.
    std::optional<std::vector<sfc::Event>> keyEvents() { return platform_.keyEvents(); }

    // Full screen on the window's monitor, or back to the size, place and
    // maximised state that the window had before.
    void toggleFullScreen();

private:
    void configure();

    // Destroyed after the SFML window that draws in its native window.
    PlatformWindow platform_;
    sf::RenderWindow window_;
    std::string title_;
    sf::Image icon_;
    unsigned frameRateLimit_;
    bool fullScreen_ = false;
    std::string problem_;
};

}  // namespace tessolin
