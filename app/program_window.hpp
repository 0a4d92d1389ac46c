#pragma once

#include <SFML/Graphics.hpp>

#include <optional>
#include <string>

namespace tessolin {

// The program's one window. It opens windowed at a given size and switches
// to and from full screen at the desktop's resolution; every switch makes a
// new native window, which gets the same title, icon, frame-rate limit and
// key-repeat setting as the first.
class ProgramWindow {
public:
    // A window of this size with its top-left corner (its frame's, where
    // it has one) at `corner`, or centred on the screen.
    ProgramWindow(sf::Vector2u size, std::optional<sf::Vector2i> corner, std::string title,
                  sf::Image icon, unsigned frameRateLimit);
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    sf::RenderWindow& window() { return window_; }
    bool isOpen() const { return window_.isOpen(); }
    bool fullScreen() const { return fullScreen_; }

    // Full screen from a window, or back to the window's size and place
    // before it.
    void toggleFullScreen();

private:
    void configure();

    sf::RenderWindow window_;
    std::string title_;
    sf::Image icon_;
    unsigned frameRateLimit_;
    bool fullScreen_ = false;
    sf::Vector2u windowedSize_;
    sf::Vector2i windowedPosition_;
};

}  // namespace tessolin
