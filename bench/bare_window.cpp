// The floor of the frame-cost comparison: one window that clears and
// presents at 15 frames per second and does nothing else. It drains its
// events, as every window must, and ends when the window is closed.
//
//   bare_window                  a 650 x 550 window
//   bare_window WIDTH HEIGHT     a window of that size
//   bare_window full             full screen at the desktop's resolution,
//                                as the program's F11 makes it
//
// It clears to the grid's air colour, so that an outside observer can tell
// its first presented frame from the window's unpainted background in the
// same way as the program's.

#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    sf::RenderWindow window;
    const std::string title = "bare window";
    if (argc == 2 && std::string(argv[1]) == "full") {
        tessolin::sfc::createFullScreenWindow(window, title);
    } else if (argc == 1 || argc == 3) {
        const unsigned long width = argc == 3 ? std::strtoul(argv[1], nullptr, 10) : 650;
        const unsigned long height = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 550;
        if (width == 0 || height == 0 || width > 16384 || height > 16384) {
            std::cerr << "bare_window: the size must be two whole numbers from 1 to 16384\n";
            return 2;
        }
        tessolin::sfc::createWindow(window, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), title);
    } else {
        std::cerr << "usage: bare_window [WIDTH HEIGHT | full]\n";
        return 2;
    }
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
