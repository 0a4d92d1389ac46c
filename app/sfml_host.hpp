/*
 * Gives a frame loop its input calls, forwarding events, size, focus and mouse position to the
 * window it refers to. Key and button state comes from SFML's global polls, which report a held
 * key whichever window has the focus, so hasFocus is a separate question.
 */
#pragma once

#include "app/frame_input.hpp"
#include "app/program_window.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <thread>

namespace tessolin {

// The real input source of the frame loop: the window's events, its focus
// and SFML's keyboard and mouse polls.
class SfmlHost {
public:
    explicit SfmlHost(ProgramWindow& window) : window_(window) {}

    std::optional<sfc::Event> pollEvent() { return sfc::pollEvent(window_.window()); }
    void close() { window_.window().close(); }
    sf::Vector2u windowSize() { return window_.window().getSize(); }
    bool hasFocus() { return window_.window().hasFocus(); }
    static bool keyHeld(Key key) {
        // The Key's value is the index into sfmlKeys, so both must keep the same order.
        return sf::Keyboard::isKeyPressed(sfmlKeys[static_cast<std::size_t>(key)]);
    }
    static bool buttonHeld(Button button) {
        return sf::Mouse::isButtonPressed(button == Button::Left ? sf::Mouse::Button::Left
                                                                 : sf::Mouse::Button::Right);
    }
    sf::Vector2i mousePosition() { return sf::Mouse::getPosition(window_.window()); }
    static void sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
    void toggleFullScreen() { window_.toggleFullScreen(); }

private:
    // Not owned: it must outlive this host.
    ProgramWindow& window_;
};

}  // namespace tessolin
