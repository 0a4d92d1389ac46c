#pragma once

// Opens the window of a frame-cost program from its command line:
//
//   NAME                  a 650 x 550 window
//   NAME WIDTH HEIGHT     a window of that size
//   NAME full             full screen at the desktop's resolution, as the
//                         program's F11 makes it
//
// with a frame-rate limit of 15, as the program's. Returns 0 once the window
// is open, 2 after a usage message, 1 where no window could be made.

#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

namespace tessolin::bench {

inline int openBenchWindow(sf::RenderWindow& window, int argc, char** argv, const std::string& name,
                           const std::string& title) {
    if (argc == 2 && std::string(argv[1]) == "full") {
        sfc::createFullScreenWindow(window, title);
    } else if (argc == 1 || argc == 3) {
        const unsigned long width = argc == 3 ? std::strtoul(argv[1], nullptr, 10) : 650;
        const unsigned long height = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 550;
        if (width == 0 || height == 0 || width > 16384 || height > 16384) {
            std::cerr << name << ": the size must be two whole numbers from 1 to 16384\n";
            return 2;
        }
        sfc::createWindow(window, static_cast<unsigned>(width), static_cast<unsigned>(height), title);
    } else {
        std::cerr << "usage: " << name << " [WIDTH HEIGHT | full]\n";
        return 2;
    }
    if (!window.isOpen()) return 1;
    window.setFramerateLimit(15);
    return 0;
}

}  // namespace tessolin::bench
