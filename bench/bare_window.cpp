// The floor of the frame-cost comparison: one 650 x 550 window that clears
// and presents at 15 frames per second and does nothing else. It drains its
// events, as every window must, and ends when the window is closed.
//
// It clears to the grid's air colour, so that an outside observer can tell
// its first presented frame from the window's unpainted background in the
// same way as the program's.

#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

int main() {
    sf::RenderWindow window;
    tessolin::sfc::createWindow(window, 650, 550, "bare window");
    if (!window.isOpen()) return 1;
    window.setFramerateLimit(15);
    const sf::Color background{25, 25, 25, 255};
    while (window.isOpen()) {
        while (const auto event = tessolin::sfc::pollEvent(window)) {
            if (event->kind == tessolin::sfc::Event::Kind::Closed) window.close();
        }
        window.clear(background);
        window.display();
    }
    return 0;
}
