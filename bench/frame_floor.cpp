// The cheapest frame the frame-cost comparison knows of: the program's
// picture drawn by the program's own functions (describeFrame, drawScene),
// with nothing else to do. The world is the benchmarks' painted scene as it
// lies after 300 steps (a rock floor, a sand heap, water spread out; about
// 110 runs of one colour in its rows, as the program's painted grid holds
// while it is sampled), worked out before the first frame and never stepped;
// the pointer rests over the grid's middle with a brush of 5, so the brush
// outline and the readout are drawn, and water is selected, the last
// material the comparison paints. Each frame is drawn through the view the
// program sets for the window's size, at 15 frames per second, with the
// frame count as the rate shown, so the status text changes as the
// program's does. There is no simulation and no input. It ends when the
// window is closed.
//
//   frame_floor                  a 650 x 550 window
//   frame_floor WIDTH HEIGHT     a window of that size
//   frame_floor full             full screen at the desktop's resolution
//
// It reads the font and the icons from its working directory, the program's
// run folder. The scene's top-left and top-middle cells are air, the colour
// an outside observer waits for.

#include "app/frame.hpp"
#include "app/frame_drawing.hpp"
#include "app/picture.hpp"
#include "app/program_palette.hpp"
#include "app/status_overlay.hpp"
#include "bench/bench_window.hpp"
#include "bench/scenes.hpp"
#include "render/cell_readout.hpp"
#include "render/palette_images.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <iostream>
#include <optional>

namespace {

constexpr int settleSteps = 300;

}  // namespace

int main(int argc, char** argv) {
    int exitStatus = 0;
    const auto programWindow =
        tessolin::bench::benchWindow(argc, argv, "frame_floor", "frame floor", exitStatus);
    if (!programWindow) return exitStatus;
    sf::RenderWindow& window = programWindow->window();

    tessolin::World scene = tessolin::bench::paintedScene();
    for (int step = 0; step < settleSteps; ++step) scene.update();
    tessolin::PaletteImages images;
    tessolin::ElementPalette palette = tessolin::programPalette(images.loader());
    palette.selected = 2;  // water
    std::optional<tessolin::StatusOverlay> overlay;
    try {
        overlay.emplace(tessolin::fontFile);
    } catch (const tessolin::FontLoadError& error) {
        std::cerr << "frame_floor: " << error.what() << std::endl;
        return 1;
    }
    tessolin::InteractionState state;
    state.brushSize = 5;
    const tessolin::Point pointer{275, 275};  // over the grid's middle, as the comparison's

    std::uint64_t frame = 0;
    while (window.isOpen()) {
        while (const auto event = tessolin::sfc::pollEvent(window)) {
            if (event->kind == tessolin::sfc::Event::Kind::Closed) window.close();
        }
        const tessolin::Size size{window.getSize().x, window.getSize().y};
        window.setView(tessolin::pictureView(tessolin::fitPicture(size), size));
        tessolin::drawScene(window,
                            tessolin::describeFrame(scene, state, palette, pointer,
                                                    static_cast<float>(frame++ % 16)),
                            *overlay, images);
        window.display();
    }
    return 0;
}
