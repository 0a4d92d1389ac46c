#pragma once

#include "app/frame_input.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <thread>

namespace tessolin {

// The real input source of the frame loop: the window's events, its focus
// and SFML's keyboard and mouse polls.
class SfmlHost {
public:
    explicit SfmlHost(sf::RenderWindow& window) : window_(window) {}

    std::optional<sfc::Event> pollEvent() { return sfc::pollEvent(window_); }
    void close() { window_.close(); }
    void resizeView(std::uint32_t width, std::uint32_t height) {
        window_.setView(sf::View(
            sfc::floatRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height))));
    }
    sf::Vector2u windowSize() const { return window_.getSize(); }
    bool hasFocus() const { return window_.hasFocus(); }
    static bool keyHeld(Key key) { return sf::Keyboard::isKeyPressed(toSfml(key)); }
    static bool buttonHeld(Button button) {
        return sf::Mouse::isButtonPressed(button == Button::Left ? sf::Mouse::Button::Left
                                                                 : sf::Mouse::Button::Right);
    }
    sf::Vector2i mousePosition() const { return sf::Mouse::getPosition(window_); }
    static void sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

private:
    static sf::Keyboard::Key toSfml(Key key) {
        switch (key) {
            case Key::Escape: return sf::Keyboard::Key::Escape;
            case Key::Space: return sf::Keyboard::Key::Space;
            case Key::F: return sf::Keyboard::Key::F;
            case Key::Num1: return sf::Keyboard::Key::Num1;
            case Key::Num2: return sf::Keyboard::Key::Num2;
            case Key::LShift: return sf::Keyboard::Key::LShift;
            case Key::LControl: return sf::Keyboard::Key::LControl;
        }
        return sf::Keyboard::Key::Escape;
    }

    sf::RenderWindow& window_;
};

}  // namespace tessolin
