#include "app/window_place.hpp"

#include "render/sfml_compat.hpp"

#include <optional>

#if defined(TESSOLIN_HAVE_X11)
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace tessolin {

#if defined(TESSOLIN_HAVE_X11)
namespace {

// The window that openWindow() is creating: its size, and where it goes.
struct Placement {
    unsigned width;
    unsigned height;
    sf::Vector2i corner;
};
std::optional<Placement> pending;

}  // namespace
#endif

void openWindow(sf::RenderWindow& window, unsigned width, unsigned height,
                const std::string& title, sf::Vector2i corner) {
#if defined(TESSOLIN_HAVE_X11)
    pending = Placement{width, height, corner};
#endif
    sfc::createWindow(window, width, height, title, corner);
#if defined(TESSOLIN_HAVE_X11)
    pending.reset();
#endif
}

}  // namespace tessolin

#if defined(TESSOLIN_HAVE_X11)
// SFML's X11 code creates a window and shows it at once, at a place of its
// own: SFML 3.0 at (screen - size / 2), three quarters off the screen, and
// SFML 2.5 at (screen width - size) / 2 in both coordinates, off the bottom
// of a wide screen. This definition of libX11's XCreateWindow is the one
// that SFML's calls reach (the program's own symbols come first), so the
// window that openWindow() creates, a child of the root of its size, is
// created at its corner; every call then goes on to libX11's.
extern "C" Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width,
                                unsigned int height, unsigned int borderWidth, int depth,
                                unsigned int windowClass, Visual* visual, unsigned long valueMask,
                                XSetWindowAttributes* attributes) {
    using Create = Window (*)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int,
                              int, unsigned int, Visual*, unsigned long, XSetWindowAttributes*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "XCreateWindow"));
    auto& next = tessolin::pending;
    if (next && width == next->width && height == next->height &&
        parent == XDefaultRootWindow(display)) {
        x = next->corner.x;
        y = next->corner.y;
        next.reset();
    }
    return create(display, parent, x, y, width, height, borderWidth, depth, windowClass, visual,
                  valueMask, attributes);
}
#endif
