#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

#include <string>

namespace tessolin {

// Opens `window` as a window of this size whose top-left corner is at
// `corner`: from the moment it is first shown where the window manager
// leaves that to the program (no window manager, or weston's for Xwayland,
// which keeps a window where it was first shown and ignores later moves),
// and moved there at once where the window manager places a new window
// itself and moves it when asked (openbox, mutter). Every windowed
// create() of the program's window goes through here; SFML itself would
// first show it at a place of its own on X11.
void openWindow(sf::RenderWindow& window, unsigned width, unsigned height,
                const std::string& title, sf::Vector2i corner);

}  // namespace tessolin
