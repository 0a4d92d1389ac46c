#pragma once

#include <SFML/Graphics/Image.hpp>

namespace tessolin {

// Pictures drawn in code. Each shape is a test of "is this point inside"; a
// pixel's coverage is the share of its 4 x 4 sample points inside, which
// smooths the edges. The committed PNG files in assets/icons are made from
// these by the make_icons tool (scripts/make-icons).

// The palette's tool icons, 128 x 128: a flame, a snowflake, and an eraser
// wiping a line. The palette shows them in 32-unit squares, so they stay
// sharp when the picture is shown up to 4 times its size.
inline constexpr unsigned toolIconSize = 128;
sf::Image heatIcon();
sf::Image coolIcon();
sf::Image noneIcon();

// The application's icon, size x size: cells of the grid as the program
// draws them, a sand heap with a falling grain beside a pool of water on a
// rock floor.
sf::Image applicationIcon(unsigned size);

// The sizes of the application icon that the desktop and the Windows
// program carry, and the one the window shows.
inline constexpr unsigned applicationIconSizes[] = {16, 32, 48, 64, 128, 256};
inline constexpr unsigned windowIconSize = 64;

}  // namespace tessolin
