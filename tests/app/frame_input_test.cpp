#include "app/frame_input.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

namespace tessolin {
namespace {

using namespace std::chrono_literals;

// Scripted input for one or more frames.
struct ScriptedHost {
    std::deque<sfc::Event> events;
    std::set<Key> keys;
    std::set<Button> buttons;
    sf::Vector2i mouse{0, 0};
    sf::Vector2u size{650, 550};
    bool focused = true;
    int focusQueries = 0;
    bool open = true;
    std::vector<std::chrono::milliseconds> sleeps;
    int fullScreenToggles = 0;

    std::optional<sfc::Event> pollEvent() {
        // A closed window delivers no more events.
        if (!open || events.empty()) return std::nullopt;
        sfc::Event event = events.front();
        events.pop_front();
        return event;
    }
    void close() { open = false; }
    sf::Vector2u windowSize() const { return size; }
    bool hasFocus() {
        ++focusQueries;
        return focused;
    }
    bool keyHeld(Key key) const { return keys.count(key) != 0; }
    bool buttonHeld(Button button) const { return buttons.count(button) != 0; }
    sf::Vector2i mousePosition() const { return mouse; }
    void sleep(std::chrono::milliseconds duration) { sleeps.push_back(duration); }
    void toggleFullScreen() { ++fullScreenToggles; }
};

sfc::Event wheel(float delta, bool vertical = true) {
    sfc::Event event;
    event.kind = sfc::Event::Kind::MouseWheelScrolled;
    event.verticalWheel = vertical;
    event.delta = delta;
    return event;
}

sfc::Event press(std::int32_t x, std::int32_t y, sf::Mouse::Button button = sf::Mouse::Button::Left) {
    sfc::Event event;
    event.kind = sfc::Event::Kind::MouseButtonPressed;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

sfc::Event release(sf::Mouse::Button button = sf::Mouse::Button::Left) {
    sfc::Event event;
    event.kind = sfc::Event::Kind::MouseButtonReleased;
    event.button = button;
    return event;
}

sfc::Event keyEvent(Key key, bool down = true) {
    sfc::Event event;
    event.kind = down ? sfc::Event::Kind::KeyPressed : sfc::Event::Kind::KeyReleased;
    event.key = sfmlKeys[static_cast<std::size_t>(key)];
    return event;
}

// The window pixel in the middle of a picture unit, for a window of this size.
sf::Vector2i pixelOf(sf::Vector2i unit, sf::Vector2u windowSize) {
    const PictureFit fit = fitPicture(windowSize);
    return {fit.left + (2 * unit.x + 1) * fit.width / (2 * pictureWidth),
            fit.top + (2 * unit.y + 1) * fit.height / (2 * pictureHeight)};
}

sfc::Event ofKind(sfc::Event::Kind kind) {
    sfc::Event event;
    event.kind = kind;
    return event;
}

// A world, palette and state to run frames against. The grain at the top of
// column 25 falls one row per step through the air below it, so its row
// counts the steps that ran.
struct Frame : ::testing::Test {
    World world;
    ElementPalette palette{{"sand", "rock", "water"},
                           {{255, 255, 0, 255}, {128, 128, 128, 255}, {0, 128, 255, 255}},
                           "right"};
    InteractionState state;
    ScriptedHost host;

    void SetUp() override {
        world.rng.seed(7);
        world.cells[25][0] = Cell{20.0f, "sand", "powder"};
    }

    FrameOutcome run() { return runFrameInput(host, state, world, palette); }

    int stepsTaken() const {
        for (std::size_t x = 0; x < 50; ++x) {
            for (std::size_t y = 0; y < 50; ++y) {
                if (world.cells[x][y].type == "sand") return static_cast<int>(y);
            }
        }
        return -1;
    }
};

TEST_F(Frame, WheelMovesBrushSizeOneStepPerVerticalEventWithinOneToFifty) {
    struct WheelCase {
        std::int32_t start;
        std::vector<sfc::Event> events;
        std::int32_t expected;
    };
    const std::vector<WheelCase> cases{
        {5, {wheel(1.0f)}, 6},
        {5, {wheel(-1.0f)}, 4},
        {5, {wheel(120.0f)}, 6},                        // one step however far
        {5, {wheel(-0.25f)}, 4},
        {5, {wheel(0.0f)}, 5},
        {5, {wheel(1.0f), wheel(1.0f), wheel(1.0f)}, 8},  // each event counts
        {50, {wheel(1.0f)}, 50},
        {1, {wheel(-1.0f)}, 1},
        {49, {wheel(1.0f), wheel(1.0f), wheel(-1.0f)}, 49},
        {5, {wheel(1.0f, false), wheel(-3.0f, false)}, 5},  // horizontal is ignored
    };
    for (const auto& c : cases) {
        state.brushSize = c.start;
        host.events.assign(c.events.begin(), c.events.end());
        run();
        EXPECT_EQ(state.brushSize, c.expected) << "from " << c.start;
        EXPECT_TRUE(host.events.empty());
    }
}

TEST_F(Frame, SpaceAndFDecideBetweenPausingSteppingAndRunning) {
    struct PauseCase {
        const char* what;
        bool pausedBefore;
        std::set<Key> keys;
        bool pausedAfter;
        int steps;
        std::size_t sleeps;
    };
    const PauseCase cases[] = {
        {"running, nothing held", false, {}, false, 1, 0},
        {"paused, nothing held", true, {}, true, 0, 0},
        {"running, Space pauses", false, {Key::Space}, true, 0, 1},
        {"paused, Space resumes and steps", true, {Key::Space}, false, 1, 1},
        {"paused, F steps once", true, {Key::F}, true, 1, 1},
        {"running, F does nothing", false, {Key::F}, false, 1, 0},
        {"running, Space then F steps once", false, {Key::Space, Key::F}, true, 1, 2},
        {"paused, Space resumes and F is idle", true, {Key::Space, Key::F}, false, 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        world = World();
        world.cells[25][0] = Cell{20.0f, "sand", "powder"};
        state = InteractionState{};
        state.paused = c.pausedBefore;
        state.pauseMessage = c.pausedBefore ? "paused\n" : "";
        host = ScriptedHost{};
        host.keys = c.keys;

        EXPECT_EQ(run(), FrameOutcome::Continue) << c.what;
        EXPECT_EQ(state.paused, c.pausedAfter) << c.what;
        EXPECT_EQ(state.pauseMessage, c.pausedAfter ? "paused\n" : "") << c.what;
        EXPECT_EQ(stepsTaken(), c.steps) << c.what;
        EXPECT_EQ(host.sleeps, std::vector<std::chrono::milliseconds>(c.sleeps, 500ms)) << c.what;
    }
}

TEST_F(Frame, KeysOneAndTwoChooseTheViewAndTwoWinsWhenBothAreHeld) {
    host.keys = {Key::Num2};
    run();
    EXPECT_TRUE(state.temperatureView);
    EXPECT_EQ(state.displayMode, "temperature");
    host.keys = {Key::Num1};
    run();
    EXPECT_FALSE(state.temperatureView);
    EXPECT_EQ(state.displayMode, "standard");
    host.keys = {Key::Num1, Key::Num2};
    run();
    EXPECT_TRUE(state.temperatureView);
    EXPECT_EQ(state.displayMode, "temperature");
}

TEST_F(Frame, EscapeEndsTheFrameBeforeAnyOtherKeyOrButton) {
    host.events = {wheel(1.0f)};
    host.keys = {Key::Escape, Key::Space, Key::F, Key::Num2};
    host.buttons = {Button::Left, Button::Right};
    host.mouse = {275, 5};
    EXPECT_EQ(run(), FrameOutcome::Quit);
    EXPECT_EQ(state.brushSize, 6) << "events are drained before the keys are polled";
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(state.temperatureView);
    EXPECT_TRUE(host.sleeps.empty());
    EXPECT_EQ(stepsTaken(), 0) << "no paint and no step";
}

TEST_F(Frame, CloseEventClosesTheWindowAndTheFrameStillRuns) {
    host.events = {ofKind(sfc::Event::Kind::Closed), wheel(1.0f)};
    host.keys = {Key::Num2};
    host.buttons = {Button::Left};  // nothing selected: paints "none"
    host.mouse = {0, 300};
    world.cells[0][27] = Cell{20.0f, "rock", "solid"};
    EXPECT_EQ(run(), FrameOutcome::Continue);
    EXPECT_FALSE(host.open);
    EXPECT_EQ(state.brushSize, 5) << "a closed window delivers no more events";
    EXPECT_TRUE(state.temperatureView);
    EXPECT_EQ(world.cells[0][27].type, "air") << "painting still ran";
    EXPECT_EQ(stepsTaken(), 1) << "the step still ran";
}

// Without the focus the frame runs as if nothing were held: the polls report
// keys and buttons held in other programs' windows.
TEST_F(Frame, HeldKeysAndButtonsActOnlyWhileTheWindowHasTheFocus) {
    struct FocusCase {
        const char* what;
        std::set<Key> keys;
        std::set<Button> buttons;
        bool pausedBefore;
        bool temperatureBefore;
        // what the frame does with the focus
        FrameOutcome outcome;
        bool pausedAfter;
        bool temperatureAfter;
        int steps;
        std::size_t sleeps;
        // Right of the grain, so that stepsTaken() finds the grain first.
        const char* painted;  // cell (33, 3), painted by the left button
        const char* erased;   // cell (35, 5), rock unless the right button erases it
    };
    const FocusCase cases[] = {
        {"Escape", {Key::Escape}, {}, false, false, FrameOutcome::Quit, false, false, 0, 0, "air", "rock"},
        {"Space", {Key::Space}, {}, false, false, FrameOutcome::Continue, true, false, 0, 1, "air", "rock"},
        {"F while paused", {Key::F}, {}, true, false, FrameOutcome::Continue, true, false, 1, 1, "air", "rock"},
        {"1", {Key::Num1}, {}, false, true, FrameOutcome::Continue, false, false, 1, 0, "air", "rock"},
        {"2", {Key::Num2}, {}, false, false, FrameOutcome::Continue, false, true, 1, 0, "air", "rock"},
        {"left button", {}, {Button::Left}, true, false, FrameOutcome::Continue, true, false, 0, 0, "sand", "rock"},
        {"left Shift and left Control with the left button", {Key::LShift, Key::LControl}, {Button::Left},
         true, false, FrameOutcome::Continue, true, false, 0, 0, "sand", "rock"},
        {"right button", {}, {Button::Right}, true, false, FrameOutcome::Continue, true, false, 0, 0, "air", "air"},
    };
    for (const auto& c : cases) {
        for (const bool focused : {true, false}) {
            world = World();
            world.cells[25][0] = Cell{20.0f, "sand", "powder"};
            world.cells[35][5] = Cell{20.0f, "rock", "solid"};
            palette.selected = 0;  // sand
            state = InteractionState{};
            state.paused = c.pausedBefore;
            state.temperatureView = c.temperatureBefore;
            host = ScriptedHost{};
            host.focused = focused;
            host.keys = c.keys;
            host.buttons = c.buttons;
            host.mouse = {390, 60};  // cell (35, 5)
            const std::string what = std::string(c.what) + (focused ? ", focused" : ", not focused");

            const FrameOutcome outcome = run();
            EXPECT_EQ(host.focusQueries, 1) << what << ": one focus query per frame";
            if (focused) {
                EXPECT_EQ(outcome, c.outcome) << what;
                EXPECT_EQ(state.paused, c.pausedAfter) << what;
                EXPECT_EQ(state.temperatureView, c.temperatureAfter) << what;
                EXPECT_EQ(stepsTaken(), c.steps) << what;
                EXPECT_EQ(host.sleeps.size(), c.sleeps) << what;
                EXPECT_EQ(world.cells[33][3].type, c.painted) << what;
                EXPECT_EQ(world.cells[35][5].type, c.erased) << what;
            } else {
                EXPECT_EQ(outcome, FrameOutcome::Continue) << what;
                EXPECT_EQ(state.paused, c.pausedBefore) << what;
                EXPECT_EQ(state.temperatureView, c.temperatureBefore) << what;
                EXPECT_EQ(stepsTaken(), c.pausedBefore ? 0 : 1) << what << ": the step runs unless paused";
                EXPECT_TRUE(host.sleeps.empty()) << what;
                EXPECT_EQ(world.cells[33][3].type, "air") << what;
                EXPECT_EQ(world.cells[35][5].type, "rock") << what;
            }
        }
    }
}

// The events come to this window alone, so they count with or without the
// focus: the press that gives the window the focus selects the item under it.
TEST_F(Frame, EventsAreHandledWithoutTheFocus) {
    host.focused = false;
    host.events = {press(615, 225), wheel(1.0f), ofKind(sfc::Event::Kind::Closed)};
    EXPECT_EQ(run(), FrameOutcome::Continue);
    EXPECT_EQ(palette.selectedName(), "sand");
    EXPECT_EQ(state.brushSize, 6);
    EXPECT_FALSE(host.open);
    EXPECT_EQ(stepsTaken(), 1);
}

// The column is placed in the picture, so at every window size a press on an
// item's place on the screen selects it, and a press in a margin selects
// nothing and paints nothing.
TEST_F(Frame, PressesSelectAndPaintWhatLiesUnderThemAtEveryWindowSize) {
    // Three items in the picture: tops 219, 259 and 299, at x 610 to 641.
    const sf::Vector2u sizes[] = {{650, 550}, {1300, 1100}, {1000, 550}, {650, 1100}, {800, 300}};
    for (const sf::Vector2u size : sizes) {
        const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y);
        world = World();
        palette.selected = -1;
        state = InteractionState{};
        state.paused = true;
        host = ScriptedHost{};
        host.size = size;
        for (const auto& [item, name] : {std::pair{2, "water"}, {0, "sand"}, {1, "rock"}}) {
            host.events = {press(pixelOf({625, 235 + 40 * item}, size).x,
                                 pixelOf({625, 235 + 40 * item}, size).y)};
            run();
            EXPECT_EQ(palette.selectedName(), name) << what;
        }
        // Rock under a click on cell (20, 30), in the window's pixels.
        const sf::Vector2i cell = pixelOf({20 * 11 + 5, 30 * 11 + 5}, size);
        host.events = {press(cell.x, cell.y)};
        run();
        EXPECT_EQ(world.cells[20][30].type, "rock") << what;
        EXPECT_EQ(world.cells[22][32].type, "rock") << what;
        EXPECT_EQ(world.cells[23][30].type, "air") << what;

        // Presses and a held button in every margin the window has.
        const PictureFit fit = fitPicture(size);
        std::vector<sf::Vector2i> margins;
        if (fit.left > 0) margins.push_back({fit.left - 1, fit.top + 10});
        if (fit.left + fit.width < static_cast<std::int32_t>(size.x)) {
            margins.push_back({fit.left + fit.width, fit.top + fit.height / 2});
        }
        if (fit.top > 0) margins.push_back({fit.left + 10, fit.top - 1});
        if (fit.top + fit.height < static_cast<std::int32_t>(size.y)) {
            margins.push_back({fit.left + 10, fit.top + fit.height});
        }
        world = World();
        for (const sf::Vector2i at : margins) {
            host.events = {press(at.x, at.y)};
            host.buttons = {};
            run();
            host.buttons = {Button::Left};
            host.mouse = at;
            run();
        }
        host.buttons = {};
        EXPECT_EQ(palette.selectedName(), "rock") << what;
        for (std::size_t x = 0; x < 50; ++x) {
            for (std::size_t y = 0; y < 50; ++y) {
                EXPECT_EQ(world.cells[x][y].type, "air") << what << ": a margin press painted (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(Frame, LeftButtonPaintsTheSelectionWithStrengthFromTheLeftModifiers) {
    struct StrengthCase {
        std::set<Key> keys;
        float temperature;
    };
    const StrengthCase cases[] = {
        {{}, 30.0f},
        {{Key::LShift}, 70.0f},
        {{Key::LControl}, 25.0f},
        {{Key::LShift, Key::LControl}, 70.0f},  // Shift wins
    };
    for (const auto& c : cases) {
        ElementPalette tools({"heat"}, {{255, 0, 0, 255}}, "right");
        tools.selected = 0;
        World target;
        state.paused = true;  // no step, so only the brush changes temperatures
        host = ScriptedHost{};
        host.keys = c.keys;
        host.buttons = {Button::Left};
        host.mouse = {55, 55};
        runFrameInput(host, state, target, tools);
        EXPECT_EQ(target.cells[5][5].temperature, c.temperature);
        EXPECT_EQ(target.cells[3][3].temperature, c.temperature) << "brush size 5";
        EXPECT_EQ(target.cells[2][2].temperature, 20.0f);
    }
}

TEST_F(Frame, RightButtonErasesAfterTheLeftButtonPaints) {
    palette.selected = 0;  // sand
    state.paused = true;
    host.buttons = {Button::Left};
    host.mouse = {300, 300};
    run();
    EXPECT_EQ(world.cells[27][27].type, "sand");
    host.buttons = {Button::Left, Button::Right};
    world.cells[30][30].type = "air";
    run();
    EXPECT_EQ(world.cells[27][27].type, "air") << "the erase runs second and wins";
    EXPECT_EQ(world.cells[25][25].type, "air");
}

TEST_F(Frame, LeftButtonWithNothingSelectedErases) {
    world.cells[10][10] = Cell{300.0f, "rock", "solid"};
    state.paused = true;
    host.buttons = {Button::Left};
    host.mouse = {110, 110};
    run();
    EXPECT_EQ(world.cells[10][10], (Cell{20.0f, "air", "special"}));
}

// A quick tap or click begins and ends between two polls: its press event
// still acts once in that frame, as if it had been held for it. A press that
// the poll also sees held acts once, and a held one acts in every frame.
TEST_F(Frame, APressThatEndsBeforeThePollActsOnceInItsFrame) {
    struct PressCase {
        const char* what;
        std::vector<sfc::Event> events;
        std::set<Key> keys;        // held at the poll
        std::set<Button> buttons;  // held at the poll
        bool pausedBefore;
        // what the frame does
        FrameOutcome outcome;
        bool pausedAfter;
        bool temperatureAfter;
        int steps;
        std::size_t sleeps;
        int fullScreenToggles;
        const char* cell;    // cell (33, 3): rock before, under the press at (365, 35)
        float temperature;   // of cell (33, 3)
    };
    const sf::Mouse::Button left = sf::Mouse::Button::Left;
    const sf::Mouse::Button right = sf::Mouse::Button::Right;
    const PressCase cases[] = {
        {"Escape tapped", {keyEvent(Key::Escape), keyEvent(Key::Escape, false)}, {}, {}, false,
         FrameOutcome::Quit, false, false, 0, 0, 0, "rock", 20.0f},
        {"Space tapped", {keyEvent(Key::Space), keyEvent(Key::Space, false)}, {}, {}, false,
         FrameOutcome::Continue, true, false, 0, 1, 0, "rock", 20.0f},
        {"Space tapped twice", {keyEvent(Key::Space), keyEvent(Key::Space, false), keyEvent(Key::Space)},
         {}, {}, false, FrameOutcome::Continue, true, false, 0, 1, 0, "rock", 20.0f},
        {"Space pressed and still held", {keyEvent(Key::Space)}, {Key::Space}, {}, false,
         FrameOutcome::Continue, true, false, 0, 1, 0, "rock", 20.0f},
        {"F tapped while paused", {keyEvent(Key::F), keyEvent(Key::F, false)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 1, 1, 0, "rock", 20.0f},
        {"F tapped while running", {keyEvent(Key::F), keyEvent(Key::F, false)}, {}, {}, false,
         FrameOutcome::Continue, false, false, 1, 0, 0, "rock", 20.0f},
        {"2 tapped", {keyEvent(Key::Num2), keyEvent(Key::Num2, false)}, {}, {}, false,
         FrameOutcome::Continue, false, true, 1, 0, 0, "rock", 20.0f},
        {"1 tapped after 2", {keyEvent(Key::Num2), keyEvent(Key::Num1)}, {}, {}, false,
         FrameOutcome::Continue, false, true, 1, 0, 0, "rock", 20.0f},  // 2 is looked at last
        {"F11 tapped", {keyEvent(Key::F11), keyEvent(Key::F11, false)}, {}, {}, false,
         FrameOutcome::Continue, false, false, 1, 0, 1, "rock", 20.0f},
        {"F11 held, no new press", {}, {Key::F11}, {}, false,
         FrameOutcome::Continue, false, false, 1, 0, 0, "rock", 20.0f},
        {"left clicked", {press(365, 35, left)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 30.0f},
        {"left clicked with left Shift tapped around it",
         {keyEvent(Key::LShift), press(365, 35, left), keyEvent(Key::LShift, false)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 70.0f},
        {"left clicked after left Control let go",
         {keyEvent(Key::LControl), keyEvent(Key::LControl, false), press(365, 35, left)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 30.0f},
        {"left pressed and still held, pointer moved away", {press(365, 35, left)}, {}, {Button::Left}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 20.0f},
        {"left clicked, then pressed again elsewhere and held",
         {press(365, 35, left), release(left), press(100, 400, left)}, {}, {Button::Left}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 30.0f},
        {"left clicked, then pressed again after the events were drained", {press(365, 35, left), release(left)},
         {}, {Button::Left}, true, FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 30.0f},
        {"right clicked", {press(365, 35, right)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "air", 20.0f},
        {"right clicked, then pressed again elsewhere and held",
         {press(365, 35, right), release(right), press(100, 400, right)}, {}, {Button::Right}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "air", 20.0f},
        {"middle clicked", {press(365, 35, sf::Mouse::Button::Middle)}, {}, {}, true,
         FrameOutcome::Continue, true, false, 0, 0, 0, "rock", 20.0f},
    };
    for (const auto& c : cases) {
        world = World();
        world.cells[25][0] = Cell{20.0f, "sand", "powder"};
        world.cells[33][3] = Cell{20.0f, "rock", "solid"};
        ElementPalette tools({"heat"}, {{255, 0, 0, 255}}, "right");
        tools.selected = 0;
        state = InteractionState{};
        state.paused = c.pausedBefore;
        state.pauseMessage = c.pausedBefore ? "paused\n" : "";
        host = ScriptedHost{};
        host.events.assign(c.events.begin(), c.events.end());
        host.keys = c.keys;
        host.buttons = c.buttons;
        host.mouse = {100, 400};  // where a held button paints: cell (9, 36)

        EXPECT_EQ(runFrameInput(host, state, world, tools), c.outcome) << c.what;
        EXPECT_EQ(state.paused, c.pausedAfter) << c.what;
        EXPECT_EQ(state.temperatureView, c.temperatureAfter) << c.what;
        if (c.outcome == FrameOutcome::Continue) {
            EXPECT_EQ(stepsTaken(), c.steps) << c.what;
        }
        EXPECT_EQ(host.sleeps.size(), c.sleeps) << c.what;
        EXPECT_EQ(host.fullScreenToggles, c.fullScreenToggles) << c.what;
        EXPECT_EQ(world.cells[33][3].type, c.cell) << c.what;
        EXPECT_EQ(world.cells[33][3].temperature, c.temperature) << c.what;
        const bool held = c.buttons.count(Button::Left) != 0;
        EXPECT_EQ(world.cells[9][36].temperature, held ? 30.0f : 20.0f) << c.what;
    }
}

TEST_F(Frame, HeldKeysActInEveryFrameAndPressesOnlyInTheirOwn) {
    host.keys = {Key::Num2};
    host.events = {keyEvent(Key::Num2)};
    run();
    EXPECT_TRUE(state.temperatureView);
    host.keys = {};
    host.events = {keyEvent(Key::Num1), keyEvent(Key::Num1, false)};
    run();
    EXPECT_FALSE(state.temperatureView) << "the tap of 1 acted";
    state.temperatureView = true;
    run();
    EXPECT_TRUE(state.temperatureView) << "the tap acted again in a later frame";

    // Space held for three frames toggles in each, as before.
    host.keys = {Key::Space};
    host.events = {keyEvent(Key::Space)};
    for (int frame = 0; frame < 3; ++frame) run();
    EXPECT_TRUE(state.paused);
    EXPECT_EQ(host.sleeps.size(), 3u);

    // A button held over several frames paints once in each.
    ElementPalette tools({"heat"}, {{255, 0, 0, 255}}, "right");
    tools.selected = 0;
    host = ScriptedHost{};
    host.events = {press(55, 55)};
    host.buttons = {Button::Left};
    host.mouse = {55, 55};
    for (int frame = 0; frame < 3; ++frame) runFrameInput(host, state, world, tools);
    EXPECT_EQ(world.cells[5][5].temperature, 50.0f) << "three frames of 10 degrees each";
}

// The poll may see a key held before its press event has come: the event then
// comes in the next frame, after the press has acted as held, and must not act
// again. A press after the key's release is a new one, and so is one after the
// focus has been away, where the release may have gone.
TEST_F(Frame, APressSeenHeldBeforeItsEventComesActsOnce) {
    struct FrameInput {
        std::set<Key> keys;  // held at the poll
        std::vector<sfc::Event> events;
        bool focused = true;
    };
    struct LateCase {
        const char* what;
        std::vector<FrameInput> frames;
        bool pausedAfter;
        std::size_t sleeps;  // one for each time Space acted
    };
    const sfc::Event down = keyEvent(Key::Space);
    const sfc::Event up = keyEvent(Key::Space, false);
    const LateCase cases[] = {
        {"held at the poll, its events in the next frame", {{{Key::Space}, {}}, {{}, {down, up}}}, true, 1},
        {"held at two polls, its events after them",
         {{{Key::Space}, {}}, {{Key::Space}, {}}, {{}, {down, up}}}, false, 2},
        {"its events, then another tap in the same frame", {{{Key::Space}, {}}, {{}, {down, up, down, up}}},
         false, 2},
        {"its events, then another tap in a later frame",
         {{{Key::Space}, {}}, {{}, {down, up}}, {{}, {down, up}}}, false, 2},
        {"a tap after a frame without the focus", {{{Key::Space}, {}}, {{}, {}, false}, {{}, {down, up}}},
         false, 2},
    };
    for (const auto& c : cases) {
        state = InteractionState{};
        host = ScriptedHost{};
        for (const auto& frame : c.frames) {
            host.keys = frame.keys;
            host.events.assign(frame.events.begin(), frame.events.end());
            host.focused = frame.focused;
            run();
        }
        EXPECT_EQ(state.paused, c.pausedAfter) << c.what;
        EXPECT_EQ(host.sleeps.size(), c.sleeps) << c.what;
    }
}

// The same for each key that acts and for both buttons: seen held at the
// poll, its late event does not act again; a release and a new press do,
// and so does a press after a frame without the focus.
TEST_F(Frame, EachKeyAndButtonSeenHeldBeforeItsEventActsOnce) {
    struct Input {
        const char* what;
        std::vector<sfc::Event> down, up;  // its press and release events
        std::set<Key> keys;                // held at the poll while it is down
        std::set<Button> buttons;
        bool temperatureView;              // the view before each frame, which 1 changes
    };
    const sf::Mouse::Button right = sf::Mouse::Button::Right;
    const Input inputs[] = {
        {"Space", {keyEvent(Key::Space)}, {keyEvent(Key::Space, false)}, {Key::Space}, {}, false},
        {"F", {keyEvent(Key::F)}, {keyEvent(Key::F, false)}, {Key::F}, {}, false},
        {"1", {keyEvent(Key::Num1)}, {keyEvent(Key::Num1, false)}, {Key::Num1}, {}, true},
        {"2", {keyEvent(Key::Num2)}, {keyEvent(Key::Num2, false)}, {Key::Num2}, {}, false},
        {"left button", {press(365, 35)}, {release()}, {}, {Button::Left}, false},
        {"right button", {press(365, 35, right)}, {release(right)}, {}, {Button::Right}, false},
    };
    struct Next {
        const char* what;
        bool letGoElsewhere;  // a frame without the focus first
        bool againFirst;      // let go and pressed again before the late event
        bool acts;
    };
    const Next nexts[] = {
        {"the late event", false, false, false},
        {"a release and a new press", false, true, true},
        {"a press after a frame without the focus", true, false, true},
    };
    ElementPalette tools({"heat"}, {{255, 0, 0, 255}}, "right");
    tools.selected = 0;
    for (const auto& input : inputs) {
        for (const auto& next : nexts) {
            state = InteractionState{};
            state.paused = true;  // so that F steps
            host = ScriptedHost{};
            host.mouse = {365, 35};  // cell (33, 3)
            // Whether the frame acted: Space and F block, 1 and 2 switch the
            // view, the heat tool warms cell (33, 3) and the right button
            // erases its rock. All is set back for the next frame.
            const auto acted = [&] {
                const bool did = !host.sleeps.empty() || state.temperatureView != input.temperatureView ||
                                 world.cells[33][3].type != "rock" ||
                                 world.cells[33][3].temperature != 20.0f;
                host.sleeps.clear();
                state.temperatureView = input.temperatureView;
                world = World();
                world.cells[33][3] = Cell{20.0f, "rock", "solid"};
                return did;
            };
            acted();

            host.keys = input.keys;
            host.buttons = input.buttons;
            runFrameInput(host, state, world, tools);
            EXPECT_TRUE(acted()) << input.what << ": held at the poll";
            host.keys.clear();
            host.buttons.clear();
            if (next.letGoElsewhere) {
                host.focused = false;
                runFrameInput(host, state, world, tools);
                EXPECT_FALSE(acted()) << input.what << " without the focus";
                host.focused = true;
            }
            if (next.againFirst) {
                host.events.insert(host.events.end(), input.up.begin(), input.up.end());
            }
            host.events.insert(host.events.end(), input.down.begin(), input.down.end());
            host.events.insert(host.events.end(), input.up.begin(), input.up.end());
            runFrameInput(host, state, world, tools);
            EXPECT_EQ(acted(), next.acts) << input.what << ", then " << next.what;
        }
    }
}

// A press on the palette selects the item and paints nothing; without the
// focus a press still selects, but no key or button acts.
TEST_F(Frame, PressesOnThePaletteSelectAndPressesWithoutTheFocusDoNothingElse) {
    world.cells[40][40] = Cell{20.0f, "rock", "solid"};
    state.paused = true;
    host.events = {press(615, 225), press(615, 265, sf::Mouse::Button::Right)};
    run();
    EXPECT_EQ(palette.selectedName(), "rock");

    host.focused = false;
    host.events = {press(445, 445), press(445, 445, sf::Mouse::Button::Right), keyEvent(Key::Space),
                   keyEvent(Key::Num2), keyEvent(Key::F11), press(615, 305)};
    run();
    EXPECT_EQ(palette.selectedName(), "water") << "the events still select";
    EXPECT_EQ(world.cells[40][40].type, "rock") << "no erase without the focus";
    EXPECT_EQ(world.cells[42][42].type, "air") << "no paint without the focus";
    EXPECT_TRUE(state.paused);
    EXPECT_FALSE(state.temperatureView);
    EXPECT_EQ(host.fullScreenToggles, 0);
    EXPECT_TRUE(host.sleeps.empty());
}

}  // namespace
}  // namespace tessolin
