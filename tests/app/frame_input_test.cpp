/*
 * Feeds scripted window events to an InputAccumulator and compares what take() returns after each
 * frame with a written-out expectation. One accumulator lives through the frames of a case: holds
 * and the pointer must carry over a take, while presses, clicks, wheel steps and the close flag
 * must be gone after it. A frame without events therefore tests what is left over.
 */
#include "app/frame_input.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessolin {
namespace {

using Event = InputEvent;

// What one frame's input should hold, as far as a case cares.
struct Expected {
    // The cases fill these members by position, so their order is part of every literal:
    // {{Key::Num2}, {}} reads as Num2 held but not newly pressed. Moving a member would change
    // what the cases mean.
    std::set<Key> held{};
    std::set<Key> pressed{};
    std::set<Button> buttons{};
    std::vector<Click> clicks{};
    std::vector<int> wheel{};
    bool closed = false;
    // A frame that names no pointer expects it off the picture, as it is before any motion or
    // press and after it has left.
    Point pointer = offPicture;
};

::testing::AssertionResult matches(const FrameInput& input, const Expected& expected) {
    // Goes through the whole key range, not just the expected keys, so that a key reported without
    // being named fails too.
    for (std::size_t k = 0; k < keyCount; ++k) {
        const auto key = static_cast<Key>(k);
        if (input.held(key) != expected.held.contains(key)) {
            return ::testing::AssertionFailure() << "key " << k << " held: " << input.held(key);
        }
        if (input.pressed(key) != expected.pressed.contains(key)) {
            return ::testing::AssertionFailure() << "key " << k << " pressed: " << input.pressed(key);
        }
    }
    // Buttons have no pressed set; a press shows up as an entry in clicks.
    for (std::size_t b = 0; b < buttonCount; ++b) {
        const auto button = static_cast<Button>(b);
        if (input.held(button) != expected.buttons.contains(button)) {
            return ::testing::AssertionFailure() << "button " << b << " held: " << input.held(button);
        }
    }
    // Order counts as well as content. Equal counts in the message mean that a click differs in
    // its button, place or modifiers, or comes in another order.
    if (input.clicks != expected.clicks) {
        return ::testing::AssertionFailure() << input.clicks.size() << " clicks, not the "
                                             << expected.clicks.size() << " expected";
    }
    if (input.wheelSteps != expected.wheel) return ::testing::AssertionFailure() << "other wheel steps";
    if (input.closed != expected.closed) return ::testing::AssertionFailure() << "closed: " << input.closed;
    if (input.pointer != expected.pointer) {
        return ::testing::AssertionFailure() << "pointer at (" << input.pointer.x << ", "
                                             << input.pointer.y << ")";
    }
    return ::testing::AssertionSuccess();
}

// Frames of events, each followed by the input that the frame takes.
struct Frame {
    std::vector<Event> events;
    Expected input;
};

struct AccumulatorCase {
    const char* what;
    std::vector<Frame> frames;
};

// Two different places, so that a case can tell which event's position was kept.
const Point grid{100, 200};
const Point palette{620, 170};

// Click literals read button, place, left Shift, left Control. In the modifiers case Control is
// down for the left click, giving false, true, and Shift for the right click, giving true, false;
// at the take just Shift is held, yet both count as pressed. Wheel events keep their sign alone:
// 1, 120, 0 and -0.25 become 1, 1, -1. A button press also places the pointer, with no motion
// event needed.
TEST(InputAccumulator, BuildsEachFramesInputFromTheEventsSinceTheLast) {
    const AccumulatorCase cases[] = {
        {"a key pressed and released within a frame was pressed, not held",
         {{{Event::keyPressed(Key::Space), Event::keyReleased(Key::Space)}, {{}, {Key::Space}}},
          {{}, {}}}},
        {"a key held over frames is pressed in its first and held in every one",
         {{{Event::keyPressed(Key::Num2)}, {{Key::Num2}, {Key::Num2}}},
          {{}, {{Key::Num2}, {}}},
          {{Event::keyReleased(Key::Num2)}, {}}}},
        {"the system's repeats of a held key are no new presses",
         {{{Event::keyPressed(Key::F)}, {{Key::F}, {Key::F}}},
          {{Event::keyPressed(Key::F), Event::keyPressed(Key::F)}, {{Key::F}, {}}}}},
        {"a second tap within a frame is the same press",
         {{{Event::keyPressed(Key::Space), Event::keyReleased(Key::Space),
            Event::keyPressed(Key::Space), Event::keyReleased(Key::Space)},
           {{}, {Key::Space}}}}},
        {"losing the focus lets go of everything; a release after it changes nothing",
         {{{Event::keyPressed(Key::LShift), Event::buttonPressed(Button::Left, grid)},
           {{Key::LShift}, {Key::LShift}, {Button::Left}, {{Button::Left, grid, true, false}}, {}, false, grid}},
          {{Event::focusLost()}, {{}, {}, {}, {}, {}, false, grid}},
          {{Event::keyReleased(Key::LShift), Event::buttonReleased(Button::Left)},
           {{}, {}, {}, {}, {}, false, grid}},
          {{Event::keyPressed(Key::LShift)}, {{Key::LShift}, {Key::LShift}, {}, {}, {}, false, grid}}}},
        {"a release whose press went to another window is no press",
         {{{Event::keyReleased(Key::Escape), Event::buttonReleased(Button::Right)}, {}}}},
        {"a click carries the modifiers held at its moment",
         {{{Event::keyPressed(Key::LControl), Event::buttonPressed(Button::Left, grid),
            Event::keyReleased(Key::LControl), Event::buttonReleased(Button::Left),
            Event::keyPressed(Key::LShift), Event::buttonPressed(Button::Right, palette)},
           {{Key::LShift},
            {Key::LControl, Key::LShift},
            {Button::Right},
            {{Button::Left, grid, false, true}, {Button::Right, palette, true, false}},
            {},
            false,
            palette}}}},
        {"a click that ends within the frame is a click and no hold",
         {{{Event::buttonPressed(Button::Other, palette), Event::buttonReleased(Button::Other)},
           {{}, {}, {}, {{Button::Other, palette, false, false}}, {}, false, palette}},
          {{}, {{}, {}, {}, {}, {}, false, palette}}}},
        {"each wheel event is one step, in order; a turn of nothing is none",
         {{{Event::wheel(1.0f), Event::wheel(120.0f), Event::wheel(0.0f), Event::wheel(-0.25f)},
           {{}, {}, {}, {}, {1, 1, -1}}},
          {{}, {}}}},
        {"the pointer follows the motion, leaves, and stays where it was",
         {{{Event::pointerMoved(grid), Event::pointerMoved(palette)},
           {{}, {}, {}, {}, {}, false, palette}},
          {{}, {{}, {}, {}, {}, {}, false, palette}},
          {{Event::pointerLeft()}, {}}}},
        {"the close button counts in its own frame",
         {{{Event::closed()}, {{}, {}, {}, {}, {}, true}}, {{}, {}}}},
    };
    for (const AccumulatorCase& c : cases) {
        // New for each case, so that no hold or pointer position leaks from one case into the
        // next.
        InputAccumulator accumulator;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            for (const Event& event : c.frames[f].events) accumulator.add(event);
            // Taken once per frame, after its last event, because take() also starts the next
            // frame. The check does not stop the loop, so one wrong state can show up in later
            // frames too.
            EXPECT_TRUE(matches(accumulator.take(), c.frames[f].input)) << c.what << ", frame " << f;
        }
    }
}

}  // namespace
}  // namespace tessolin
