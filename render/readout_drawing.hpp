#pragma once

// The cell inspector's readout on SFML.

#include <SFML/Graphics/RenderTarget.hpp>

#include <string>

namespace tessolin {

// Draws the readout's lines at its place in the picture, in the font read
// from "ARIAL.TTF" in the working directory. The font is kept while its file
// stays the same and read again when the file changes; while there is no
// font, nothing is drawn and nothing is said.
void drawReadout(sf::RenderTarget& target, const std::string& readout);

}  // namespace tessolin
