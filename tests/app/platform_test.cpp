#include "app/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "app/windows_api.hpp"
#else
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace tessolin {

// For the messages of failed checks (found by argument-dependent lookup).
std::ostream& operator<<(std::ostream& out, const PixelSize& size) {
    return out << size.width << " x " << size.height;
}

}  // namespace tessolin

namespace sf {

std::ostream& operator<<(std::ostream& out, const Vector2i& point) {
    return out << "(" << point.x << ", " << point.y << ")";
}

}  // namespace sf

namespace tessolin {

namespace {

constexpr PixelSize picture{650, 550};
constexpr PixelSize roomy{3840, 2160};

TEST(InitialWindowSize, ScalesThePictureByTheDesktopWithinTheUsableArea) {
    struct SizeCase {
        double scale;
        PixelSize area;
        PixelSize expected;
    };
    const std::vector<SizeCase> cases{
        {1.0, roomy, {650, 550}},
        {1.5, roomy, {975, 825}},
        {2.0, roomy, {1300, 1100}},
        {3.0, roomy, {1950, 1650}},
        {0.5, roomy, {650, 550}},  // below 1 counts as 1
        {0.0, roomy, {650, 550}},
        {std::nan(""), roomy, {650, 550}},
        {1.25, roomy, {813, 688}},  // 812.5 x 687.5: halves round up
        {1.1, roomy, {715, 605}},
        {1.3, roomy, {845, 715}},
        {2.0, {1300, 1100}, {1300, 1100}},  // exactly fits
        // Too tall: the height of the area, the width of the same shape.
        {2.0, {1920, 1050}, {1241, 1050}},
        {3.0, {1600, 1200}, {1418, 1200}},
        // Too wide: the width of the area.
        {2.0, {1200, 1600}, {1200, 1015}},
        {std::numeric_limits<double>::infinity(), {1000, 1000}, {1000, 846}},
        // A screen smaller than the picture shrinks it.
        {1.0, {640, 480}, {567, 480}},
        {1.0, {1, 1}, {1, 1}},
        // No area known limits nothing.
        {2.0, DesktopMetrics{}.usableArea, {1300, 1100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initialWindowSize(picture, {c.scale, c.area}), c.expected)
            << "scale " << c.scale << " in " << c.area;
    }
}

// Wherever the area limits the size, the window fits, fills the side that
// limits it and keeps the picture's shape to within one pixel.
TEST(InitialWindowSize, FitsEveryAreaInTheSameShape) {
    for (unsigned width = 300; width <= 4000; width += 37) {
        for (unsigned height = 300; height <= 3000; height += 41) {
            for (const double scale : {1.0, 1.75, 2.0, 4.0}) {
                const PixelSize size = initialWindowSize(picture, {scale, {width, height}});
                SCOPED_TRACE(testing::Message() << "scale " << scale << " in " << width << " x "
                                                << height << ": " << size);
                ASSERT_LE(size.width, width);
                ASSERT_LE(size.height, height);
                ASSERT_TRUE(size.width == width || size.height == height ||
                            (size.width == static_cast<unsigned>(std::lround(650 * scale)) &&
                             size.height == static_cast<unsigned>(std::lround(550 * scale))));
                const double widthForHeight = size.height * 650.0 / 550.0;
                ASSERT_LE(std::abs(size.width - widthForHeight), 1.0);
            }
        }
    }
}

// Centred in the usable area, offset by the work area's corner; the spare
// room halved (rounded down) on each side; at the corner where there is
// none; nothing where the area is not known.
TEST(CentredCorner, HalvesTheSpareRoomOfTheUsableArea) {
    struct CornerCase {
        PixelSize size;
        PixelSize area;
        sf::Vector2i workCorner;
        std::optional<sf::Vector2i> expected;
    };
    const std::vector<CornerCase> cases{
        {picture, {1600, 1200}, {0, 0}, sf::Vector2i{475, 325}},
        {picture, {1920, 1080}, {0, 0}, sf::Vector2i{635, 265}},
        {picture, {1920, 1035}, {0, 25}, sf::Vector2i{635, 267}},  // a panel on top
        {picture, {1918, 1059}, {1920, 20}, sf::Vector2i{2554, 274}},  // the right-hand monitor
        {picture, {651, 553}, {0, 0}, sf::Vector2i{0, 1}},  // odd spare room: rounded down
        {picture, {650, 550}, {10, 20}, sf::Vector2i{10, 20}},
        {{1300, 1100}, {1000, 800}, {-1920, 0}, sf::Vector2i{-1920, 0}},  // larger: the corner
        {picture, DesktopMetrics{}.usableArea, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const DesktopMetrics desktop{1.0, c.area, c.workCorner};
        EXPECT_EQ(centredCorner(c.size, desktop), c.expected)
            << c.size << " in " << c.area << " at (" << c.workCorner.x << ", " << c.workCorner.y << ")";
    }
}

// The desktops of two monitors that users have, and where a 650 x 550
// window with a frame of 1, 1, 20, 1 opens on them: on the monitor under
// the pointer, else the primary one, else the first, and wholly on it.
TEST(MonitorForNewWindow, OpensOnOneMonitorCentredInItsWorkArea) {
    const ScreenRect left{0, 0, 1920, 1080};
    const ScreenRect right{1920, 0, 1920, 1080};
    const ScreenRect big{0, 0, 2560, 1440};
    const ScreenRect smallRight{2560, 0, 1920, 1080};
    const ScreenRect smallLeft{0, 0, 1920, 1080};
    const ScreenRect bigRight{1920, 0, 2560, 1440};
    const ScreenRect top{0, 0, 1920, 1080};
    const ScreenRect below{0, 1080, 1920, 1080};
    const auto monitor = [](ScreenRect area, bool primary = false) { return Monitor{area, area, primary}; };
    struct MonitorCase {
        const char* what;
        std::vector<Monitor> monitors;
        std::optional<sf::Vector2i> pointer;
        sf::Vector2i expected;  // the frame's corner
    };
    const std::vector<MonitorCase> cases{
        {"one monitor", {monitor(left)}, sf::Vector2i{5, 5}, {634, 254}},
        {"one monitor, no pointer", {monitor(left)}, std::nullopt, {634, 254}},
        {"two equal, pointer left", {monitor(left), monitor(right)}, sf::Vector2i{100, 100}, {634, 254}},
        {"two equal, pointer right", {monitor(left), monitor(right)}, sf::Vector2i{1920, 0}, {2554, 254}},
        {"two equal, right primary", {monitor(left), monitor(right, true)}, std::nullopt, {2554, 254}},
        {"two equal, pointer on neither", {monitor(left), monitor(right, true)}, sf::Vector2i{-5, 2000},
         {2554, 254}},
        {"2560 beside 1920, pointer on the big one", {monitor(big, true), monitor(smallRight)},
         sf::Vector2i{2559, 1439}, {954, 434}},
        {"2560 beside 1920, pointer on the small one", {monitor(big, true), monitor(smallRight)},
         sf::Vector2i{2560, 1079}, {3194, 254}},
        {"2560 beside 1920, pointer below the small one", {monitor(big, true), monitor(smallRight)},
         sf::Vector2i{3000, 1200}, {954, 434}},
        {"1920 beside 2560, pointer on the big one", {monitor(smallLeft), monitor(bigRight, true)},
         sf::Vector2i{4479, 10}, {2874, 434}},
        {"1920 beside 2560, pointer on the small one", {monitor(smallLeft), monitor(bigRight, true)},
         sf::Vector2i{1919, 10}, {634, 254}},
        {"one above another, pointer below", {monitor(top, true), monitor(below)}, sf::Vector2i{10, 1080},
         {634, 1334}},
        {"one above another, pointer above", {monitor(top), monitor(below)}, sf::Vector2i{10, 1079},
         {634, 254}},
        {"one above another, no pointer, no primary", {monitor(below), monitor(top)}, std::nullopt,
         {634, 1334}},
        {"a panel on the right-hand one", {monitor(left), Monitor{right, {1920, 40, 1920, 1040}, true}},
         std::nullopt, {2554, 274}},
    };
    const FrameExtents frame{1, 1, 20, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Monitor> chosen = monitorForNewWindow(c.monitors, c.pointer);
        ASSERT_TRUE(chosen);
        const DesktopMetrics desktop = metricsOn(*chosen, frame, 1.0);
        const std::optional<sf::Vector2i> corner = centredCorner(picture, desktop);
        ASSERT_TRUE(corner);
        EXPECT_EQ(*corner, c.expected) << "at (" << corner->x << ", " << corner->y << ")";
        const ScreenRect framed{corner->x, corner->y, 650 + 2, 550 + 21};
        EXPECT_EQ(intersection(framed, chosen->workArea), framed) << "not wholly on its monitor";
    }
    EXPECT_FALSE(monitorForNewWindow({}, sf::Vector2i{0, 0}));
}

// Full screen goes to the monitor that holds most of the window; where it
// holds as much of two, the first; where it lies on none, the primary one.
TEST(MonitorHoldingMost, IsTheOneWithTheLargestPartOfTheWindow) {
    const Monitor left{{0, 0, 2560, 1440}, {0, 0, 2560, 1440}, false};
    const Monitor right{{2560, 0, 1920, 1080}, {2560, 0, 1920, 1080}, true};
    struct HoldingCase {
        ScreenRect window;
        ScreenRect expected;
    };
    const std::vector<HoldingCase> cases{
        {{100, 100, 650, 550}, left.area},
        {{2600, 100, 650, 550}, right.area},
        {{2235, 100, 650, 550}, left.area},   // 325 left, 325 right: the first
        {{2236, 100, 650, 550}, right.area},  // one column more on the right
        {{2000, 1000, 650, 550}, left.area},  // only the left one reaches below 1080
        {{2500, 1100, 650, 550}, left.area},
        {{5000, 0, 650, 550}, right.area},    // on none: the primary
        {{-700, -600, 650, 550}, right.area},
    };
    for (const auto& c : cases) {
        const std::optional<Monitor> chosen = monitorHoldingMost({left, right}, c.window);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->area.x, c.expected.x)
            << "window " << c.window.width << " x " << c.window.height << " at (" << c.window.x
            << ", " << c.window.y << ")";
    }
    EXPECT_FALSE(monitorHoldingMost({}, {0, 0, 10, 10}));
}

#if defined(TESSOLIN_HAVE_X11)

// The resource database as xrdb loads it into the server: Xft.dpi / 96, or 1.
TEST(ScaleFromResources, ReadsXftDpiFromTheResourceDatabase) {
    struct ResourceCase {
        const char* resources;
        double expected;
    };
    const std::vector<ResourceCase> cases{
        {"Xft.dpi:\t192\n", 2.0},
        {"Xft.dpi: 144\n", 1.5},
        {"Xft.dpi:\t120.0\n", 1.25},
        {"Xft.dpi:\t72\n", 0.75},  // the sizing counts it as 1
        {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0},
        {"Xft.dpi:\t192   \n", 2.0},
        {"*dpi:\t144\n", 1.5},  // a loose binding matches, as it does for Xft
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2.0},  // the last one counts, as in xrdb
        {"", 1.0},
        {nullptr, 1.0},
        {"Xcursor.size:\t48\n", 1.0},
        {"Xft.dpix:\t192\n", 1.0},
        {"XTerm.dpi:\t192\n", 1.0},
        {"Xft.dpi:\n", 1.0},
        {"Xft.dpi:\tlarge\n", 1.0},
        {"Xft.dpi:\t192dpi\n", 1.0},
        {"Xft.dpi:\t0\n", 1.0},
        {"Xft.dpi:\t-192\n", 1.0},
        {"Xft.dpi:\tinf\n", 1.0},
        {"Xft.dpi:\tnan\n", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(scaleFromResources(c.resources), c.expected)
            << "resources \"" << (c.resources ? c.resources : "(none)") << "\"";
    }
}

// What the server and the window manager report, read into the usable
// area and its corner: the work area of the current desktop within the
// monitor that the window opens on, less the frame of a new window.
TEST(MetricsOf, ReadsTheWorkAreaAndTheFrameExtents) {
    const std::vector<Monitor> none;
    const std::vector<Monitor> twoScreens{{{0, 0, 1920, 1080}, {}, false},
                                          {{1920, 0, 1920, 1080}, {}, false}};
    struct DesktopCase {
        const char* what;
        std::vector<Monitor> monitors;
        std::vector<unsigned long> workAreas;
        std::vector<unsigned long> currentDesktop;
        std::vector<unsigned long> frameExtents;
        std::optional<sf::Vector2i> pointer;
        PixelSize usable;
        sf::Vector2i corner;
    };
    const std::vector<DesktopCase> cases{
        {"nothing set: the screen", none, {}, {}, {}, std::nullopt, {1600, 1200}, {0, 0}},
        {"a work area", none, {0, 25, 1600, 1175}, {}, {}, std::nullopt, {1600, 1175}, {0, 25}},
        {"the current desktop's", none, {0, 0, 1600, 1200, 10, 20, 1500, 1100}, {1}, {}, std::nullopt,
         {1500, 1100}, {10, 20}},
        {"a desktop with no work area: the first", none, {0, 0, 1600, 1000}, {3}, {}, std::nullopt,
         {1600, 1000}, {0, 0}},
        {"too few items: the screen", none, {0, 0, 1600}, {}, {}, std::nullopt, {1600, 1200}, {0, 0}},
        {"an empty work area: the screen", none, {0, 0, 0, 1200}, {}, {}, std::nullopt, {1600, 1200},
         {0, 0}},
        {"larger than the screen: within it", none, {0, 0, 5000, 5000}, {}, {}, std::nullopt,
         {1600, 1200}, {0, 0}},
        {"the frame comes off", none, {0, 0, 1600, 1000}, {}, {1, 1, 20, 1}, std::nullopt, {1598, 979},
         {0, 0}},
        {"a frame of too few items counts for nothing", none, {}, {}, {1, 1, 20}, std::nullopt,
         {1600, 1200}, {0, 0}},
        {"a frame wider than the area leaves a pixel", none, {}, {}, {1000, 1000, 0, 0}, std::nullopt,
         {1, 1200}, {0, 0}},
        {"two screens, the pointer on the right", twoScreens, {}, {}, {}, sf::Vector2i{2000, 500},
         {1920, 1080}, {1920, 0}},
        {"two screens, no pointer: the first", twoScreens, {}, {}, {}, std::nullopt, {1920, 1080},
         {0, 0}},
        // openbox's work area over both, less a panel along the bottom.
        {"two screens and a panel", twoScreens, {0, 0, 3840, 1040}, {0}, {1, 1, 20, 1},
         sf::Vector2i{3000, 10}, {1918, 1019}, {1920, 0}},
    };
    for (const auto& c : cases) {
        X11Desktop desktop;
        desktop.screen = c.monitors.empty() ? PixelSize{1600, 1200} : PixelSize{3840, 1080};
        desktop.monitors = c.monitors;
        desktop.workAreas = c.workAreas;
        desktop.currentDesktop = c.currentDesktop;
        desktop.frameExtents = c.frameExtents;
        desktop.pointer = c.pointer;
        desktop.resources = "Xft.dpi:\t144\n";
        const DesktopMetrics metrics = metricsOf(desktop);
        EXPECT_EQ(metrics.usableArea, c.usable) << c.what;
        EXPECT_EQ(metrics.workCorner, c.corner) << c.what;
        EXPECT_DOUBLE_EQ(metrics.scale, 1.5) << c.what;
    }
}

#endif

#if defined(_WIN32)

// Clears a console of its own: text in the first, a middle and the last row
// of a buffer taller than any window (so scrolled-off rows count too), and
// the cursor away from the corner.
TEST(ConsoleClearer, BlanksTheWholeConsoleBufferAndHomesTheCursor) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "error " << GetLastError();
    const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                    CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(buffer, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    const SHORT width = 80;
    const SHORT height = 300;
    ASSERT_TRUE(SetConsoleScreenBufferSize(buffer, COORD{width, height}));
    const std::wstring text(static_cast<std::size_t>(width), L'x');
    for (const SHORT row : {SHORT{0}, SHORT{150}, SHORT{height - 1}}) {
        DWORD written = 0;
        WriteConsoleOutputCharacterW(buffer, text.data(), static_cast<DWORD>(text.size()),
                                     COORD{0, row}, &written);
        ASSERT_EQ(written, text.size());
    }
    ASSERT_TRUE(SetConsoleCursorPosition(buffer, COORD{10, 250}));

    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, buffer);
    {
        const ConsoleClearer console;
        console.clear();
    }
    SetStdHandle(STD_OUTPUT_HANDLE, output);

    std::wstring cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), L'?');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(buffer, cells.data(), static_cast<DWORD>(cells.size()),
                                            COORD{0, 0}, &read));
    EXPECT_EQ(read, cells.size());
    const auto first = cells.find_first_not_of(L' ');
    EXPECT_EQ(first, std::wstring::npos) << "row " << first / static_cast<std::size_t>(width)
                                         << " still holds text";
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(buffer, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, 0);
    CloseHandle(buffer);
    FreeConsole();
}

#else

// Clears with standard output going to the given descriptor.
void clearWith(int descriptor) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(descriptor, STDOUT_FILENO);
    {
        const ConsoleClearer console;
        console.clear();
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

std::string readAvailable(int descriptor) {
    std::string text;
    char chunk[256];
    pollfd ready{descriptor, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN) != 0) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count <= 0) break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(ConsoleClearer, ClearsATerminalWithHomeAndEraseScreen) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    clearWith(terminal);
    EXPECT_EQ(readAvailable(master), "\x1b[H\x1b[2J");
    close(terminal);
    close(master);
}

TEST(ConsoleClearer, WritesNothingIntoAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    clearWith(ends[1]);
    close(ends[1]);
    EXPECT_EQ(readAvailable(ends[0]), "");
    close(ends[0]);
}

#endif

}  // namespace
}  // namespace tessolin
