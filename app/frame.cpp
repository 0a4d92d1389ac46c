#include "app/frame.hpp"

#include "render/cell_readout.hpp"

#include <algorithm>

namespace tessolin {

namespace {

// The paint of one button: once at each click of it that ended within the
// frame, at the click's place and with its strength, and where the pointer is
// while it is held. The last click of a held button is the press of that
// hold, so it paints where the pointer is now.
void paintWith(Button button, const FrameInput& input, const InteractionState& state,
               World& world, const std::string& element, float heldStrength) {
    std::vector<const Click*> clicks;
    for (const Click& click : input.clicks) {
        if (click.button == button) clicks.push_back(&click);
    }
    const bool held = input.held(button);
    if (held && !clicks.empty()) clicks.pop_back();
    for (const Click* click : clicks) {
        const float strength =
            button == Button::Left ? strengthFor(click->leftShift, click->leftControl) : normalStrength;
        world.paint(state.brushSize, click->at.x, click->at.y, element, strength);
    }
    if (held) world.paint(state.brushSize, input.pointer.x, input.pointer.y, element, heldStrength);
}

}  // namespace

float strengthFor(bool leftShift, bool leftControl) {
    if (leftShift) return strongStrength;
    if (leftControl) return weakStrength;
    return normalStrength;
}

FrameActions runFrame(const FrameInput& input, InteractionState& state, World& world,
                      ElementPalette& palette) {
    FrameActions actions;
    // The frame still runs to its end; the window closes after it.
    actions.closeWindow = input.closed;
    for (const Click& click : input.clicks) palette.selectAt(click.at.x, click.at.y, pictureSize);
    for (const int step : input.wheelSteps) {
        state.brushSize = std::clamp(state.brushSize + step, minBrushSize, maxBrushSize);
    }

    const auto acts = [&input](Key key) { return input.held(key) || input.pressed(key); };
    if (acts(Key::Escape)) {
        actions.quit = true;
        return actions;
    }
    if (acts(Key::Space)) {
        state.paused = !state.paused;
        state.pauseMessage = state.paused ? "paused\n" : "";
        actions.block += toggleBlock;
    }
    if (acts(Key::F) && state.paused) {
        world.update();
        actions.block += toggleBlock;
    }
    if (acts(Key::Num1)) {
        state.temperatureView = false;
        state.displayMode = "standard";
    }
    // Decided after 1, so holding both gives the temperature view.
    if (acts(Key::Num2)) {
        state.temperatureView = true;
        state.displayMode = "temperature";
    }

    paintWith(Button::Left, input, state, world, palette.selectedName(),
              strengthFor(input.held(Key::LShift), input.held(Key::LControl)));
    paintWith(Button::Right, input, state, world, "none", normalStrength);

    // Once per press, never for a held key, which would switch every frame.
    actions.toggleFullScreen = input.fullScreenRequested();
    if (!state.paused) world.update();
    return actions;
}

FrameScene describeFrame(const World& world, const InteractionState& state,
                         const ElementPalette& palette, Point pointer, float fps) {
    FrameScene scene{GridGeometry{world.width, world.height, world.cellSize, world.cellGap},
                     gridColours(world, state.temperatureView),
                     brushOutline(world, state.brushSize, pointer.x, pointer.y),
                     inspectorReadout(world, pointer.x, pointer.y),
                     statusString(state.pauseMessage, palette.selectedName(), state.displayMode, fps),
                     palette.squares(pictureSize),
                     palette.ring(pictureSize)};
    return scene;
}

}  // namespace tessolin
