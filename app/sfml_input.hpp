#pragma once

// The desktop's event source: SFML's window events turned into the frame's
// own input events, positions mapped to picture units.

#include "app/frame_input.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Window.hpp>

#include <optional>
#include <vector>

namespace tessolin {

// The frame's key for a key of the keyboard, or nothing for a key that the
// frame ignores. `code` is what the layout makes of the key, as SFML names
// it, and `place` where it lies. A key acts by what the layout makes of it
// (Dvorak's F is the key printed F), except where the layout gives it
// nothing that SFML names, as Russian and Greek do their letters: then by
// its place (the key where a US keyboard has F is F). The numpad's 1 and 2
// act by their place whatever NumLock makes of them.
std::optional<Key> keyFor(sf::Keyboard::Key code, sfc::KeyPlace place);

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
    // that was resized under it. `platformKeys`, where the platform reads
    // the window's keys itself (PlatformWindow::keyEvents), are its key and
    // focus events, added first; SFML's own are then left out. How they
    // fall among SFML's events of the same drain is not known: a Shift
    // pressed within the frame of a click counts for the click.
    void drain(sf::Window& window, InputAccumulator& input,
               const std::optional<std::vector<sfc::Event>>& platformKeys = std::nullopt);

private:
    void add(const sfc::Event& event, const PictureFit& fit, InputAccumulator& input);

    std::optional<Point> pointer_;  // in window pixels, while it is over the window
};

}  // namespace tessolin
