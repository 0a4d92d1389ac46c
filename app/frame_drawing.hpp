#pragma once

// Drawing a frame's scene on SFML.

#include "app/frame.hpp"
#include "app/picture.hpp"
#include "app/status_overlay.hpp"
#include "render/palette_images.hpp"

#include <SFML/Graphics.hpp>

namespace tessolin {

// The view that draws picture units into the fit's box of a window of this size.
sf::View pictureView(const PictureFit& fit, Size windowSize);

// Clears the target to black and draws the scene in its current view, the
// picture's: the grid, the brush outline, the readout, the palette and the
// status text, in that order.
void drawScene(sf::RenderTarget& target, const FrameScene& scene, StatusOverlay& overlay,
               const PaletteImages& images);

}  // namespace tessolin
