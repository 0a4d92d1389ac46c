#pragma once

// The decisions of one frame, from the window's events to the step: events,
// keys, painting and the simulation step. They run against a Host that
// supplies events, the window's focus, key and button states, the mouse
// position, the window size, a blocking sleep and the full-screen switch, so
// tests can drive them with scripted input while the program drives them
// from SFML.
//
// A Host provides:
//   std::optional<sfc::Event> pollEvent();
//   void close();                       // close the window
//   sf::Vector2u windowSize();          // in pixels
//   bool hasFocus();                    // whether this window has the keyboard focus
//   bool keyHeld(Key);
//   bool buttonHeld(Button);
//   sf::Vector2i mousePosition();       // in window pixels
//   void sleep(std::chrono::milliseconds);
//   void toggleFullScreen();
//
// Every position from the Host is in window pixels; the frame maps it to
// picture units (app/picture.hpp) before anything uses it.

#include "app/picture.hpp"
#include "render/palette.hpp"
#include "render/sfml_compat.hpp"
#include "world/world.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessolin {

enum class Key { Escape, Space, F, Num1, Num2, F11, LShift, LControl };
enum class Button { Left, Right };

// The SFML key of each Key, in the enum's order.
inline constexpr std::array<sf::Keyboard::Key, 8> sfmlKeys{
    sf::Keyboard::Key::Escape, sf::Keyboard::Key::Space, sf::Keyboard::Key::F,
    sf::Keyboard::Key::Num1,   sf::Keyboard::Key::Num2,  sf::Keyboard::Key::F11,
    sf::Keyboard::Key::LShift, sf::Keyboard::Key::LControl};

inline std::optional<Key> keyFor(sf::Keyboard::Key code) {
    const auto found = std::find(sfmlKeys.begin(), sfmlKeys.end(), code);
    if (found == sfmlKeys.end()) return std::nullopt;
    return static_cast<Key>(found - sfmlKeys.begin());
}

inline std::optional<Button> buttonFor(sf::Mouse::Button button) {
    if (button == sf::Mouse::Button::Left) return Button::Left;
    if (button == sf::Mouse::Button::Right) return Button::Right;
    return std::nullopt;
}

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
    // Whether left Shift and left Control are down, as the last poll saw
    // them and the key events since then left them: the strength of a
    // button press that ends before the next poll.
    bool leftShiftDown = false;
    bool leftControlDown = false;
    // The keys that the last poll saw held, and so acted on. A press's event
    // may come after the poll that saw the key held, in the next frame's
    // events; until the key's release comes, such a press has acted already.
    // The same for the left and right buttons.
    std::array<bool, sfmlKeys.size()> heldAtLastPoll{};
    std::array<bool, 2> buttonsHeldAtLastPoll{};
};

enum class FrameOutcome { Continue, Quit };

// The left button's strength for the modifiers: Shift wins over Control.
inline float strengthFor(bool leftShift, bool leftControl) {
    if (leftShift) return strongStrength;
    if (leftControl) return weakStrength;
    return normalStrength;
}

// The presses that this frame's events brought. The keys and buttons are
// polled once a frame, so a press that begins and ends between two polls
// would otherwise never be seen.
struct FramePresses {
    struct ButtonPress {
        Button button;
        sf::Vector2i at;  // in picture units
        float strength;   // of the modifiers held at the press
        bool released;    // a release of its button came after it
    };

    std::array<bool, sfmlKeys.size()> keys{};
    std::vector<ButtonPress> buttons;

    bool pressed(Key key) const { return keys[static_cast<std::size_t>(key)]; }
};

// The keys and buttons of this frame: quit, pause, step, the view, the brush
// and the full-screen switch. A key acts when it is held at the poll or was
// pressed since the last one, once either way; a button paints where the
// pointer is while it is held, and once where each of its presses was that
// ended before the poll.
// Returns Quit on Escape: nothing after it runs.
template <typename Host>
FrameOutcome actOnInput(Host& host, InteractionState& state, World& world,
                        ElementPalette& palette, const FramePresses& presses) {
    const auto acts = [&](Key key) {
        const bool held = host.keyHeld(key);
        state.heldAtLastPoll[static_cast<std::size_t>(key)] = held;
        return held || presses.pressed(key);
    };
    if (acts(Key::Escape)) return FrameOutcome::Quit;
    if (acts(Key::Space)) {
        state.paused = !state.paused;
        state.pauseMessage = state.paused ? "paused\n" : "";
        host.sleep(toggleBlock);
    }
    if (acts(Key::F) && state.paused) {
        world.update();
        host.sleep(toggleBlock);
    }
    if (acts(Key::Num1)) {
        state.temperatureView = false;
        state.displayMode = "standard";
    }
    // Tested after 1, so holding both gives the temperature view.
    if (acts(Key::Num2)) {
        state.temperatureView = true;
        state.displayMode = "temperature";
    }

    state.leftShiftDown = host.keyHeld(Key::LShift);
    state.leftControlDown = host.keyHeld(Key::LControl);
    const auto paintButton = [&](Button button, const std::string& element, float heldStrength) {
        const bool held = host.buttonHeld(button);
        state.buttonsHeldAtLastPoll[static_cast<std::size_t>(button)] = held;
        // A press that is not released yet and held at the poll is the hold.
        for (const auto& press : presses.buttons) {
            if (press.button != button || (held && !press.released)) continue;
            world.paint(state.brushSize, press.at.x, press.at.y, element,
                        button == Button::Left ? press.strength : normalStrength);
        }
        if (held) {
            const sf::Vector2i mouse = fitPicture(host.windowSize()).toUnits(host.mousePosition());
            world.paint(state.brushSize, mouse.x, mouse.y, element, heldStrength);
        }
    };
    paintButton(Button::Left, palette.selectedName(),
                strengthFor(state.leftShiftDown, state.leftControlDown));
    paintButton(Button::Right, "none", normalStrength);

    // Once per press, never for a held key: it re-creates the window.
    if (presses.pressed(Key::F11)) host.toggleFullScreen();
    return FrameOutcome::Continue;
}

// Drains the events, then acts on the keys and buttons, then steps. Returns
// Quit on Escape: the rest of that frame does not run.
//
// The key and button polls report the devices' state whichever window has
// the focus, so they are acted on only while this window has it: a key typed
// into another program, or a button held in a window that lies over the grid,
// must not quit, pause, switch or paint here. The presses among the events
// count under the same rule. The other events come to this window alone and
// are handled either way, and the step runs unless paused.
template <typename Host>
FrameOutcome runFrameInput(Host& host, InteractionState& state, World& world,
                           ElementPalette& palette) {
    FramePresses presses;
    while (const auto event = host.pollEvent()) {
        switch (event->kind) {
            case sfc::Event::Kind::Closed:
                // The frame still runs to its end; the loop stops after it.
                host.close();
                break;
            case sfc::Event::Kind::MouseButtonPressed: {
                const sf::Vector2i at = fitPicture(host.windowSize()).toUnits({event->x, event->y});
                palette.selectAt(at.x, at.y, pictureSize);
                const auto button = buttonFor(event->button);
                if (button && !state.buttonsHeldAtLastPoll[static_cast<std::size_t>(*button)]) {
                    presses.buttons.push_back(
                        {*button, at, strengthFor(state.leftShiftDown, state.leftControlDown), false});
                }
                break;
            }
            case sfc::Event::Kind::MouseButtonReleased:
                if (const auto button = buttonFor(event->button)) {
                    state.buttonsHeldAtLastPoll[static_cast<std::size_t>(*button)] = false;
                    for (auto& press : presses.buttons) {
                        if (press.button == *button) press.released = true;
                    }
                }
                break;
            case sfc::Event::Kind::MouseWheelScrolled:
                // One step per event, however far the wheel turned.
                if (!event->verticalWheel) break;
                if (event->delta > 0.0f) state.brushSize = std::min(state.brushSize + 1, maxBrushSize);
                if (event->delta < 0.0f) state.brushSize = std::max(state.brushSize - 1, minBrushSize);
                break;
            case sfc::Event::Kind::KeyPressed:
            case sfc::Event::Kind::KeyReleased: {
                const bool down = event->kind == sfc::Event::Kind::KeyPressed;
                const auto key = keyFor(event->key);
                if (!key) break;
                const auto index = static_cast<std::size_t>(*key);
                // A press that the last poll saw held has acted; its release
                // makes way for the next one.
                if (down && !state.heldAtLastPoll[index]) presses.keys[index] = true;
                if (!down) state.heldAtLastPoll[index] = false;
                if (*key == Key::LShift) state.leftShiftDown = down;
                if (*key == Key::LControl) state.leftControlDown = down;
                break;
            }
            case sfc::Event::Kind::Other:
                break;
        }
    }

    // Asked once per frame: on X11 each query is a round trip to the server.
    if (host.hasFocus()) {
        if (actOnInput(host, state, world, palette, presses) == FrameOutcome::Quit) {
            return FrameOutcome::Quit;
        }
    } else {
        // Without the focus the releases go elsewhere; no poll, so
        // nothing counts as seen held.
        state.heldAtLastPoll = {};
        state.buttonsHeldAtLastPoll = {};
    }

    if (!state.paused) world.update();
    return FrameOutcome::Continue;
}

}  // namespace tessolin
