/*
 * Turns what SFML reports about a window into the frame's input events. A drain takes the
 * platform's key and focus events first, if it is given them, then empties SFML's queue; both go
 * through the same translation of keys, buttons and positions. The pointer's last pixel is kept
 * between drains and is empty while the pointer is off the window. A replaced window has to be
 * announced through windowOpened before its first drain, or the pixel kept from the old window
 * would be reported for the new one.
 */
#include "app/sfml_input.hpp"

#include "render/sfml_compat.hpp"

#include <utility>

namespace tessolin {

namespace {

// The keys by what the layout makes of them.
const std::pair<sf::Keyboard::Key, Key> keyBindings[] = {
    {sf::Keyboard::Key::Escape, Key::Escape},
    {sf::Keyboard::Key::Space, Key::Space},
    {sf::Keyboard::Key::F, Key::F},
    {sf::Keyboard::Key::Num1, Key::Num1},
    {sf::Keyboard::Key::Num2, Key::Num2},
    {sf::Keyboard::Key::Numpad1, Key::Num1},
    {sf::Keyboard::Key::Numpad2, Key::Num2},
    {sf::Keyboard::Key::F11, Key::F11},
    {sf::Keyboard::Key::LShift, Key::LShift},
    {sf::Keyboard::Key::LControl, Key::LControl},
};

// The keys by their place, for a key that the layout gives nothing SFML
// names, and for the numpad.
const std::pair<sfc::KeyPlace, Key> placeBindings[] = {
    {sfc::KeyPlace::Space, Key::Space},
    {sfc::KeyPlace::F, Key::F},
    {sfc::KeyPlace::Num1, Key::Num1},
    {sfc::KeyPlace::Num2, Key::Num2},
    {sfc::KeyPlace::Numpad1, Key::Num1},
    {sfc::KeyPlace::Numpad2, Key::Num2},
};

PictureFit fitOf(const sf::Window& window) {
    const sf::Vector2u size = window.getSize();
    return fitPicture({size.x, size.y});
}

}  // namespace

// Tries the layout table first, and the place table only for an unknown code or the numpad's 1 and
// 2. On Dvorak the key at the US place of F gives U, a known code outside the first table, so the
// result is nothing; on a Russian layout that key's code is Unknown and its place makes it Key::F.
std::optional<Key> keyFor(sf::Keyboard::Key code, sfc::KeyPlace place) {
    for (const auto& [sfml, key] : keyBindings) {
        if (sfml == code) return key;
    }
    // With NumLock off the numpad's 1 can arrive as End, which the first table lacks; this lets it
    // go on to its place.
    const bool numpad = place == sfc::KeyPlace::Numpad1 || place == sfc::KeyPlace::Numpad2;
    if (code != sf::Keyboard::Key::Unknown && !numpad) return std::nullopt;
    for (const auto& [where, key] : placeBindings) {
        if (where == place) return key;
    }
    return std::nullopt;
}

Button buttonFor(sf::Mouse::Button button) {
    if (button == sf::Mouse::Button::Left) return Button::Left;
    if (button == sf::Mouse::Button::Right) return Button::Right;
    return Button::Other;
}

void SfmlInput::windowOpened(const sf::Window& window, InputAccumulator& input) {
    input.add(InputEvent::focusLost());
    const sf::Vector2i at = sf::Mouse::getPosition(window);
    const sf::Vector2u size = window.getSize();
    // Stays empty unless the bounds test below succeeds. No move is added here, since the next
    // drain reports the stored pixel.
    pointer_.reset();
    if (at.x >= 0 && at.y >= 0 && at.x < static_cast<int>(size.x) && at.y < static_cast<int>(size.y)) {
        pointer_ = Point{at.x, at.y};
    } else {
        // Where the pointer was over the old window, it is not over this one.
        input.add(InputEvent::pointerLeft());
    }
}

void SfmlInput::drain(sf::Window& window, InputAccumulator& input,
                      const std::optional<std::vector<sfc::Event>>& platformKeys) {
    PictureFit fit = fitOf(window);
    if (platformKeys) {
        for (const sfc::Event& event : *platformKeys) add(event, fit, input);
    }
    while (const auto event = sfc::pollEvent(window)) {
        const bool keyOrFocus = event->kind == sfc::Event::Kind::KeyPressed ||
                                event->kind == sfc::Event::Kind::KeyReleased ||
                                event->kind == sfc::Event::Kind::FocusLost;
        // The skipped events have still been polled, so they leave the queue and no key press is
        // added twice.
        if (platformKeys && keyOrFocus) continue;
        if (event->kind == sfc::Event::Kind::Resized) fit = fitOf(window);
        add(*event, fit, input);
    }
    // Sent in every drain while a pixel is stored, even when nothing moved.
    if (pointer_) input.add(InputEvent::pointerMoved(fit.toUnits(*pointer_)));
}

void SfmlInput::add(const sfc::Event& event, const PictureFit& fit, InputAccumulator& input) {
    const Point at{event.x, event.y};
    switch (event.kind) {
        case sfc::Event::Kind::Closed:
            input.add(InputEvent::closed());
            break;
        case sfc::Event::Kind::MouseButtonPressed:
            // A press stores its pixel too, so that the closing move in drain cannot put the
            // pointer back at an older place.
            pointer_ = at;
            input.add(InputEvent::buttonPressed(buttonFor(event.button), fit.toUnits(at)));
            break;
        case sfc::Event::Kind::MouseButtonReleased:
            input.add(InputEvent::buttonReleased(buttonFor(event.button)));
            break;
        case sfc::Event::Kind::MouseWheelScrolled:
            if (event.verticalWheel) input.add(InputEvent::wheel(event.delta));
            break;
        case sfc::Event::Kind::MouseMoved:
            pointer_ = at;
            input.add(InputEvent::pointerMoved(fit.toUnits(at)));
            break;
        case sfc::Event::Kind::MouseLeft:
            pointer_.reset();
            input.add(InputEvent::pointerLeft());
            break;
        case sfc::Event::Kind::KeyPressed:
        case sfc::Event::Kind::KeyReleased:
            if (const auto key = keyFor(event.key, event.place)) {
                input.add(event.kind == sfc::Event::Kind::KeyPressed ? InputEvent::keyPressed(*key)
                                                                     : InputEvent::keyReleased(*key));
            }
            break;
        case sfc::Event::Kind::FocusLost:
            input.add(InputEvent::focusLost());
            break;
        // A resize adds no input: drain has already refitted by the time it gets here.
        case sfc::Event::Kind::Resized:
        case sfc::Event::Kind::Other:
            break;
    }
}

}  // namespace tessolin
