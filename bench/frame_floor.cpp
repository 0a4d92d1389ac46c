// The cheapest frame the frame-cost comparison knows of, drawn the way the
// program draws it but with nothing else to do: the 50 x 50 grid as one
// texture drawn by GridTexture, with about a tenth of its cells changing in
// every frame, the palette column, one line of text and the brush outline,
// in a 650 x 550 window at 15 frames per second. There is no simulation, no
// inspector and no per-cell lookup of names. It ends when the window is
// closed.
//
// It reads the font and the icons from its working directory, the program's
// run folder. Its first frame shows air in every cell, the colour an outside
// observer waits for.

#include "bench/program_palette.hpp"
#include "render/cell_readout.hpp"
#include "render/colours.hpp"
#include "render/grid_texture.hpp"
#include "render/sfml_compat.hpp"

#include <SFML/Graphics.hpp>

#include <array>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t gridSide = 50;
constexpr std::size_t changedPerFrame = gridSide * gridSide / 10;
const tessolin::GridGeometry geometry{gridSide, gridSide, 10, 1};

// The colours cells change to: the material table.
const std::array<const char*, 9> elements{"air",   "sand", "rock",         "water", "ice",
                                          "steam", "lava", "molten glass", "glass"};

}  // namespace

int main() {
    sf::RenderWindow window;
    tessolin::sfc::createWindow(window, 650, 550, "frame floor");
    if (!window.isOpen()) return 1;
    window.setFramerateLimit(15);

    using tessolin::materialColour;
    std::vector<sf::Color> materials;
    for (const char* element : elements) materials.push_back(*materialColour(element));
    std::vector<sf::Color> cells(std::size_t{gridSide} * gridSide, materials[0]);
    tessolin::GridTexture grid;

    const tessolin::ElementPalette palette = tessolin::bench::programPalette();

    sf::Font font;
    const bool haveFont = tessolin::sfc::openFont(font, tessolin::fontFile);
    sf::Text text = tessolin::sfc::makeText(font, "", 15);
    text.setPosition({470.0f, 5.0f});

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
        window.clear(sf::Color::Black);
        if (!grid.draw(window, cells, geometry)) {
            std::cerr << "frame floor: the grid texture cannot be drawn here (no shaders?)"
                      << std::endl;
            return 1;
        }
        window.draw(outline);
        palette.draw(window);
        if (haveFont) {
            text.setString("frame " + std::to_string(frame++));
            window.draw(text);
        }
        window.display();
        for (std::size_t i = 0; i < changedPerFrame; ++i) {
            cells[anyCell(random)] = materials[anyMaterial(random)];
        }
    }
    return 0;
}
