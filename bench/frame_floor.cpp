// The cheapest frame the frame-cost comparison knows of: the program's
// picture drawn the way the program draws it, with nothing else to do. The
// 50 x 50 grid, with about a tenth of its cells changing in every frame, is
// drawn the way World::draw prefers (preferredGridPath): the flat rectangles
// in one draw, or one texture drawn by GridTexture, uploaded before the
// window's clear;
// then the brush outline, the readout's three lines, the palette column and
// the status text's three lines, in a 650 x 550 window at 15 frames per
// second. There is no simulation, no input polling and no per-cell lookup of
// names. It ends when the window is closed.
//
// It reads the font and the icons from its working directory, the program's
// run folder. Its first frame shows air in every cell, the colour an outside
// observer waits for.

#include "app/program_palette.hpp"
#include "app/status_overlay.hpp"
#include "render/cell_readout.hpp"
#include "render/colours.hpp"
#include "render/grid_renderer.hpp"
#include "render/grid_texture.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

int main() {
    sf::RenderWindow window;
    tessolin::sfc::createWindow(window, 650, 550, "frame floor");
    if (!window.isOpen()) return 1;
    window.setFramerateLimit(15);

    // A new world, for its grid geometry and its element names only.
    const tessolin::World world;
    const tessolin::GridGeometry geometry{world.width, world.height, world.cellSize,
                                          world.cellGap};
    // The colours cells change to: every element's material colour.
    using tessolin::materialColour;
    std::vector<sf::Color> materials;
    for (const std::string& element : world.elementNames) {
        materials.push_back(*materialColour(element));
    }
    std::vector<sf::Color> cells(
        static_cast<std::size_t>(world.width) * static_cast<std::size_t>(world.height),
        *materialColour("air"));
    const std::size_t changedPerFrame = cells.size() / 10;
    tessolin::GridTexture grid;

    tessolin::ElementPalette palette = tessolin::programPalette();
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

    std::minstd_rand random(1);
    std::uniform_int_distribution<std::size_t> anyCell(0, cells.size() - 1);
    std::uniform_int_distribution<std::size_t> anyMaterial(0, materials.size() - 1);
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
        window.clear(sf::Color::Black);
        if (texture) {
            grid.draw(window);
        } else {
            tessolin::drawCellRectangles(window, cells, geometry);
        }
        window.draw(outline);
        if (haveFont) {
            readout.setString("sand\nTemp: " + std::to_string(frame % 1000) + ".00\nState: powder");
            window.draw(readout);
        }
        palette.draw(window);
        if (haveFont) {
            status.setString("selected element: sand\ndisplay mode: standard\nFPS: " +
                             std::to_string(frame++ % 16));
            window.draw(status);
        }
        window.display();
        for (std::size_t i = 0; i < changedPerFrame; ++i) {
            cells[anyCell(random)] = materials[anyMaterial(random)];
        }
    }
    return 0;
}
