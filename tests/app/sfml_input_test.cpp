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

}  // namespace
}  // namespace tessolin
