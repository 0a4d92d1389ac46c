/*
 * Maps browser key and button identifiers to the frame's by fixed comparisons, keeping no state
 * between calls.
 */
#include "web/dom_input.hpp"

#include <array>
#include <utility>

namespace tessolin {

std::optional<Key> keyForDom(std::string_view code, std::string_view key) {
    // The size test comes first, so key[0] is not read from an empty key.
    const bool latinLetter =
        key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
    // Letters never reach the table: on Dvorak, code "KeyF" comes with key "u" and binds nothing.
    if (latinLetter) {
        // Shift or Caps Lock makes it "F".
        if (key == "f" || key == "F") return Key::F;
        return std::nullopt;
    }
    // Only the left Shift and Control count, as on the desktop.
    static constexpr std::array<std::pair<std::string_view, Key>, 9> places{{
        {"Space", Key::Space},
        {"KeyF", Key::F},
        {"Digit1", Key::Num1},
        {"Digit2", Key::Num2},
        {"Numpad1", Key::Num1},
        {"Numpad2", Key::Num2},
        {"F11", Key::F11},
        {"ShiftLeft", Key::LShift},
        {"ControlLeft", Key::LControl},
    }};
    for (const auto& [place, bound] : places) {
        if (place == code) return bound;
    }
    // ShiftRight, for example, ends here.
    return std::nullopt;
}

Button buttonForDom(int button) {
    if (button == 0) return Button::Left;
    if (button == 2) return Button::Right;
    return Button::Other;
}

}  // namespace tessolin
