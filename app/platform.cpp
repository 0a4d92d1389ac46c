#include "app/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include "app/windows_api.hpp"
#else
#include <unistd.h>
#endif

#if defined(TESSOLIN_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace tessolin {

#if defined(TESSOLIN_HAVE_X11)
namespace {

// The display check's connection, open until the program ends: were it a
// new server's only client, closing it would make the server reset, and
// SFML's own connection, made a moment later, would be refused during the
// reset (SFML then aborts).
Display* checkedDisplay = nullptr;

}  // namespace
#endif

std::optional<std::string> displayProblem() {
#if defined(TESSOLIN_HAVE_X11)
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "no display is available: DISPLAY is not set. Run Tessolin in a graphical "
               "session, or set DISPLAY, or start it under a virtual X server (xvfb-run -a "
               "tessolin)";
    }
    if (checkedDisplay == nullptr) checkedDisplay = XOpenDisplay(nullptr);
    if (checkedDisplay == nullptr) {
        return std::string("no display is available: cannot open display \"") + name +
               "\". Check DISPLAY, or start Tessolin under a virtual X server (xvfb-run -a "
               "tessolin)";
    }
#elif defined(_WIN32)
    // A service's window station is invisible: a window made there would
    // never be seen, and the program would run unseen until it is killed.
    USEROBJECTFLAGS flags{};
    DWORD length = 0;
    if (GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                  &length) &&
        (flags.dwFlags & WSF_VISIBLE) == 0) {
        return "no display is available: this session has no desktop that can be seen (a "
               "service, or a remote shell). Start Tessolin from a desktop session";
    }
    // SFML cannot go on when Windows refuses it a window (it then calls into
    // an OpenGL that was never loaded), so try a hidden one first.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        const DWORD error = GetLastError();
        return "no display is available: Windows cannot create a window in this session" +
               (error != 0 ? " (error " + std::to_string(error) + ")" : std::string()) +
               ". Start Tessolin from a desktop session";
    }
    DestroyWindow(probe);
#endif
    return std::nullopt;
}

#if defined(_WIN32)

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

#else

ConsoleClearer::ConsoleClearer() : terminal_(isatty(STDOUT_FILENO) != 0) {}

void ConsoleClearer::clear() const {
    if (!terminal_) return;
    // Home the cursor and erase the screen.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
}

#endif

std::string workingDirectory() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string("(unknown)") : path.string();
}

}  // namespace tessolin
