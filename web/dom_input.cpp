#include "web/dom_input.hpp"

#include <array>
#include <utility>

namespace tessolin {

std::optional<Key> keyForCode(std::string_view code) {
    // Only the left Shift and Control count, as on the desktop.
    static constexpr std::array<std::pair<std::string_view, Key>, 7> bindings{{
        {"Space", Key::Space},
        {"KeyF", Key::F},
        {"Digit1", Key::Num1},
        {"Digit2", Key::Num2},
        {"F11", Key::F11},
        {"ShiftLeft", Key::LShift},
        {"ControlLeft", Key::LControl},
    }};
    for (const auto& [name, key] : bindings) {
        if (name == code) return key;
    }
    return std::nullopt;
}

Button buttonForDom(int button) {
    if (button == 0) return Button::Left;
    if (button == 2) return Button::Right;
    return Button::Other;
}

}  // namespace tessolin
