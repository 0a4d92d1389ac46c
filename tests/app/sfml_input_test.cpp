#include "app/sfml_input.hpp"
#include "render/sfml_compat.hpp"
#include "tests/support/display.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <optional>

namespace tessolin {
namespace {

// Written out here, not read from the program's table, so that a key bound
// to the wrong action fails.
TEST(SfmlInput, BindsEachKeyToItsActionAndNoOtherKey) {
    struct Binding {
        sf::Keyboard::Key sfml;
        std::optional<Key> key;
    };
    const Binding bindings[] = {
        {sf::Keyboard::Key::Escape, Key::Escape},
        {sf::Keyboard::Key::Space, Key::Space},
        {sf::Keyboard::Key::F, Key::F},
        {sf::Keyboard::Key::Num1, Key::Num1},
        {sf::Keyboard::Key::Num2, Key::Num2},
        {sf::Keyboard::Key::F11, Key::F11},
        {sf::Keyboard::Key::LShift, Key::LShift},
        {sf::Keyboard::Key::LControl, Key::LControl},
        // Only the left modifiers set the strength.
        {sf::Keyboard::Key::RShift, std::nullopt},
        {sf::Keyboard::Key::RControl, std::nullopt},
        {sf::Keyboard::Key::Num3, std::nullopt},
        {sf::Keyboard::Key::G, std::nullopt},
        {sf::Keyboard::Key::F10, std::nullopt},
        {sf::Keyboard::Key::Unknown, std::nullopt},
    };
    for (const auto& [sfml, key] : bindings) {
        EXPECT_EQ(keyFor(sfml), key) << "SFML key " << static_cast<int>(sfml);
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
    const sf::Vector2i corner = window.getPosition();
    const PictureFit fit = fitPicture({64, 48});
    struct Case {
        sf::Vector2i at;  // from the window's corner
        Point expected;
    };
    const Case cases[] = {
        {{10, 20}, fit.toUnits({10, 20})},
        {{64 + 30, 48 + 30}, offPicture},
    };
    for (const auto& [at, expected] : cases) {
        SfmlInput events;
        sf::Mouse::setPosition(corner + at);
        // A round trip on the window's connection brings in the events of
        // the move, which went to the old window: dropped here.
        sf::Mouse::getPosition();
        InputAccumulator dropped;
        events.drain(window, dropped);

        InputAccumulator input;
        input.add(InputEvent::pointerMoved({100, 100}));
        events.windowOpened(window, input);
        events.drain(window, input);
        EXPECT_EQ(input.take().pointer, expected) << "pointer at " << at.x << ", " << at.y;
    }
}

}  // namespace
}  // namespace tessolin
