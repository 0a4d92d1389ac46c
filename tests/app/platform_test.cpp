#include "app/platform.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include "app/windows_api.hpp"
#else
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace tessolin {
namespace {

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
