// Tessolin: paint sand, rock and water into a 50 x 50 grid and watch heat
// flow, grains fall, liquids spread, gases rise and materials change phase.
//
// Controls
//   Escape                  quit at once
//   Window close button     quit after the current frame
//   Space                   pause or resume (then blocks for half a second)
//   F                       one step while paused (then blocks for half a second)
//   1 / 2                   material colours / temperature map (top row or numpad)
//   F11                     full screen on or off
//   Mouse wheel             brush size, 1 to 50
//   Any mouse button press  select the palette item under the pointer
//   Left button             paint the selected item ("none" when nothing is selected)
//   Left Shift + left       ... with strength 5 (heat and cool tools)
//   Left Control + left     ... with strength 0.5 (Shift wins when both are held)
//   Right button            erase
//
// F, Space, 1 and 2 are the keys that the layout gives those symbols, and
// where it gives a key no Latin one (Russian, Greek), the key at the place
// of a US keyboard's (app/sfml_input.hpp, keyFor).
//
// A key or button acts in every frame while it is held, and once for a press
// that ends within a frame (a quick tap or click). Keys and buttons are read
// from the window's events alone, so what is typed or held in another
// program's window never reaches Tessolin.
//
// The window shows one 650 x 550 picture at the largest scale that fits it,
// centred between black margins. It opens at 650 x 550 times the desktop's
// scale, within the screen's usable area, and draws nothing while minimised.
//
// The font "ARIAL.TTF" and the icons "heat_element.png", "cool_element.png"
// and "none_element.png" are read from the working directory.

#include "app/frame.hpp"
#include "app/frame_drawing.hpp"
#include "app/frame_input.hpp"
#include "app/picture.hpp"
#include "app/platform.hpp"
#include "app/program_palette.hpp"
#include "app/program_window.hpp"
#include "app/sfml_input.hpp"
#include "app/status_overlay.hpp"
#include "app/status_text.hpp"
#include "render/cell_readout.hpp"
#include "render/icons.hpp"
#include "render/palette.hpp"
#include "render/palette_images.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace {

constexpr unsigned frameRateLimit = 15;
const sf::Time frameTime = sf::microseconds(1'000'000 / frameRateLimit);

std::chrono::microseconds now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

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
    const PixelSize size = initialWindowSize({pictureWidth, pictureHeight}, desktop);
    ProgramWindow programWindow({size.width, size.height}, centredCorner(size, desktop), "Tessolin",
                                applicationIcon(windowIconSize), frameRateLimit);
    if (!programWindow.isOpen()) {
        std::cerr << "Tessolin: " << programWindow.problem() << std::endl;
        return 1;
    }

    World world;
    PaletteImages images;
    ElementPalette palette = programPalette(images.loader());
    std::optional<StatusOverlay> overlay;
    try {
        overlay.emplace(fontFile);
    } catch (const FontLoadError&) {
        std::cerr << "Tessolin: cannot load the font \"" << fontFile << "\" from the working directory "
                  << workingDirectory() << std::endl;
        return 1;
    }
    InteractionState state;
    FrameRate rate(now());

    sf::RenderWindow& window = programWindow.window();
    SfmlInput events;
    InputAccumulator accumulator;
    events.windowOpened(window, accumulator);
    const ConsoleClearer console;
    sf::Clock frameClock;
    while (true) {
        frameClock.restart();
        rate.countFrame(now());
        events.drain(window, accumulator, programWindow.keyEvents());
        const FrameInput input = accumulator.take();
        const FrameActions actions = runFrame(input, state, world, palette);
        if (actions.quit) break;
        if (actions.closeWindow) window.close();
        if (actions.block.count() > 0) std::this_thread::sleep_for(actions.block);
        if (actions.toggleFullScreen && window.isOpen()) {
            programWindow.toggleFullScreen();
            events.windowOpened(window, accumulator);
        }

        console.clear();
        // A minimised window is not seen: nothing is drawn or presented.
        if (window.isOpen() && !programWindow.minimised()) {
            const Size windowSize{window.getSize().x, window.getSize().y};
            window.setView(pictureView(fitPicture(windowSize), windowSize));
            drawScene(window, describeFrame(world, state, palette, input.pointer, rate.fps()),
                      *overlay, images);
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
