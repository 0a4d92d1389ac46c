// The floor of the frame-cost comparison: one window that clears and
// presents at 15 frames per second and does nothing else. It drains its
// events, as every window must, and ends when the window is closed.
//
//   bare_window                  a 650 x 550 window
//   bare_window WIDTH HEIGHT     a window of that size
//   bare_window full             full screen, as the program's F11 makes it
//
// It clears to the grid's air colour, so that an outside observer can tell
// its first presented frame from the window's unpainted background in the
// same way as the program's.

#include "bench/bench_window.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

int main(int argc, char** argv) {
    int exitStatus = 0;
    const auto programWindow =
        tessolin::bench::benchWindow(argc, argv, "bare_window", "bare window", exitStatus);
    if (!programWindow) return exitStatus;
    sf::RenderWindow& window = programWindow->window();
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
