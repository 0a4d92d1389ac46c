#pragma once

// The decisions of one frame, from its input to the step, and what the frame
// then shows. No graphics library: the desktop program and the page feed the
// same decisions from their own events and draw the same scene.

#include "app/frame_input.hpp"
#include "app/status_text.hpp"
#include "render/colours.hpp"
#include "render/grid_layout.hpp"
#include "render/palette.hpp"
#include "world/world.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessolin {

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
};

// What the front end does after the frame's decisions.
struct FrameActions {
    bool quit = false;              // Escape: end now; the rest of the frame does not run
    bool closeWindow = false;       // the close button: close after this frame
    bool toggleFullScreen = false;  // F11
    // Space and F each block the program for this long once they act: no
    // frame and no input in the meantime.
    std::chrono::milliseconds block{0};

    bool operator==(const FrameActions&) const = default;
};

// The left button's strength for the modifiers: Shift wins over Control.
float strengthFor(bool leftShift, bool leftControl);

// One frame's decisions, in order: every click selects the palette item under
// it; the wheel sets the brush size; Escape quits before anything else is
// decided; Space pauses or resumes, F steps once while paused, 1 and 2 choose
// the view; the left button paints the selected item and the right button
// erases; F11 asks for full screen; unless paused, the world steps.
//
// A key acts when it is held or went down since the last frame, once either
// way, so a tap that ends within a frame acts once. A button paints where the
// pointer is while it is held, and once where each click was that ended
// within the frame, with the modifiers of that moment.
FrameActions runFrame(const FrameInput& input, InteractionState& state, World& world,
                      ElementPalette& palette);

// Everything a frame shows, in picture units, for a front end to draw.
struct FrameScene {
    GridGeometry grid;
    std::vector<Rgba> cells;                  // the grid's colours, row by row
    std::optional<OutlineRect> brushOutline;  // the brush square under the pointer
    std::optional<std::string> readout;       // the inspector's lines, at readoutX/Y
    std::string status;                       // the status text, at statusX/Y
    std::vector<PaletteSquare> palette;
    std::optional<Box> paletteRing;           // around the selected item, ringThickness wide
};

FrameScene describeFrame(const World& world, const InteractionState& state,
                         const ElementPalette& palette, Point pointer, float fps);

}  // namespace tessolin
