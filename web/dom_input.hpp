#pragma once

// The page's binding table: which keys and buttons of the browser's events
// are the frame's. Keys go by KeyboardEvent.code, the key's place on the
// keyboard whatever its layout prints on it, as the desktop goes by the
// key's place too.

#include "app/frame_input.hpp"

#include <optional>
#include <string_view>

namespace tessolin {

// The frame's key at a KeyboardEvent.code. Escape is none: a tab closes
// the page, and the page has nothing to quit.
std::optional<Key> keyForCode(std::string_view code);

// The frame's button for a MouseEvent.button: 0 the left, 2 the right,
// any other the Other button, which selects on the palette and paints nothing.
Button buttonForDom(int button);

}  // namespace tessolin
