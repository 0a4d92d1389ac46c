// The cheapest frame the frame-cost comparison knows of: the program's
// picture drawn the way the program draws it, with nothing else to do. The
// 50 x 50 grid holds the painted scene of the benchmarks as it lies after 300
// steps (a rock floor, a sand heap, water spread out; about 110 runs of one
// colour in its rows, as the program's painted grid holds while it is
// sampled), and is drawn in every frame the way World::draw prefers
// (preferredGridPath): the flat rectangles in one draw, or one texture drawn
// by GridTexture, uploaded before the window's clear;
// then the brush outline, the readout's three lines, the palette column and
// the status text's three lines, at 15 frames per second, through the view
// the program sets for the window's size, texts rasterised at the shown size
// as the program's are. There is no simulation, no input polling and no
// per-cell lookup of names. It ends when the window is closed.
//
//   frame_floor                  a 650 x 550 window
//   frame_floor WIDTH HEIGHT     a window of that size
//   frame_floor full             full screen at the desktop's resolution
//
// It reads the font and the icons from its working directory, the program's
// run folder. The scene's top-left and bottom-right cells are air, the colour
// an outside observer waits for.

#include "app/picture.hpp"
#include "app/program_palette.hpp"
#include "app/frame_drawing.hpp"
#include "app/status_text.hpp"
#include "bench/bench_window.hpp"
#include "bench/scenes.hpp"
#include "render/cell_readout.hpp"
#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/grid_texture.hpp"
#include "render/palette_images.hpp"
#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <iostream>
#include <vector>

namespace {

constexpr int settleSteps = 300;

}  // namespace

int main(int argc, char** argv) {
    int exitStatus = 0;
    const auto programWindow =
        tessolin::bench::benchWindow(argc, argv, "frame_floor", "frame floor", exitStatus);
    if (!programWindow) return exitStatus;
    sf::RenderWindow& window = programWindow->window();

    // The scene's cell colours, row by row, worked out once.
    tessolin::World scene = tessolin::bench::paintedScene();
    for (int step = 0; step < settleSteps; ++step) scene.update();
    const tessolin::GridGeometry geometry{scene.width, scene.height, scene.cellSize,
                                          scene.cellGap};
    std::vector<tessolin::Rgba> cells(static_cast<std::size_t>(scene.width) *
                                 static_cast<std::size_t>(scene.height));
    for (std::int32_t x = 0; x < scene.width; ++x) {
        for (std::int32_t y = 0; y < scene.height; ++y) {
            const tessolin::Cell& cell =
                scene.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            cells[geometry.index(x, y)] =
                tessolin::materialColour(cell.type).value_or(tessolin::unknownColour);
        }
    }
    tessolin::GridTexture grid;

    tessolin::PaletteImages images;
    tessolin::ElementPalette palette = tessolin::programPalette(images.loader());
    palette.selected = 2;  // water, the last material the frame-cost comparison paints

    // The program's two texts, at its places and size, rebuilt every frame
    // as it rebuilds them.
    sf::Font font;
    const bool haveFont = tessolin::sfc::openFont(font, tessolin::fontFile);
    sf::Text status = tessolin::sfc::makeText(font, "", tessolin::statusCharacterSize);
    status.setPosition({tessolin::statusX, tessolin::statusY});
    sf::Text readout = tessolin::sfc::makeText(font, "", tessolin::readoutCharacterSize);
    readout.setPosition({tessolin::readoutX, tessolin::readoutY});

    sf::RectangleShape outline({54.0f, 54.0f});
    outline.setPosition({220.0f, 220.0f});
    outline.setFillColor(sf::Color::Transparent);
    outline.setOutlineColor(sf::Color::Red);
    outline.setOutlineThickness(2.0f);

    std::uint64_t frame = 0;
    while (window.isOpen()) {
        while (const auto event = tessolin::sfc::pollEvent(window)) {
            if (event->kind == tessolin::sfc::Event::Kind::Closed) window.close();
        }
        const bool texture = tessolin::preferredGridPath == tessolin::GridPath::Texture;
        // Before the clear: the upload ends in a GL flush, which after it costs a whole pass.
        if (texture && !grid.upload(cells, geometry)) {
            std::cerr << "frame floor: the grid texture cannot be drawn here (no shaders?)"
                      << std::endl;
            return 1;
        }
        const tessolin::Size size{window.getSize().x, window.getSize().y};
        window.setView(tessolin::pictureView(tessolin::fitPicture(size), size));
        window.clear(sf::Color::Black);
        if (texture) {
            grid.draw(window);
        } else {
            tessolin::drawCellRectangles(window, cells, geometry);
        }
        window.draw(outline);
        if (haveFont) {
            readout.setString("sand\nTemp: " + std::to_string(frame % 1000) + ".00\nState: powder");
            tessolin::drawScaledText(window, readout);
        }
        images.draw(window, palette.squares(tessolin::pictureSize), palette.ring(tessolin::pictureSize));
        if (haveFont) {
            status.setString("selected element: sand\ndisplay mode: standard\nFPS: " +
                             std::to_string(frame++ % 16));
            tessolin::drawScaledText(window, status);
        }
        window.display();
    }
    return 0;
}
