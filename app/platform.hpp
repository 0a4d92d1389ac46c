#pragma once

// What the program asks of the system it runs on: whether a window can be
// opened, the desktop's monitors, scale and usable area, the window's place
// and full-screen switch, whether it is minimised, and the console.
//
// app/platform.cpp holds what every system shares (the sizes and places,
// worked out from plain numbers); app/CMakeLists.txt builds it with one of
// platform_x11.cpp, platform_windows.cpp or platform_none.cpp (a system with
// neither, where SFML alone opens the window) and one of console_posix.cpp
// or console_windows.cpp.

#include "render/sfml_compat.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessolin {

// Why no window can be opened, when that is known before trying: on X11, no
// display that can be opened; on Windows, a session whose desktop cannot be
// seen or that refuses a window. SFML aborts or crashes in those cases, so
// the program asks first. On X11 the check's connection stays open until the
// program ends, so that a new server never loses its last client before
// SFML has connected.
std::optional<std::string> displayProblem();

// A size in pixels.
struct PixelSize {
    unsigned width = 0;
    unsigned height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A rectangle of the desktop, in pixels from the top-left corner of the
// whole desktop (which may span several monitors).
struct ScreenRect {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;

    bool contains(sf::Vector2i point) const;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The part of both rectangles; empty (0 x 0) where they do not meet.
ScreenRect intersection(const ScreenRect& a, const ScreenRect& b);

// One monitor of the desktop: all of it, the part that panels and docks
// leave free (the work area), and whether the desktop counts it as the
// primary one.
struct Monitor {
    ScreenRect area;
    ScreenRect workArea;
    bool primary = false;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The widths of the frame that a window manager draws around a window.
struct FrameExtents {
    unsigned left = 0;
    unsigned right = 0;
    unsigned top = 0;
    unsigned bottom = 0;
};

// What the desktop says about a new window before it is made: the scale
// factor that the user gave the desktop (1 when it sets none), the largest
// client area that a framed window can have on its monitor (no limit when
// that is not known), and the top-left corner of that monitor's work area.
struct DesktopMetrics {
    double scale = 1.0;
    PixelSize usableArea{std::numeric_limits<unsigned>::max(), std::numeric_limits<unsigned>::max()};
    sf::Vector2i workCorner{0, 0};
};

// The monitor that a new window opens on, as desktops choose it: the one
// that holds the pointer, else the primary one, else the first; none when
// there are no monitors.
std::optional<Monitor> monitorForNewWindow(const std::vector<Monitor>& monitors,
                                           std::optional<sf::Vector2i> pointer);

// The monitor that holds the largest part of a window (the first of those
// that hold as much), for full screen: none when there are no monitors, and
// the primary one (else the first) when the window lies on none.
std::optional<Monitor> monitorHoldingMost(const std::vector<Monitor>& monitors, const ScreenRect& window);

// The metrics of a new window on a monitor: its work area less the frame,
// at the desktop's scale.
DesktopMetrics metricsOn(const Monitor& monitor, const FrameExtents& frame, double scale);

// The desktop's metrics, asked once at start (after displayProblem, whose
// connection it uses on X11), for the monitor that monitorForNewWindow
// chooses:
// - X11: the monitors are XRandR's monitor list, or Xinerama's screens where
//   it knows more of them, or else the whole screen; the scale is Xft.dpi /
//   96 from the server's resource database (RESOURCE_MANAGER, what xrdb
//   sets); the work area is the window manager's _NET_WORKAREA within the
//   monitor, less the frame that the window manager reports for a new
//   window (_NET_REQUEST_FRAME_EXTENTS), where it does.
// - Windows: the monitor under the pointer (MonitorFromPoint); the scale is
//   its DPI / 96, the area its work area less the frame of a window at that
//   DPI. The program's manifest makes it aware of each monitor's DPI, so
//   Windows reports the real one and does not stretch the window.
DesktopMetrics desktopMetrics();

#if defined(TESSOLIN_HAVE_X11)
// Xft.dpi / 96 from a resource database in the text form of xrdb and of
// RESOURCE_MANAGER; 1 without the resource, or where it is not a positive
// number (null for no database).
double scaleFromResources(const char* resources);

// What the X server and the window manager say about the desktop, as read
// from them: the root window's size, the monitors (only their areas and
// which one is primary; empty where neither XRandR nor Xinerama lists any),
// the 32-bit items of the root's _NET_WORKAREA and _NET_CURRENT_DESKTOP and
// of a new window's _NET_FRAME_EXTENTS (empty where they are not set), the
// pointer, and the resource database.
struct X11Desktop {
    PixelSize screen;
    std::vector<Monitor> monitors;
    std::vector<unsigned long> workAreas;
    std::vector<unsigned long> currentDesktop;
    std::vector<unsigned long> frameExtents;
    std::optional<sf::Vector2i> pointer;
    const char* resources = nullptr;
};

// The monitors with their work areas: each one's part of the current
// desktop's _NET_WORKAREA (all of it where the work area is not set, is
// empty or leaves it nothing); with no monitors listed, the whole screen is
// the one monitor.
std::vector<Monitor> monitorsOf(const X11Desktop& desktop);

// The metrics of a new window on the desktop: metricsOn the monitor that
// monitorForNewWindow chooses, with the frame's extents and the scale.
DesktopMetrics metricsOf(const X11Desktop& desktop);
#endif

// The size that a window opens at: `base` times the desktop's scale, in
// whole pixels, a scale below 1 counting as 1; where that is larger than the
// usable area, the largest size of the same shape that fits in it. Both
// sides are rounded from one scale, so the shape is base's to within a pixel.
PixelSize initialWindowSize(PixelSize base, const DesktopMetrics& desktop);

// Where a window of this size goes, centred in the work area: the top-left
// corner of its frame, or of the window itself where it has none (the
// usable area is the work area less the frame, so the spare room is the
// same either way). Where the area is not known, nothing: the system
// places the window.
std::optional<sf::Vector2i> centredCorner(PixelSize size, const DesktopMetrics& desktop);

// The system's side of the program's window: it opens the window at a
// place of the program's choosing, switches it to full screen on its own
// monitor and back to the place, size and maximised state that it had, and
// tells whether it is minimised.
//
// - X11: the window is an X window that this makes at its place, with its
//   title and class, and hands to SFML; SFML shows it. Where the window
//   manager has not shown it after a few seconds (one that was still
//   starting may have missed the request), it is asked again. The window
//   manager's messages to the window (its close button) go to the client
//   that made it, so minimised() hands them on to SFML's. Full screen is
//   the window manager's own state (_NET_WM_STATE_FULLSCREEN), which it
//   leaves for the state and place that the window had; with no window
//   manager, the window itself is moved over its monitor and back.
// - Windows: SFML makes the window, which is then moved to its place; full
//   screen is the same window without its frame over its monitor
//   (MonitorFromWindow), and back the window's placement as it was
//   (GetWindowPlacement and SetWindowPlacement, maximised or not).
// - No platform layer: SFML makes the window and moves it; full screen is a
//   new window at the desktop's resolution, and back a new window at the
//   size and place that the last one had.
class PlatformWindow {
public:
    PlatformWindow();
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // Opens `window` with a client area of this size and the top-left
    // corner of its frame (of itself, where it has none) at `corner`, or
    // where the system puts it. Returns why it is not shown, or nothing
    // once it is; on failure the window is closed.
    std::optional<std::string> open(sf::RenderWindow& window, PixelSize size,
                                    std::optional<sf::Vector2i> corner, const std::string& title);

    // Full screen, or back from it. Returns false where the window had to
    // be made anew (its icon and settings are then to be set again).
    bool setFullScreen(sf::RenderWindow& window, bool fullScreen, const std::string& title);

    // Whether the window is minimised: on X11, iconified (its WM_STATE,
    // which the window manager keeps, is IconicState), one round trip to
    // the server; on Windows, IsIconic. Asked once a frame; on X11 it first
    // passes on the window manager's messages to SFML (below).
    bool minimised(const sf::RenderWindow& window);

    // Where SFML's key events do not say where a key lies (SFML 2.5) and
    // the window is an X window of this layer's: the window's key and focus
    // events since the last call, in order, as this layer reads them on its
    // own connection, each key with what the layout makes of it (the first
    // of its symbols that SFML names, as SFML does) and its place (from the
    // key's name in the keyboard's description); SFML's own key and focus
    // events are then not used (SfmlInput::drain). Elsewhere nothing: SFML's
    // events say it all.
    std::optional<std::vector<sfc::Event>> keyEvents();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Clears the console once per frame when standard output is a terminal (on
// Windows, a console); does nothing when it is a file or a pipe.
class ConsoleClearer {
public:
    ConsoleClearer();
    void clear() const;

private:
    bool terminal_;
};

// The working directory, for messages about files looked up in it.
std::string workingDirectory();

}  // namespace tessolin
