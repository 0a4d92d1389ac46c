#pragma once

// The decisions of one frame, from the window's events to the step: events,
// keys, painting and the simulation step. They run against a Host that
// supplies events, the window's focus, key and button states, the mouse
// position, the window size and a blocking sleep, so tests can drive them with
// scripted input while the program drives them from SFML.
//
// A Host provides:
//   std::optional<sfc::Event> pollEvent();
//   void close();                       // close the window
//   void resizeView(std::uint32_t w, std::uint32_t h);
//   sf::Vector2u windowSize();
//   bool hasFocus();                    // whether this window has the keyboard focus
//   bool keyHeld(Key);
//   bool buttonHeld(Button);
//   sf::Vector2i mousePosition();       // relative to the window
//   void sleep(std::chrono::milliseconds);

#include "render/palette.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace tessolin {

enum class Key { Escape, Space, F, Num1, Num2, LShift, LControl };
enum class Button { Left, Right };

inline constexpr std::int32_t minBrushSize = 1;
inline constexpr std::int32_t maxBrushSize = 50;
inline constexpr std::chrono::milliseconds toggleBlock{500};
inline constexpr float normalStrength = 1.0f;
inline constexpr float strongStrength = 5.0f;  // left Shift
inline constexpr float weakStrength = 0.5f;    // left Control

// The interaction state that the frame loop owns for the whole run.
struct InteractionState {
    bool paused = false;
    std::string pauseMessage;  // "paused\n" while paused
    std::string displayMode = "standard";
    bool temperatureView = false;
    std::int32_t brushSize = 5;
};

enum class FrameOutcome { Continue, Quit };

// The keys and buttons held in this frame: quit, pause, step, the view and
// the brush. Returns Quit when Escape is held: nothing after it runs.
template <typename Host>
FrameOutcome actOnHeldInput(Host& host, InteractionState& state, World& world,
                            ElementPalette& palette) {
    if (host.keyHeld(Key::Escape)) return FrameOutcome::Quit;
    if (host.keyHeld(Key::Space)) {
        state.paused = !state.paused;
        state.pauseMessage = state.paused ? "paused\n" : "";
        host.sleep(toggleBlock);
    }
    if (host.keyHeld(Key::F) && state.paused) {
        world.update();
        host.sleep(toggleBlock);
    }
    if (host.keyHeld(Key::Num1)) {
        state.temperatureView = false;
        state.displayMode = "standard";
    }
    // Tested after 1, so holding both gives the temperature view.
    if (host.keyHeld(Key::Num2)) {
        state.temperatureView = true;
        state.displayMode = "temperature";
    }

    if (host.buttonHeld(Button::Left)) {
        const sf::Vector2i mouse = host.mousePosition();
        float strength = normalStrength;
        if (host.keyHeld(Key::LShift)) {
            strength = strongStrength;
        } else if (host.keyHeld(Key::LControl)) {
            strength = weakStrength;
        }
        world.paint(state.brushSize, mouse.x, mouse.y, palette.selectedName(), strength);
    }
    if (host.buttonHeld(Button::Right)) {
        const sf::Vector2i mouse = host.mousePosition();
        world.paint(state.brushSize, mouse.x, mouse.y, "none", normalStrength);
    }
    return FrameOutcome::Continue;
}

// Drains the events, then acts on the held keys and buttons, then steps.
// Returns Quit when Escape is held: the rest of that frame does not run.
//
// The key and button polls report the devices' state whichever window has
// the focus, so they are acted on only while this window has it: a key typed
// into another program, or a button held in a window that lies over the grid,
// must not quit, pause, switch or paint here. The events come to this window
// alone and are handled either way, and the step runs unless paused.
template <typename Host>
FrameOutcome runFrameInput(Host& host, InteractionState& state, World& world,
                           ElementPalette& palette) {
    while (const auto event = host.pollEvent()) {
        switch (event->kind) {
            case sfc::Event::Kind::Closed:
                // The frame still runs to its end; the loop stops after it.
                host.close();
                break;
            case sfc::Event::Kind::MouseButtonPressed:
                palette.selectAt(event->x, event->y, host.windowSize());
                break;
            case sfc::Event::Kind::MouseWheelScrolled:
                // One step per event, however far the wheel turned.
                if (!event->verticalWheel) break;
                if (event->delta > 0.0f) state.brushSize = std::min(state.brushSize + 1, maxBrushSize);
                if (event->delta < 0.0f) state.brushSize = std::max(state.brushSize - 1, minBrushSize);
                break;
            case sfc::Event::Kind::Resized:
                // Keep one view unit per pixel, so drawing and mouse positions
                // agree after a resize.
                host.resizeView(event->width, event->height);
                break;
            case sfc::Event::Kind::Other:
                break;
        }
    }

    // Asked once per frame: on X11 each query is a round trip to the server.
    if (host.hasFocus() && actOnHeldInput(host, state, world, palette) == FrameOutcome::Quit) {
        return FrameOutcome::Quit;
    }

    if (!state.paused) world.update();
    return FrameOutcome::Continue;
}

}  // namespace tessolin
