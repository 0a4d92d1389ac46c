#include "app/platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
