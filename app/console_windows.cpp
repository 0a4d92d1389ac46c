#include "app/platform.hpp"
#include "app/windows_api.hpp"

#include <cstdio>

namespace tessolin {

namespace {

// A console, not a file, a pipe or the NUL device (which _isatty also counts
// as a terminal).
bool outputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace

ConsoleClearer::ConsoleClearer() : terminal_(outputIsConsole()) {}

// Blanks the whole screen buffer, scrolled-off lines included, and puts the
// cursor at its top-left corner, as "cls" does, through the console API:
// running "cls" would start a command processor every frame, which costs
// milliseconds and runs whatever program COMSPEC and PATH name.
void ConsoleClearer::clear() const {
    if (!terminal_) return;
    // Text still in the C library's buffer belongs before the clear.
    std::fflush(stdout);
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD written = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, home, &written);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(console, home);
}

}  // namespace tessolin
