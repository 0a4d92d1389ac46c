#pragma once

// The frame's input as one value. A front end turns its window's events into
// InputEvents, positions already in picture units, and adds them to an
// InputAccumulator as they come; once a frame it takes the FrameInput they
// built. Keys and buttons are known only from their press and release events:
// another window's input never reaches them, and a press that begins and ends
// within one frame still shows in that frame.

#include "app/picture.hpp"
#include "render/geometry.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace tessolin {

// The keys that the frame acts on.
enum class Key { Escape, Space, F, Num1, Num2, F11, LShift, LControl };
inline constexpr std::size_t keyCount = 8;

// Left paints, Right erases; every button, Other included, selects in the palette.
enum class Button { Left, Right, Other };
inline constexpr std::size_t buttonCount = 3;

struct InputEvent {
    enum class Kind {
        Closed,          // the window's close button
        KeyPressed,      // key
        KeyReleased,     // key
        ButtonPressed,   // button, at
        ButtonReleased,  // button
        PointerMoved,    // at
        PointerLeft,     // the pointer left the window
        Wheel,           // wheelDelta
        FocusLost,       // the window lost the keyboard focus
    };

    Kind kind = Kind::Closed;
    Key key = Key::Escape;
    Button button = Button::Left;
    Point at;                 // in picture units
    float wheelDelta = 0.0f;  // the vertical wheel's turn, positive away from the user

    static InputEvent closed() { return of(Kind::Closed); }
    static InputEvent keyPressed(Key key) { return withKey(Kind::KeyPressed, key); }
    static InputEvent keyReleased(Key key) { return withKey(Kind::KeyReleased, key); }
    static InputEvent buttonPressed(Button button, Point at) {
        InputEvent event = of(Kind::ButtonPressed);
        event.button = button;
        event.at = at;
        return event;
    }
    static InputEvent buttonReleased(Button button) {
        InputEvent event = of(Kind::ButtonReleased);
        event.button = button;
        return event;
    }
    static InputEvent pointerMoved(Point at) {
        InputEvent event = of(Kind::PointerMoved);
        event.at = at;
        return event;
    }
    static InputEvent pointerLeft() { return of(Kind::PointerLeft); }
    static InputEvent wheel(float delta) {
        InputEvent event = of(Kind::Wheel);
        event.wheelDelta = delta;
        return event;
    }
    static InputEvent focusLost() { return of(Kind::FocusLost); }

private:
    static InputEvent of(Kind kind) {
        InputEvent event;
        event.kind = kind;
        return event;
    }
    static InputEvent withKey(Kind kind, Key key) {
        InputEvent event = of(kind);
        event.key = key;
        return event;
    }
};

// A button press, where it was and with which modifiers held at that moment.
struct Click {
    Button button;
    Point at;  // in picture units
    bool leftShift;
    bool leftControl;

    bool operator==(const Click&) const = default;
};

// Everything the frame acts on, as the events since the last frame left it.
struct FrameInput {
    std::array<bool, keyCount> keysHeld{};        // down when the frame took its input
    std::array<bool, keyCount> keysPressed{};     // went down since the last frame
    std::array<bool, buttonCount> buttonsHeld{};  // down when the frame took its input
    std::vector<Click> clicks;                    // since the last frame, in order
    std::vector<int> wheelSteps;                  // +1 or -1 per wheel event, in order
    bool closed = false;                          // the close button was pressed
    Point pointer = offPicture;                   // in picture units

    bool held(Key key) const { return keysHeld[static_cast<std::size_t>(key)]; }
    bool pressed(Key key) const { return keysPressed[static_cast<std::size_t>(key)]; }
    bool held(Button button) const { return buttonsHeld[static_cast<std::size_t>(button)]; }
    // F11 asks for full screen once per press.
    bool fullScreenRequested() const { return pressed(Key::F11); }
};

// Builds each frame's FrameInput from the events, keeping what is held from
// one frame to the next.
class InputAccumulator {
public:
    void add(const InputEvent& event);

    // The input since the last take. What is held and the pointer carry over
    // to the next frame; presses, clicks, wheel steps and the close start
    // afresh.
    FrameInput take();

private:
    FrameInput input_;
};

}  // namespace tessolin
