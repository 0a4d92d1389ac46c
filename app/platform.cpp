#include "app/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(TESSOLIN_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace tessolin {

std::optional<std::string> displayProblem() {
#if defined(TESSOLIN_HAVE_X11)
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "no display is available: DISPLAY is not set. Run Tessolin in a graphical "
               "session, or set DISPLAY, or start it under a virtual X server (xvfb-run -a "
               "tessolin)";
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::string("no display is available: cannot open display \"") + name +
               "\". Check DISPLAY, or start Tessolin under a virtual X server (xvfb-run -a "
               "tessolin)";
    }
    XCloseDisplay(display);
#endif
    return std::nullopt;
}

ConsoleClearer::ConsoleClearer()
#if defined(_WIN32)
    : terminal_(_isatty(_fileno(stdout)) != 0)
#else
    : terminal_(isatty(STDOUT_FILENO) != 0)
#endif
{
}

void ConsoleClearer::clear() const {
    if (!terminal_) return;
    // Home the cursor and erase the screen.
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
}

std::string workingDirectory() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string("(unknown)") : path.string();
}

}  // namespace tessolin
