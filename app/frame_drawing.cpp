/*
 * Fits the fixed-size picture into a window through an SFML view, then draws a scene in whatever
 * view the target already has, so the caller sets the view first.
 */
#include "app/frame_drawing.hpp"

#include "render/grid_renderer.hpp"
#include "render/readout_drawing.hpp"
#include "render/sfml_compat.hpp"

namespace tessolin {

namespace {

const sf::Color background{0, 0, 0, 255};

}  // namespace

sf::View pictureView(const PictureFit& fit, Size windowSize) {
    sf::View view(sfc::floatRect(0.0f, 0.0f, static_cast<float>(pictureWidth),
                                 static_cast<float>(pictureHeight)));
    // A zero side would make the divisions below 0/0, so the view keeps its default viewport, the
    // whole target.
    if (windowSize.width == 0 || windowSize.height == 0) return view;
    const auto w = static_cast<float>(windowSize.width);
    const auto h = static_cast<float>(windowSize.height);
    // SFML takes the viewport as fractions of the target: a 1300 x 600 window gives a 709-wide box
    // at left 295, so left becomes 295 / 1300, about 0.227.
    view.setViewport(sfc::floatRect(static_cast<float>(fit.left) / w, static_cast<float>(fit.top) / h,
                                    static_cast<float>(fit.width) / w,
                                    static_cast<float>(fit.height) / h));
    return view;
}

void drawScene(sf::RenderTarget& target, const FrameScene& scene, StatusOverlay& overlay,
               const PaletteImages& images) {
    target.clear(background);
    drawGrid(target, scene.cells, scene.grid);
    if (scene.brushOutline) overlay.drawBrushOutline(target, *scene.brushOutline);
    if (scene.readout) drawReadout(target, *scene.readout);
    images.draw(target, scene.palette, scene.paletteRing);
    overlay.draw(target, scene.status);
}

}  // namespace tessolin
