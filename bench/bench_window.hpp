#pragma once

// The window of a frame-cost program, opened as the program opens its own
// (ProgramWindow), from its command line:
//
//   NAME                  a 650 x 550 window
//   NAME WIDTH HEIGHT     a window of that size
//   NAME full             full screen, switched to as the program's F11 does
//
// centred on its monitor, with a frame-rate limit of 15, as the program's.
// Returns the window once it is open; otherwise none, with `status` 2 after
// a usage message and 1 where no window could be made.

#include "app/platform.hpp"
#include "app/program_window.hpp"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace tessolin::bench {

inline std::unique_ptr<ProgramWindow> benchWindow(int argc, char** argv, const std::string& name,
                                                  const std::string& title, int& status) {
    const bool fullScreen = argc == 2 && std::string(argv[1]) == "full";
    PixelSize size{650, 550};
    if (argc == 3) {
        const unsigned long width = std::strtoul(argv[1], nullptr, 10);
        const unsigned long height = std::strtoul(argv[2], nullptr, 10);
        if (width == 0 || height == 0 || width > 16384 || height > 16384) {
            std::cerr << name << ": the size must be two whole numbers from 1 to 16384\n";
            status = 2;
            return nullptr;
        }
        size = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
    } else if (argc != 1 && !fullScreen) {
        std::cerr << "usage: " << name << " [WIDTH HEIGHT | full]\n";
        status = 2;
        return nullptr;
    }
    status = 1;
    if (const auto problem = displayProblem()) {
        std::cerr << name << ": " << *problem << "\n";
        return nullptr;
    }
    auto window = std::make_unique<ProgramWindow>(size, centredCorner(size, desktopMetrics()), title,
                                                  sf::Image(), 15);
    if (!window->isOpen()) {
        std::cerr << name << ": " << window->problem() << "\n";
        return nullptr;
    }
    if (fullScreen) window->toggleFullScreen();
    status = 0;
    return window;
}

}  // namespace tessolin::bench
