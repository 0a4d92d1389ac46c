#pragma once

// The page's binding table: which keys and buttons of the browser's events
// are the frame's. A key that the layout gives a Latin letter acts by that
// letter (KeyboardEvent.key), so that F is where the F is printed (Dvorak);
// every other key acts by its place (KeyboardEvent.code): a letter key that
// the layout gives no Latin letter (Russian, Greek), Space, 1 and 2 of the
// top row and of the numpad, F11 and the left modifiers. The desktop
// program binds its keys the same way.

#include "app/frame_input.hpp"

#include <optional>
#include <string_view>

namespace tessolin {

// The frame's key for a KeyboardEvent's code and key (an empty key for the
// page's own controls, which name a place). Escape is none: a tab closes the
// page, and the page has nothing to quit.
std::optional<Key> keyForDom(std::string_view code, std::string_view key);

// The frame's button for a MouseEvent.button: 0 the left, 2 the right,
// any other the Other button, which selects on the palette and paints nothing.
Button buttonForDom(int button);

}  // namespace tessolin
