#include "app/sfml_input.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace tessolin {
namespace {

// Written out here, not read from the program's tables, so that a key bound
// to the wrong action fails. Each row is a key as a layout gives it: what
// the layout makes of it and where it lies.
TEST(SfmlInput, BindsEachKeyToItsActionAndNoOtherKey) {
    using K = sf::Keyboard::Key;
    using P = sfc::KeyPlace;
    struct Binding {
        K code;
        P place;
        std::optional<Key> key;
        const char* what;
    };
    const Binding bindings[] = {
        {K::Escape, P::Other, Key::Escape, "Escape"},
        {K::Space, P::Space, Key::Space, "Space"},
        {K::F, P::F, Key::F, "F"},
        {K::Num1, P::Num1, Key::Num1, "the top row's 1"},
        {K::Num2, P::Num2, Key::Num2, "the top row's 2"},
        {K::F11, P::Other, Key::F11, "F11"},
        {K::LShift, P::Other, Key::LShift, "left Shift"},
        {K::LControl, P::Other, Key::LControl, "left Control"},
        // Only the left modifiers set the strength.
        {K::RShift, P::Other, std::nullopt, "right Shift"},
        {K::RControl, P::Other, std::nullopt, "right Control"},
        {K::Num3, P::Other, std::nullopt, "3"},
        {K::G, P::Other, std::nullopt, "G"},
        {K::F10, P::Other, std::nullopt, "F10"},
        {K::Unknown, P::Other, std::nullopt, "a key that is nothing anywhere"},
        // By what the layout makes of the key: Dvorak's F lies where a US
        // keyboard has Y, and its U where a US keyboard has F.
        {K::F, P::Other, Key::F, "Dvorak's F"},
        {K::U, P::F, std::nullopt, "Dvorak's U"},
        {K::Num1, P::Other, Key::Num1, "a 1 elsewhere"},
        // By the place where the layout gives the key nothing SFML names
        // (Russian, Greek).
        {K::Unknown, P::F, Key::F, "Russian's or Greek's letter on F"},
        {K::Unknown, P::Space, Key::Space, "a space bar that is nothing"},
        {K::Unknown, P::Num1, Key::Num1, "a top row 1 that is nothing"},
        {K::Unknown, P::Num2, Key::Num2, "a top row 2 that is nothing"},
        // The numpad: 1 and 2 whatever NumLock makes of them.
        {K::Numpad1, P::Numpad1, Key::Num1, "the numpad's 1"},
        {K::Numpad2, P::Numpad2, Key::Num2, "the numpad's 2"},
        {K::End, P::Numpad1, Key::Num1, "the numpad's 1 as End (NumLock off)"},
        {K::Down, P::Numpad2, Key::Num2, "the numpad's 2 as Down (NumLock off)"},
        {K::Unknown, P::Numpad1, Key::Num1, "the numpad's 1 as nothing"},
        {K::Numpad1, P::Other, Key::Num1, "a numpad 1 elsewhere"},
        {K::Numpad3, P::Other, std::nullopt, "the numpad's 3"},
        {K::End, P::Other, std::nullopt, "End"},
    };
    for (const auto& [code, place, key, what] : bindings) {
        EXPECT_EQ(keyFor(code, place), key) << what;
    }
}

TEST(SfmlInput, LeftPaintsRightErasesAndEveryOtherButtonOnlySelects) {
    EXPECT_EQ(buttonFor(sf::Mouse::Button::Left), Button::Left);
    EXPECT_EQ(buttonFor(sf::Mouse::Button::Right), Button::Right);
    EXPECT_EQ(buttonFor(sf::Mouse::Button::Middle), Button::Other);
}

// Full screen replaces the window; the release of a key that went down over
// the old one may go with it, and the key must not stay down for good, or
// its next press would count as a repeat and do nothing.
TEST(SfmlInput, ANewWindowStartsWithNothingHeld) {
    TESSOLIN_NEED_DISPLAY();
    sf::RenderWindow window;
    sfc::createWindowed(window, 64, 48, "sfml_input_test");
    ASSERT_TRUE(window.isOpen());
    InputAccumulator input;
    input.add(InputEvent::keyPressed(Key::F11));
    input.add(InputEvent::buttonPressed(Button::Left, {5, 5}));
    ASSERT_TRUE(input.take().held(Key::F11));

    SfmlInput events;
    events.windowOpened(window, input);
    const FrameInput after = input.take();
    EXPECT_FALSE(after.held(Key::F11));
    EXPECT_FALSE(after.held(Button::Left));
    input.add(InputEvent::keyPressed(Key::F11));
    EXPECT_TRUE(input.take().fullScreenRequested()) << "the next press acts";
}

// The pointer is known from its moves alone, and a new window has seen none:
// it asks where the pointer is, and a pointer that was over the old window
// and is not over this one draws no outline.
TEST(SfmlInput, ANewWindowHasThePointerOnlyWhereItLiesOverIt) {
    TESSOLIN_NEED_DISPLAY();
    sf::RenderWindow window;
    sfc::createWindowed(window, 64, 48, "sfml_input_test");
    ASSERT_TRUE(window.isOpen());
    // Where the screen has room on every side of it.
    window.setPosition({100, 100});
    // Windows gives a window with a title bar a width of its own.
    const sf::Vector2i size(window.getSize());
    const PictureFit fit = fitPicture({window.getSize().x, window.getSize().y});
    struct Case {
        sf::Vector2i at;  // from the corner of the window's client area
        Point expected;
    };
    const Case cases[] = {
        {{10, 20}, fit.toUnits({10, 20})},
        {size + sf::Vector2i(30, 30), offPicture},
    };
    for (const auto& [at, expected] : cases) {
        SfmlInput events;
        sf::Mouse::setPosition(at, window);
        // The events of the move, which went to the old window, are taken
        // and dropped once they have come (under Wine a while after it).
        InputAccumulator dropped;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            events.drain(window, dropped);
        } while (dropped.take().pointer != expected && std::chrono::steady_clock::now() < deadline);

        InputAccumulator input;
        input.add(InputEvent::pointerMoved({100, 100}));
        events.windowOpened(window, input);
        events.drain(window, input);
        EXPECT_EQ(input.take().pointer, expected) << "pointer at " << at.x << ", " << at.y;
    }
}

}  // namespace
}  // namespace tessolin
