#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <limits>
#include <optional>
#include <string>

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

// What the desktop says about a new window before it is made: the scale
// factor that the user gave the desktop (1 when it sets none), the largest
// client area that a framed window can have on the screen (no limit when
// that is not known), and the top-left corner of the work area that it
// lies in.
struct DesktopMetrics {
    double scale = 1.0;
    PixelSize usableArea{std::numeric_limits<unsigned>::max(), std::numeric_limits<unsigned>::max()};
    sf::Vector2i workCorner{0, 0};
};

// The desktop's metrics, asked once at start (after displayProblem, whose
// connection it uses on X11):
// - X11: the scale is Xft.dpi / 96 from the server's resource database
//   (RESOURCE_MANAGER, what xrdb sets); the area is the window manager's
//   _NET_WORKAREA, or else the screen, less the frame that the window
//   manager reports for a new window (_NET_REQUEST_FRAME_EXTENTS), where it
//   does.
// - Windows: the scale is the primary monitor's DPI / 96, the monitor on
//   which SFML opens the window; the area is its work area less the frame of
//   a window at that DPI. The program's manifest makes it aware of each
//   monitor's DPI, so Windows reports the real one and does not stretch the
//   window.
DesktopMetrics desktopMetrics();

#if defined(TESSOLIN_HAVE_X11)
// Xft.dpi / 96 from a resource database in the text form of xrdb and of
// RESOURCE_MANAGER; 1 without the resource, or where it is not a positive
// number (null for no database).
double scaleFromResources(const char* resources);
#endif

// The size that a window opens at: `base` times the desktop's scale, in
// whole pixels, a scale below 1 counting as 1; where that is larger than the
// usable area, the largest size of the same shape that fits in it. Both
// sides are rounded from one scale, so the shape is base's to within a pixel.
PixelSize initialWindowSize(PixelSize base, const DesktopMetrics& desktop);

// Where a window of this size goes, centred in the work area: the top-left
// corner of its frame, or of the window itself where it has none (the
// usable area is the work area less the frame, so the spare room is the
// same either way). Where the area is not known, nothing: the caller
// centres it on the screen.
std::optional<sf::Vector2i> centredCorner(PixelSize size, const DesktopMetrics& desktop);

// Whether the window is minimised: on X11, iconified (its WM_STATE, which
// the window manager keeps, is IconicState), one round trip to the server;
// on Windows, IsIconic. A closed window (handle 0) is not minimised.
bool windowMinimised(sf::WindowHandle window);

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
