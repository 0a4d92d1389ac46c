#include "app/frame_input.hpp"

#include <utility>

namespace tessolin {

void InputAccumulator::add(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Closed:
            input_.closed = true;
            break;
        case InputEvent::Kind::KeyPressed: {
            auto& held = input_.keysHeld[static_cast<std::size_t>(event.key)];
            // A press of a key that is down already is the system's key
            // repeat, not a press that somebody made.
            if (!held) input_.keysPressed[static_cast<std::size_t>(event.key)] = true;
            held = true;
            break;
        }
        case InputEvent::Kind::KeyReleased:
            input_.keysHeld[static_cast<std::size_t>(event.key)] = false;
            break;
        case InputEvent::Kind::ButtonPressed:
            input_.clicks.push_back(
                {event.button, event.at, input_.held(Key::LShift), input_.held(Key::LControl)});
            input_.buttonsHeld[static_cast<std::size_t>(event.button)] = true;
            input_.pointer = event.at;
            break;
        case InputEvent::Kind::ButtonReleased:
            input_.buttonsHeld[static_cast<std::size_t>(event.button)] = false;
            break;
        case InputEvent::Kind::PointerMoved:
            input_.pointer = event.at;
            break;
        case InputEvent::Kind::PointerLeft:
            input_.pointer = offPicture;
            break;
        case InputEvent::Kind::Wheel:
            // One step per event, however far the wheel turned.
            if (event.wheelDelta > 0.0f) input_.wheelSteps.push_back(1);
            if (event.wheelDelta < 0.0f) input_.wheelSteps.push_back(-1);
            break;
        case InputEvent::Kind::FocusLost:
            // The releases now go to the window that has the focus.
            input_.keysHeld = {};
            input_.buttonsHeld = {};
            break;
    }
}

FrameInput InputAccumulator::take() {
    FrameInput taken = std::move(input_);
    input_ = FrameInput{};
    input_.keysHeld = taken.keysHeld;
    input_.buttonsHeld = taken.buttonsHeld;
    input_.pointer = taken.pointer;
    return taken;
}

}  // namespace tessolin
