#include "app/platform.hpp"

#include <algorithm>
#include <cmath>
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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <vector>
#endif

namespace tessolin {

namespace {

// The DPI of a desktop that is not scaled.
constexpr double unscaledDpi = 96.0;

}  // namespace

#if defined(TESSOLIN_HAVE_X11)
namespace {

// The display check's connection, open until the program ends: were it a
// new server's only client, closing it would make the server reset, and
// SFML's own connection, made a moment later, would be refused during the
// reset (SFML then aborts). The desktop's metrics and the window's state are
// asked through it too.
Display* checkedDisplay = nullptr;

// How long a window manager that supports _NET_REQUEST_FRAME_EXTENTS has to
// answer it.
constexpr std::chrono::milliseconds frameExtentsWait{250};

Display* connection() {
    if (checkedDisplay == nullptr) checkedDisplay = XOpenDisplay(nullptr);
    return checkedDisplay;
}

// The 32-bit items of a window's property (Xlib hands them out as longs), or
// none when it is missing or of another type. The atom is only looked up,
// not made: a property whose name the server has never seen cannot be set.
std::vector<unsigned long> property32(Display* display, Window window, const char* name,
                                      Atom type) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return {};
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

// The work area that the window manager leaves free of its panels and docks
// on the current desktop (_NET_WORKAREA), or the screen where it sets none.
struct WorkArea {
    sf::Vector2i corner;
    PixelSize size;
};

WorkArea workArea(Display* display) {
    const int screen = DefaultScreen(display);
    const WorkArea whole{{0, 0},
                         {static_cast<unsigned>(DisplayWidth(display, screen)),
                          static_cast<unsigned>(DisplayHeight(display, screen))}};
    const Window root = RootWindow(display, screen);
    // x, y, width and height for each desktop.
    const std::vector<unsigned long> areas = property32(display, root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<unsigned long> current =
        property32(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    std::size_t desktop = current.empty() ? 0 : current[0];
    if (4 * desktop + 4 > areas.size()) desktop = 0;
    if (areas.size() < 4 || areas[4 * desktop + 2] == 0 || areas[4 * desktop + 3] == 0) return whole;
    const unsigned long* area = &areas[4 * desktop];
    return {{static_cast<int>(std::min<unsigned long>(area[0], whole.size.width)),
             static_cast<int>(std::min<unsigned long>(area[1], whole.size.height))},
            {static_cast<unsigned>(std::min<unsigned long>(area[2], whole.size.width)),
             static_cast<unsigned>(std::min<unsigned long>(area[3], whole.size.height))}};
}

// The frame that the window manager will draw around a new window: its
// widths left, right, top and bottom; zero where it does not say. It is asked
// before the window exists, as EWMH provides: a _NET_REQUEST_FRAME_EXTENTS
// for an unmapped window of our own, which the window manager answers by
// setting that window's _NET_FRAME_EXTENTS. Only a window manager that lists
// the request in _NET_SUPPORTED is asked, and its answer is waited for
// briefly.
std::array<unsigned long, 4> frameExtents(Display* display) {
    std::array<unsigned long, 4> extents{};
    const Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
    const std::vector<unsigned long> supported = property32(display, root, "_NET_SUPPORTED", XA_ATOM);
    if (request == None || std::find(supported.begin(), supported.end(), request) == supported.end()) {
        return extents;
    }

    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + frameExtentsWait;
    while (true) {
        const std::vector<unsigned long> answer =
            property32(display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (answer.size() >= 4) {
            std::copy_n(answer.begin(), 4, extents.begin());
            break;
        }
        // Wait for a change of the probe's properties, or the deadline.
        XEvent event;
        if (XCheckWindowEvent(display, probe, PropertyChangeMask, &event)) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd input{ConnectionNumber(display), POLLIN, 0};
        poll(&input, 1, static_cast<int>(left.count()));
    }
    XDestroyWindow(display, probe);
    // Nothing else on this connection selects events: drop the probe's.
    XSync(display, True);
    return extents;
}

}  // namespace

double scaleFromResources(const char* resources) {
    if (resources == nullptr) return 1.0;
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 1.0;
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        const char* text = value.addr;
        char* end = nullptr;
        const double dpi = std::strtod(text, &end);
        while (end != text && (*end == ' ' || *end == '\t')) ++end;
        if (end != text && *end == '\0' && std::isfinite(dpi) && dpi > 0.0) scale = dpi / unscaledDpi;
    }
    XrmDestroyDatabase(database);
    return scale;
}
#endif

std::optional<std::string> displayProblem() {
#if defined(TESSOLIN_HAVE_X11)
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "no display is available: DISPLAY is not set. Run Tessolin in a graphical "
               "session, or set DISPLAY, or start it under a virtual X server (xvfb-run -a "
               "tessolin)";
    }
    if (connection() == nullptr) {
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

std::optional<sf::Vector2i> centredCorner(PixelSize size, const DesktopMetrics& desktop) {
    if (desktop.usableArea == DesktopMetrics{}.usableArea) return std::nullopt;
    const auto spare = [](unsigned area, unsigned length) {
        return area > length ? static_cast<int>((area - length) / 2) : 0;
    };
    return sf::Vector2i{desktop.workCorner.x + spare(desktop.usableArea.width, size.width),
                        desktop.workCorner.y + spare(desktop.usableArea.height, size.height)};
}

PixelSize initialWindowSize(PixelSize base, const DesktopMetrics& desktop) {
    // Written so that a scale that is not a number counts as 1 too.
    double scale = desktop.scale >= 1.0 ? desktop.scale : 1.0;
    const PixelSize area = desktop.usableArea;
    scale = std::min({scale, static_cast<double>(area.width) / base.width,
                      static_cast<double>(area.height) / base.height});
    // Rounded to the nearest pixel, which never passes the side of the area
    // that set the scale; at least one pixel.
    const auto side = [scale](unsigned length) {
        return static_cast<unsigned>(std::max(1.0, std::round(length * scale)));
    };
    return {side(base.width), side(base.height)};
}

#if defined(TESSOLIN_HAVE_X11)

DesktopMetrics desktopMetrics() {
    Display* display = connection();
    if (display == nullptr) return {};
    DesktopMetrics metrics;
    // What Xlib read from the root window's RESOURCE_MANAGER when it connected.
    metrics.scale = scaleFromResources(XResourceManagerString(display));
    const WorkArea area = workArea(display);
    const std::array<unsigned long, 4> frame = frameExtents(display);
    const auto less = [](unsigned length, unsigned long frameWidth) {
        return length > frameWidth ? static_cast<unsigned>(length - frameWidth) : 1u;
    };
    metrics.usableArea = {less(area.size.width, frame[0] + frame[1]),
                          less(area.size.height, frame[2] + frame[3])};
    metrics.workCorner = area.corner;
    return metrics;
}

bool windowMinimised(sf::WindowHandle window) {
    Display* display = connection();
    // A closed window's handle is 0, which X would answer with an error
    // that ends the program.
    if (display == nullptr || window == 0) return false;
    // WM_STATE holds the state, then the icon window (ICCCM 4.1.3.1).
    static const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display, window, wmState, 0, 1, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        type == wmState && format == 32 && count >= 1 && data != nullptr) {
        iconic = *reinterpret_cast<const unsigned long*>(data) == IconicState;
    }
    if (data != nullptr) XFree(data);
    return iconic;
}

#elif defined(_WIN32)

namespace {

// The style of SFML's default window: a caption with the minimise, maximise
// and close buttons, and a frame that resizes.
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;

// A function of newer versions of Windows than the oldest that the program
// runs on, looked up at run time rather than imported. The cast goes through
// void*, as SFML's own look-ups do, since the function types differ.
template <typename Function>
Function lookUp(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryW(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A monitor's DPI: the effective one that Windows 8.1 and later scale it at
// (GetDpiForMonitor), else the system's.
UINT monitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorType = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    static const auto getDpiForMonitor =
        lookUp<GetDpiForMonitorType>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (getDpiForMonitor != nullptr && getDpiForMonitor(monitor, effectiveDpi, &x, &y) == S_OK &&
        x > 0) {
        return x;
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(unscaledDpi);
}

// The frame around a client area at a DPI, as a rectangle around the empty
// one at (0, 0): AdjustWindowRectExForDpi on Windows 10 1607 and later, else
// AdjustWindowRectEx at the system's DPI.
RECT frameAround(UINT dpi) {
    using AdjustForDpiType = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        lookUp<AdjustForDpiType>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, windowStyle, FALSE, 0, dpi)) {
        frame = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    }
    return frame;
}

}  // namespace

DesktopMetrics desktopMetrics() {
    // SFML centres a new window on the primary monitor.
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return {};
    const UINT dpi = monitorDpi(monitor);
    const RECT frame = frameAround(dpi);
    const auto less = [](LONG length, LONG frameWidth) {
        return length > frameWidth ? static_cast<unsigned>(length - frameWidth) : 1u;
    };
    DesktopMetrics metrics;
    metrics.scale = dpi / unscaledDpi;
    metrics.usableArea = {less(info.rcWork.right - info.rcWork.left, frame.right - frame.left),
                          less(info.rcWork.bottom - info.rcWork.top, frame.bottom - frame.top)};
    // SFML places a window by its frame's corner.
    metrics.workCorner = {info.rcWork.left, info.rcWork.top};
    return metrics;
}

bool windowMinimised(sf::WindowHandle window) { return IsIconic(window) != 0; }

#else

DesktopMetrics desktopMetrics() { return {}; }

bool windowMinimised(sf::WindowHandle) { return false; }

#endif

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
