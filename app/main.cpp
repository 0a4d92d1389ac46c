// Tessolin: paint sand, rock and water into a 50 x 50 grid and watch heat
// flow, grains fall, liquids spread, gases rise and materials change phase.
//
// Controls
//   Escape                  quit at once
//   Window close button     quit after the current frame
//   Space                   pause or resume (then blocks for half a second)
//   F                       one step while paused (then blocks for half a second)
//   1 / 2                   material colours / temperature map
//   F11                     full screen on or off
//   Mouse wheel             brush size, 1 to 50
//   Any mouse button press  select the palette item under the pointer
//   Left button             paint the selected item ("none" when nothing is selected)
//   Left Shift + left       ... with strength 5 (heat and cool tools)
//   Left Control + left     ... with strength 0.5 (Shift wins when both are held)
//   Right button            erase
//
// A key or button acts in every frame while it is held, and once for a press
// that ends before the frame looks (a quick tap or click). The keys and
// buttons act only while the window has the keyboard focus; the wheel, a
// press on the palette and the close button count either way.
//
// The window shows one 650 x 550 picture at the largest scale that fits it,
// centred between black margins. It opens at 650 x 550 times the desktop's
// scale, within the screen's usable area, and draws nothing while minimised.
//
// The font "ARIAL.TTF" and the icons "heat_element.png", "cool_element.png"
// and "none_element.png" are read from the working directory.

#include "app/frame_input.hpp"
#include "app/picture.hpp"
#include "app/platform.hpp"
#include "app/program_palette.hpp"
#include "app/program_window.hpp"
#include "app/sfml_host.hpp"
#include "app/status_overlay.hpp"
#include "render/cell_readout.hpp"
#include "render/grid_renderer.hpp"
#include "render/icons.hpp"
#include "render/palette.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <iostream>
#include <optional>

namespace {

constexpr unsigned frameRateLimit = 15;
const sf::Time frameTime = sf::microseconds(1'000'000 / frameRateLimit);
const sf::Color background{0, 0, 0, 255};

}  // namespace

int main() {
    using namespace tessolin;

    // We report the failures that matter ourselves; SFML's own diagnostics
    // would only repeat them, or fill the console every frame when the
    // inspector's font is missing.
    sf::err().rdbuf(nullptr);

    if (const auto problem = displayProblem()) {
        std::cerr << "Tessolin: " << *problem << std::endl;
        return 1;
    }

    // 650 x 550 at the desktop's scale, centred in the usable area of the screen.
    const DesktopMetrics desktop = desktopMetrics();
    const PixelSize size = initialWindowSize({pictureSize.x, pictureSize.y}, desktop);
    ProgramWindow programWindow({size.width, size.height}, centredCorner(size, desktop), "Tessolin",
                                applicationIcon(windowIconSize), frameRateLimit);
    if (!programWindow.isOpen()) {
        std::cerr << "Tessolin: " << programWindow.problem() << std::endl;
        return 1;
    }

    World world;
    ElementPalette palette = programPalette();
    std::optional<StatusOverlay> overlay;
    try {
        overlay.emplace(fontFile);
    } catch (const FontLoadError&) {
        std::cerr << "Tessolin: cannot load the font \"" << fontFile << "\" from the working directory "
                  << workingDirectory() << std::endl;
        return 1;
    }
    InteractionState state;

    sf::RenderWindow& window = programWindow.window();
    SfmlHost host(programWindow);
    const ConsoleClearer console;
    sf::Clock frameClock;
    while (true) {
        frameClock.restart();
        overlay->countFrame();
        if (runFrameInput(host, state, world, palette) == FrameOutcome::Quit) break;

        console.clear();
        // A minimised window is not seen: nothing is drawn or presented.
        if (!programWindow.minimised()) {
            const PictureFit fit = fitPicture(window.getSize());
            window.setView(pictureView(fit, window.getSize()));
            // Before the clear: where the grid is a texture (SFML 3), its upload ends in a GL
            // flush, which after the clear costs a whole pass.
            prepareGrid(world, state.temperatureView);
            window.clear(background);
            const sf::Vector2i mouse = fit.toUnits(sf::Mouse::getPosition(window));
            overlay->update(state.pauseMessage, palette.selectedName(), state.displayMode);

            world.draw(window, state.temperatureView);
            overlay->drawBrushOutline(window, world, state.brushSize, mouse.x, mouse.y);
            world.drawInspector(window, mouse.x, mouse.y);
            palette.draw(window);
            overlay->draw(window);
            window.display();
        } else {
            // display() applies the frame-rate limit; without it the frame
            // waits out the rest of its time here.
            sf::sleep(frameTime - frameClock.getElapsedTime());
        }

        if (!window.isOpen()) break;
    }
    return 0;
}
