#pragma once

// The desktop's event source: SFML's window events turned into the frame's
// own input events, positions mapped to picture units.

#include "app/frame_input.hpp"

#include <SFML/Window.hpp>

#include <optional>

namespace tessolin {

// The frame's key for an SFML key, or nothing for a key the frame ignores.
std::optional<Key> keyFor(sf::Keyboard::Key code);

// Left and Right paint and erase; every other button only selects.
Button buttonFor(sf::Mouse::Button button);

class SfmlInput {
public:
    // Starts over with a newly opened window, the first one or one that
    // replaces another: nothing counts as held, since the releases of what
    // went down over the old window may never come; and the pointer is asked
    // for once, since a window learns of it only when it moves: off the
    // picture unless it lies over the new window.
    void windowOpened(const sf::Window& window, InputAccumulator& input);

    // Adds every event that the window has queued to `input`, positions
    // mapped to picture units by the fit of the window's size; a resize
    // among them refits the ones after it, and the pointer is mapped again
    // by the fit at the end, so that it stays on the same pixel of a window
    // that was resized under it.
    void drain(sf::Window& window, InputAccumulator& input);

private:
    std::optional<Point> pointer_;  // in window pixels, while it is over the window
};

}  // namespace tessolin
