/*
 * Runs single frames through runFrame with hand-built input and checks what they leave in the
 * interaction state, the world, the palette and the returned actions; the last test checks the
 * scene that describeFrame makes of them. The cases pin an order within the frame: clicks select
 * and the wheel turns first, then Escape can end the frame, then come the other keys, with Space
 * before F. The fixture starts each test afresh, and tables that need a fresh start per row call
 * reset() themselves.
 */
#include "app/frame.hpp"

#include "tests/support/helpers.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace tessolin {
namespace {

using namespace std::chrono_literals;

// One frame's input, written as a case reads it.
struct Given {
    // Cases name members in declaration order, as designated initialisers require, or give the
    // first two by position: {{}, {Key::Space}} is a tap, pressed but no longer held.
    std::set<Key> held{};
    std::set<Key> pressed{};
    std::set<Button> buttons{};
    std::vector<Click> clicks{};
    Point pointer = offPicture;
    std::vector<int> wheel{};
    bool closed = false;
};

// Held and pressed are set independently, so a case can build a key held since an earlier frame
// (held alone), a finished tap (pressed alone) or a fresh hold (both).
FrameInput inputOf(const Given& given) {
    FrameInput input;
    for (const Key key : given.held) input.keysHeld[static_cast<std::size_t>(key)] = true;
    for (const Key key : given.pressed) input.keysPressed[static_cast<std::size_t>(key)] = true;
    for (const Button button : given.buttons) input.buttonsHeld[static_cast<std::size_t>(button)] = true;
    input.clicks = given.clicks;
    input.pointer = given.pointer;
    input.wheelSteps = given.wheel;
    input.closed = given.closed;
    return input;
}

// The modifiers belong to the click's own moment and may differ from the keys held when the frame
// runs.
Click click(Button button, Point at, bool leftShift = false, bool leftControl = false) {
    return {button, at, leftShift, leftControl};
}

// The middle of a cell, in picture units.
Point cell(std::int32_t x, std::int32_t y) { return {x * 11 + 5, y * 11 + 5}; }

// The middle of palette item i in the 650 x 550 picture.
Point item(std::int32_t i) { return {625, 175 + 40 * i}; }

// A world, the program's items as swatches and a state to run frames
// against. The grain at the top of column 25 falls one row per step through
// the air below it, so its row counts the steps that ran; a case that paints
// sand paints it right of the grain.
struct FrameTest : ::testing::Test {
    World world;
    // Names and colours run in parallel, and the cases use the positions: selected = 2 is water, 3
    // is heat, and item(1) is the square of rock.
    ElementPalette palette{{"sand", "rock", "water", "heat", "cool", "none"},
                           {{255, 255, 0, 255}, {128, 128, 128, 255}, {0, 128, 255, 255},
                            {255, 0, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}},
                           "right"};
    InteractionState state;

    void SetUp() override { reset(); }

    // Puts back the world, the selection and the state. Rows of a table need it where they count
    // steps or paint, since both leave marks in the world.
    void reset() {
        world = World();
        // A fixed seed, so that random choices drawn from this generator repeat from run to run.
        world.rng.seed(7);
        // Row 0 stands for no steps; stepsTaken() reads the count from the row.
        world.cells[25][0] = Cell{20.0f, "sand", "powder"};
        // No item is selected, in which case the left button erases.
        palette.selected = -1;
        state = InteractionState{};
    }

    // Sets the flag and the message together, as a frame that pauses leaves them.
    void pause() {
        state.paused = true;
        state.pauseMessage = "paused\n";
    }

    FrameActions run(const Given& given) { return runFrame(inputOf(given), state, world, palette); }

    // Searches column by column from the left and returns the row of the first sand it meets,
    // which is why sand to the right of the grain does not disturb the count. With no sand at all
    // it gives -1, distinct from zero steps.
    int stepsTaken() const {
        for (std::size_t x = 0; x < 50; ++x) {
            for (std::size_t y = 0; y < 50; ++y) {
                if (world.cells[x][y].type == "sand") return static_cast<int>(y);
            }
        }
        return -1;
    }
};

TEST_F(FrameTest, WheelStepsMoveTheBrushSizeOneAtATimeWithinOneToFifty) {
    struct WheelCase {
        std::int32_t start;
        std::vector<int> steps;
        std::int32_t expected;
    };
    // The limits apply after each step, not to the sum: from 49, the steps 1, 1, -1 go 50, 50, 49,
    // where the sum would give 50. From 2, the steps -1, -1, 1 go 1, 1, 2 instead of ending at 1.
    const WheelCase cases[] = {
        {5, {1}, 6},       {5, {-1}, 4},   {5, {1, 1, 1}, 8}, {50, {1}, 50},
        {1, {-1, -1}, 1},  {49, {1, 1, -1}, 49},  // each step is clamped in turn
        {2, {-1, -1, 1}, 2},
    };
    for (const auto& c : cases) {
        state.brushSize = c.start;
        run({.wheel = c.steps});
        EXPECT_EQ(state.brushSize, c.expected) << "from " << c.start;
    }
}

// A key acts when it is held or went down since the last frame, once either
// way: a tap that ended within the frame acts as a hold of one frame does.
TEST_F(FrameTest, KeysDecideThePauseTheStepTheViewAndFullScreen) {
    struct KeyCase {
        const char* what;
        bool pausedBefore;
        bool temperatureBefore;
        Given given;
        // what the frame does
        bool pausedAfter;
        bool temperatureAfter;
        // 0 or 1: a frame runs at most one step, whether the world is running or F asks for it.
        int steps;
        FrameActions actions;
    };
    const FrameActions none{};
    const FrameActions block{false, false, false, 500ms};
    // Two actions in one frame add their waits: 500 ms for Space and 500 ms for F.
    const FrameActions twoBlocks{false, false, false, 1000ms};
    const FrameActions fullScreen{false, false, true, 0ms};
    // Space is decided before F. From running, both together pause the world and then step it
    // once, with 1000 ms of waiting; from paused, Space resumes it, so F finds it running and adds
    // neither a step nor a wait. F11 differs from Space and F: it needs a press in this frame, so
    // holding it does not switch back and forth.
    const KeyCase cases[] = {
        {"running, nothing", false, false, {}, false, false, 1, none},
        {"paused, nothing", true, false, {}, true, false, 0, none},
        {"Space held pauses", false, false, {{Key::Space}}, true, false, 0, block},
        {"Space tapped pauses", false, false, {{}, {Key::Space}}, true, false, 0, block},
        {"Space pressed and held acts once", false, false, {{Key::Space}, {Key::Space}}, true, false, 0, block},
        {"Space resumes, and the step runs", true, false, {{}, {Key::Space}}, false, false, 1, block},
        {"F tapped while paused steps once", true, false, {{}, {Key::F}}, true, false, 1, block},
        {"F held while paused steps once a frame", true, false, {{Key::F}}, true, false, 1, block},
        {"F while running does nothing more", false, false, {{}, {Key::F}}, false, false, 1, none},
        {"Space then F: pause, then one step", false, false, {{Key::Space, Key::F}}, true, false, 1, twoBlocks},
        {"Space resumes and F is idle", true, false, {{}, {Key::Space, Key::F}}, false, false, 1, block},
        {"2 tapped", false, false, {{}, {Key::Num2}}, false, true, 1, none},
        {"1 held", false, true, {{Key::Num1}}, false, false, 1, none},
        {"1 and 2: 2 is decided last", false, false, {{Key::Num1}, {Key::Num2}}, false, true, 1, none},
        {"F11 pressed", false, false, {{Key::F11}, {Key::F11}}, false, false, 1, fullScreen},
        {"F11 tapped", false, false, {{}, {Key::F11}}, false, false, 1, fullScreen},
        {"F11 held from an earlier frame", false, false, {{Key::F11}}, false, false, 1, none},
    };
    for (const auto& c : cases) {
        reset();
        if (c.pausedBefore) pause();
        // The view is kept twice, as a flag and as a name, so both are set to match.
        state.temperatureView = c.temperatureBefore;
        state.displayMode = c.temperatureBefore ? "temperature" : "standard";

        EXPECT_EQ(run(c.given), c.actions) << c.what;
        EXPECT_EQ(state.paused, c.pausedAfter) << c.what;
        EXPECT_EQ(state.pauseMessage, c.pausedAfter ? "paused\n" : "") << c.what;
        EXPECT_EQ(state.temperatureView, c.temperatureAfter) << c.what;
        EXPECT_EQ(state.displayMode, c.temperatureAfter ? "temperature" : "standard") << c.what;
        EXPECT_EQ(stepsTaken(), c.steps) << c.what;
    }
}

TEST_F(FrameTest, EscapeQuitsBeforeAnyOtherKeyButtonOrStepButAfterTheEvents) {
    for (const bool tapped : {false, true}) {
        reset();
        // Apart from Escape, these keys ask for a pause, a step, the other view and full screen,
        // so their absence from the result shows that Escape came first.
        const std::set<Key> keys{Key::Escape, Key::Space, Key::F, Key::Num2, Key::F11};
        Given given;
        (tapped ? given.pressed : given.held) = keys;
        given.buttons = {Button::Left, Button::Right};
        given.clicks = {click(Button::Left, item(1))};
        given.pointer = cell(25, 1);
        given.wheel = {1};
        given.closed = true;
        const FrameActions actions = run(given);
        EXPECT_TRUE(actions.quit);
        EXPECT_FALSE(actions.toggleFullScreen);
        // Space and F would have asked for waits.
        EXPECT_EQ(actions.block, 0ms);
        EXPECT_EQ(palette.selectedName(), "rock") << "the click still selects";
        EXPECT_EQ(state.brushSize, 6) << "the wheel still turns";
        EXPECT_FALSE(state.paused);
        EXPECT_FALSE(state.temperatureView);
        EXPECT_EQ(world.cells[25][1].type, "air") << "no paint";
        // The grain in row 0 speaks for the brush too: erasing around (25, 1) would have removed
        // it and given -1.
        EXPECT_EQ(stepsTaken(), 0) << "no step";
    }
}

TEST_F(FrameTest, TheCloseButtonClosesAfterAFrameThatStillRuns) {
    // Under the pointer at (0, 300): 0 / 11 is column 0 and 300 / 11 is row 27. It is far from
    // column 25, so the erase leaves the grain alone.
    world.cells[0][27] = Cell{20.0f, "rock", "solid"};
    const FrameActions actions =
        run({.held = {Key::Num2}, .buttons = {Button::Left}, .pointer = {0, 300}, .closed = true});
    // Closing and quitting are separate answers: closeWindow comes with a frame that ran to its
    // end, quit with one cut short.
    EXPECT_TRUE(actions.closeWindow);
    EXPECT_FALSE(actions.quit);
    EXPECT_TRUE(state.temperatureView);
    EXPECT_EQ(world.cells[0][27].type, "air") << "nothing selected: the left button erased";
    EXPECT_EQ(stepsTaken(), 1);
}

// Cell (33, 3) holds rock at 20 degrees and cell (9, 36) air; the heat tool is
// selected. The left button heats by 10 degrees a frame (50 with left Shift,
// 5 with left Control), the right button erases.
TEST_F(FrameTest, ButtonsPaintWhereTheyAreHeldAndWhereEachClickThatEndedWas) {
    struct PaintCase {
        const char* what;
        Given given;
        const char* clickedCell;   // (33, 3) afterwards
        float clickedTemperature;
        float pointerTemperature;  // (9, 36), where the pointer is
    };
    // The two cells lie further apart than the brush reaches, so a change in one tells where the
    // paint went.
    const Point clicked = cell(33, 3);
    const Point pointer = cell(9, 36);
    // If a button is still held, its last click is the start of that hold and paints at the
    // pointer, once; the clicks before it have ended and paint where they were made. With two left
    // clicks and the button held, both cells go from 20 to 30, and the pointer's cell does not
    // reach 40. An ended click uses its own modifiers: Control then and Shift now gives 25, not
    // 70.
    const PaintCase cases[] = {
        {"nothing", {.pointer = pointer}, "rock", 20.0f, 20.0f},
        {"left held", {.buttons = {Button::Left}, .pointer = pointer}, "rock", 20.0f, 30.0f},
        {"left held with left Shift", {.held = {Key::LShift}, .buttons = {Button::Left}, .pointer = pointer},
         "rock", 20.0f, 70.0f},
        {"left held with left Control", {.held = {Key::LControl}, .buttons = {Button::Left}, .pointer = pointer},
         "rock", 20.0f, 25.0f},
        {"left held with both: Shift wins",
         {.held = {Key::LShift, Key::LControl}, .buttons = {Button::Left}, .pointer = pointer}, "rock", 20.0f,
         70.0f},
        {"left clicked", {.clicks = {click(Button::Left, clicked)}, .pointer = pointer}, "rock", 30.0f, 20.0f},
        {"left clicked with Shift held at the click",
         {.clicks = {click(Button::Left, clicked, true)}, .pointer = pointer}, "rock", 70.0f, 20.0f},
        {"left clicked with Control held at the click, Shift now",
         {.held = {Key::LShift}, .clicks = {click(Button::Left, clicked, false, true)}, .pointer = pointer},
         "rock", 25.0f, 20.0f},
        {"left pressed and still held paints where the pointer is now",
         {.buttons = {Button::Left}, .clicks = {click(Button::Left, clicked)}, .pointer = pointer}, "rock",
         20.0f, 30.0f},
        {"left clicked, then pressed again and held",
         {.buttons = {Button::Left},
          .clicks = {click(Button::Left, clicked), click(Button::Left, pointer)},
          .pointer = pointer},
         "rock", 30.0f, 30.0f},
        {"right clicked", {.clicks = {click(Button::Right, clicked)}, .pointer = pointer}, "air", 20.0f, 20.0f},
        {"right held", {.buttons = {Button::Right}, .pointer = clicked}, "air", 20.0f, 20.0f},
        {"left and right held: the erase comes last",
         {.buttons = {Button::Left, Button::Right}, .pointer = clicked}, "air", 20.0f, 20.0f},
        {"another button paints nothing",
         {.buttons = {Button::Other}, .clicks = {click(Button::Other, clicked)}, .pointer = pointer}, "rock",
         20.0f, 20.0f},
    };
    for (const auto& c : cases) {
        reset();
        pause();  // no step, so only the brush changes the cells
        palette.selected = 3;  // heat
        world.cells[33][3] = Cell{20.0f, "rock", "solid"};
        run(c.given);
        EXPECT_EQ(world.cells[33][3].type, c.clickedCell) << c.what;
        EXPECT_EQ(world.cells[33][3].temperature, c.clickedTemperature) << c.what;
        EXPECT_EQ(world.cells[9][36].temperature, c.pointerTemperature) << c.what;
    }
}

TEST_F(FrameTest, ClicksSelectTheItemUnderThemAndPaintWithIt) {
    // No step runs, so the painted cells can be checked where the brush put them.
    pause();
    // A click on water, another on rock with the middle button, then a held
    // left button on the grid: it paints the last selection.
    run({.buttons = {Button::Left},
         .clicks = {click(Button::Left, item(2)), click(Button::Other, item(1)),
                    click(Button::Left, cell(20, 30))},
         .pointer = cell(20, 30)});
    // The clicks are taken in order and the middle button selects too, so rock replaces water; the
    // click on the grid leaves it selected.
    EXPECT_EQ(palette.selectedName(), "rock");
    EXPECT_EQ(world.cells[20][30].type, "rock");
    // Size 5 reaches two cells to either side: columns 18 to 22 and rows 28 to 32. Column 23 is
    // the first one outside.
    EXPECT_EQ(world.cells[18][28].type, "rock") << "brush size 5";
    EXPECT_EQ(world.cells[23][30].type, "air");

    // A click in a gap or on the grid keeps the selection; one off the
    // picture (a margin) selects and paints nothing.
    run({.clicks = {click(Button::Left, {625, 195}), click(Button::Right, cell(5, 5)),
                    click(Button::Left, offPicture)}});
    // The first click falls between two squares: one ends at 159 + 32 = 191, the next starts at
    // 199, and 195 is in neither.
    EXPECT_EQ(palette.selectedName(), "rock");

    // Nothing selected: the left button erases, as "none" does.
    reset();
    // Needed again, because reset() also ends the pause.
    pause();
    // Hot, so that the check shows the erase restoring the temperature as well as the type.
    world.cells[10][10] = Cell{300.0f, "rock", "solid"};
    run({.buttons = {Button::Left}, .pointer = cell(10, 10)});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(world.cells[10][10], (Cell{20.0f, "air", "special"}));
}

TEST_F(FrameTest, HeldInputActsInEveryFrame) {
    palette.selected = 3;  // heat
    pause();
    // A hold is not used up by the frame that acts on it: 20 + 3 x 10 = 50.
    for (int frame = 0; frame < 3; ++frame) run({.buttons = {Button::Left}, .pointer = cell(5, 5)});
    EXPECT_EQ(world.cells[5][5].temperature, 50.0f) << "three frames of 10 degrees";

    FrameActions last;
    // Each frame with Space held switches the pause again. An odd number of frames starting from
    // paused therefore ends running.
    for (int frame = 0; frame < 3; ++frame) last = run({.held = {Key::Space}});
    EXPECT_FALSE(state.paused) << "paused, resumed, paused, resumed";
    EXPECT_EQ(last.block, 500ms);
}

TEST_F(FrameTest, TheSceneShowsWhatTheFrameDecided) {
    palette.selected = 2;
    state.brushSize = 3;
    world.cells[4][5] = Cell{1500.0f, "molten glass", "liquid"};
    // A type that has no colour of its own: its cell gets unknownColour and a message on
    // std::cout.
    world.cells[49][49].type = "mud";
    // Has to be in place before describeFrame, which prints the message while it builds the scene.
    testing::CaptureStream out(std::cout);

    const FrameScene scene = describeFrame(world, state, palette, cell(4, 5), 14.9f);
    EXPECT_EQ(out.text(), "Unknown type: mud\n") << "one message per unknown cell";
    // The frame rate is cut to a whole number, not rounded: 14.9 shows as 14.
    EXPECT_EQ(scene.status, "selected element: water\ndisplay mode: standard\nFPS: 14");
    EXPECT_EQ(scene.readout, "molten glass\nTemp: 1500.00\nState: liquid");
    // Size 3 around cell (4, 5) covers columns 3 to 5 and rows 4 to 6. The outline starts at 3 x
    // 11 = 33 and 4 x 11 = 44 and is 3 x 11 - 1 = 32 units wide and high.
    EXPECT_EQ(scene.brushOutline, (OutlineRect{33, 44, 32, 32}));
    // Stops the test on a wrong size, since the lines below index into the vector; the palette's
    // size is asserted for the same reason.
    ASSERT_EQ(scene.cells.size(), 2500u);
    EXPECT_EQ(scene.cells[scene.grid.index(4, 5)], *materialColour("molten glass"));
    EXPECT_EQ(scene.cells[scene.grid.index(49, 49)], unknownColour);
    ASSERT_EQ(scene.palette.size(), 6u);
    EXPECT_EQ(scene.palette[0].box, (Box{610, 159, 32, 32}));
    // Squares repeat every 40 units: 159 + 5 x 40 = 359.
    EXPECT_EQ(scene.palette[5].box, (Box{610, 359, 32, 32}));
    // Item 2 has its square at (610, 239). The ring lies 3 units outside it on each side, giving
    // (607, 236) and 32 + 6 = 38.
    EXPECT_EQ(scene.paletteRing, (Box{607, 236, 38, 38}));

    // The cells' colours follow this flag alone; displayMode still says "standard" here.
    state.temperatureView = true;
    // With the pointer off the picture there is no cell to describe or outline, so both are absent
    // rather than empty, while the cells are still coloured.
    const FrameScene off = describeFrame(world, state, palette, offPicture, 0.0f);
    EXPECT_EQ(off.readout, std::nullopt);
    EXPECT_EQ(off.brushOutline, std::nullopt);
    EXPECT_EQ(off.cells[off.grid.index(4, 5)], temperatureColour(1500.0f));
}

}  // namespace
}  // namespace tessolin
