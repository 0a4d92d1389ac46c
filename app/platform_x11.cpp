#include "app/platform.hpp"

#include "render/sfml_compat.hpp"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tessolin {

namespace {

// The DPI of a desktop that is not scaled.
constexpr double unscaledDpi = 96.0;

// How long a window manager that supports _NET_REQUEST_FRAME_EXTENTS has to
// answer it.
constexpr std::chrono::milliseconds frameExtentsWait{250};

// How long a window manager has to show a new window, after the first
// request and again after the second.
constexpr std::chrono::seconds showWait{5};

// The display check's connection, open until the program ends: were it a
// new server's only client, closing it would make the server reset, and
// SFML's own connection, made a moment later, would be refused during the
// reset (SFML then aborts). Everything that this file asks the server goes
// through it, and the program's windows are made on it.
Display* checkedDisplay = nullptr;

Display* connection() {
    if (checkedDisplay == nullptr) checkedDisplay = XOpenDisplay(nullptr);
    return checkedDisplay;
}

// An atom that the server already knows, or None: a property or a state
// whose name the server has never seen cannot have been set.
Atom knownAtom(Display* display, const char* name) { return XInternAtom(display, name, True); }

// The items of a window's property of this type and format (8 or 32
// bits; Xlib hands out 32-bit items as longs), or none when it is missing or
// of another type or format.
std::vector<unsigned long> property(Display* display, Window window, Atom name, Atom type,
                                    int format = 32) {
    std::vector<unsigned long> items;
    if (name == None) return items;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &actualFormat,
                           &count, &after, &data) == Success &&
        actualType == type && actualFormat == format && data != nullptr) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        } else {
            items.assign(data, data + count);
        }
    }
    if (data != nullptr) XFree(data);
    return items;
}

std::vector<unsigned long> rootProperty(Display* display, const char* name, Atom type) {
    return property(display, DefaultRootWindow(display), knownAtom(display, name), type);
}

// Whether the last request failed, for the requests that may name a window
// that is gone: Xlib's default handler would end the program.
bool requestFailed = false;
int noteError(Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

// The check window of the window manager that follows EWMH and runs, or
// None: the check window names itself (a window manager that has ended
// leaves the root's properties behind, but not its window).
Window runningManager(Display* display) {
    const Atom check = knownAtom(display, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> manager = rootProperty(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (manager.empty()) return None;
    XSync(display, False);
    requestFailed = false;
    const auto previous = XSetErrorHandler(noteError);
    const std::vector<unsigned long> itself = property(display, manager[0], check, XA_WINDOW);
    XSync(display, False);
    XSetErrorHandler(previous);
    return requestFailed || itself != manager ? None : manager[0];
}

// Whether a window manager runs that supports a state or a request: the
// name is in the root's _NET_SUPPORTED.
bool managerSupports(Display* display, const char* name) {
    if (runningManager(display) == None) return false;
    const Atom wanted = knownAtom(display, name);
    const std::vector<unsigned long> supported = rootProperty(display, "_NET_SUPPORTED", XA_ATOM);
    return wanted != None && std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

// The window manager's name (its check window's _NET_WM_NAME).
std::string managerName(Display* display) {
    const Window manager = runningManager(display);
    if (manager == None) return {};
    const std::vector<unsigned long> bytes = property(
        display, manager, knownAtom(display, "_NET_WM_NAME"), XInternAtom(display, "UTF8_STRING", False), 8);
    return std::string(bytes.begin(), bytes.end());
}

// The monitors that the server lists: XRandR's monitors (version 1.5), or
// Xinerama's screens where it lists more of them (a server that joins its
// screens with Xinerama may report one XRandR monitor for all of them).
std::vector<Monitor> listedMonitors(Display* display) {
    std::vector<Monitor> randr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; i < count; ++i) {
            if (info[i].width <= 0 || info[i].height <= 0) continue;
            const ScreenRect area{info[i].x, info[i].y, static_cast<unsigned>(info[i].width),
                                  static_cast<unsigned>(info[i].height)};
            randr.push_back({area, area, info[i].primary != 0});
        }
        if (info != nullptr) XRRFreeMonitors(info);
    }
    std::vector<Monitor> xinerama;
    if (XineramaQueryExtension(display, &eventBase, &errorBase) && XineramaIsActive(display)) {
        int count = 0;
        XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
        for (int i = 0; i < count; ++i) {
            if (screens[i].width <= 0 || screens[i].height <= 0) continue;
            const ScreenRect area{screens[i].x_org, screens[i].y_org,
                                  static_cast<unsigned>(screens[i].width),
                                  static_cast<unsigned>(screens[i].height)};
            xinerama.push_back({area, area, false});
        }
        if (screens != nullptr) XFree(screens);
    }
    return xinerama.size() > randr.size() ? xinerama : randr;
}

std::optional<sf::Vector2i> pointerOn(Display* display) {
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                       &mask)) {
        return std::nullopt;  // on another screen of the display
    }
    return sf::Vector2i{x, y};
}

// Waits for an event of this type for the window, or the deadline.
bool awaitEvent(Display* display, Window window, int type, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, window, type, &event)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd input{ConnectionNumber(display), POLLIN, 0};
        poll(&input, 1, static_cast<int>(left.count()));
    }
}

// The frame that the window manager will draw around a new window, as the
// 32-bit items of _NET_FRAME_EXTENTS (left, right, top, bottom); none where
// it does not say. It is asked before the window exists, as EWMH provides:
// a _NET_REQUEST_FRAME_EXTENTS for an unmapped window of our own, which the
// window manager answers by setting that window's _NET_FRAME_EXTENTS. Only a
// window manager that supports the request is asked, and its answer is
// waited for briefly.
std::vector<unsigned long> frameExtentsOfNewWindow(Display* display) {
    if (!managerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return {};
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = knownAtom(display, "_NET_REQUEST_FRAME_EXTENTS");
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);

    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const auto deadline = std::chrono::steady_clock::now() + frameExtentsWait;
    std::vector<unsigned long> answer;
    do {
        answer = property(display, probe, extents, XA_CARDINAL);
    } while (answer.size() < 4 && awaitEvent(display, probe, PropertyNotify, deadline));
    XDestroyWindow(display, probe);
    // Nothing else on this connection keeps events: drop the probe's.
    XSync(display, True);
    return answer;
}

X11Desktop readDesktop(Display* display) {
    const int screen = DefaultScreen(display);
    X11Desktop desktop;
    desktop.screen = {static_cast<unsigned>(DisplayWidth(display, screen)),
                      static_cast<unsigned>(DisplayHeight(display, screen))};
    desktop.monitors = listedMonitors(display);
    desktop.workAreas = rootProperty(display, "_NET_WORKAREA", XA_CARDINAL);
    desktop.currentDesktop = rootProperty(display, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    desktop.pointer = pointerOn(display);
    // What Xlib read from the root window's RESOURCE_MANAGER when it connected.
    desktop.resources = XResourceManagerString(display);
    return desktop;
}

// A 32-bit item as a coordinate or a length, within what the types hold.
int coordinate(unsigned long item) { return static_cast<int>(std::min<unsigned long>(item, INT_MAX)); }
unsigned length(unsigned long item) { return static_cast<unsigned>(std::min<unsigned long>(item, UINT_MAX)); }

// The window's client area on the screen: its place on the root and its size.
ScreenRect clientArea(Display* display, Window window) {
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    Window child = None;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return {x, y, width, height};
}

// The top-left corner of the window's outermost ancestor below the root:
// the frame that a window manager put it in, or the window itself.
sf::Vector2i outermostCorner(Display* display, Window window) {
    Window current = window;
    while (true) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) break;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == None) break;
        current = parent;
    }
    const ScreenRect area = clientArea(display, current);
    return {area.x, area.y};
}

// Whether the window manager has the window maximised both ways.
bool maximised(Display* display, Window window) {
    const std::vector<unsigned long> states =
        property(display, window, knownAtom(display, "_NET_WM_STATE"), XA_ATOM);
    const auto has = [&](const char* name) {
        const Atom state = knownAtom(display, name);
        return state != None && std::find(states.begin(), states.end(), state) != states.end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Sends a window manager the request to add or remove a state of one of our
// windows (EWMH's _NET_WM_STATE message, from a normal program).
void requestState(Display* display, Window window, bool add, const char* state) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = add ? 1 : 0;
    message.xclient.data.l[1] = static_cast<long>(XInternAtom(display, state, False));
    message.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
}

// Where SFML's key events do not say where a key lies, this layer reads
// the keys itself.
constexpr bool readsKeys = !sfc::keyEventsTellPlace;

// The SFML key that a keysym names, for the keysyms of the keys that the
// program acts on and of the letters and digits, which a key may have in
// their place; Unknown for the rest (symbols of other scripts among them).
sf::Keyboard::Key sfmlKeyOf(KeySym symbol) {
    using K = sf::Keyboard::Key;
    const auto from = [](K first, KeySym offset) {
        return static_cast<K>(static_cast<int>(first) + static_cast<int>(offset));
    };
    if (symbol >= XK_a && symbol <= XK_z) return from(K::A, symbol - XK_a);
    if (symbol >= XK_A && symbol <= XK_Z) return from(K::A, symbol - XK_A);
    if (symbol >= XK_0 && symbol <= XK_9) return from(K::Num0, symbol - XK_0);
    switch (symbol) {
        case XK_space: return K::Space;
        case XK_Escape: return K::Escape;
        case XK_F11: return K::F11;
        case XK_Shift_L: return K::LShift;
        case XK_Shift_R: return K::RShift;
        case XK_Control_L: return K::LControl;
        case XK_Control_R: return K::RControl;
        default: return K::Unknown;
    }
}

// The places of the keys that may act by their place, by the names that a
// keyboard's description gives its keys (the same for every layout).
std::vector<std::pair<KeyCode, sfc::KeyPlace>> keyPlaces(Display* display) {
    const std::pair<const char*, sfc::KeyPlace> names[] = {
        {"SPCE", sfc::KeyPlace::Space}, {"AC04", sfc::KeyPlace::F},
        {"AE01", sfc::KeyPlace::Num1},  {"AE02", sfc::KeyPlace::Num2},
        {"KP1", sfc::KeyPlace::Numpad1}, {"KP2", sfc::KeyPlace::Numpad2},
    };
    std::vector<std::pair<KeyCode, sfc::KeyPlace>> places;
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) return places;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
        keyboard->names->keys != nullptr) {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            const char* name = keyboard->names->keys[code].name;
            for (const auto& [wanted, place] : names) {
                if (std::strncmp(name, wanted, XkbKeyNameLength) == 0) {
                    places.emplace_back(static_cast<KeyCode>(code), place);
                }
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return places;
}

// A key event of the window as SFML's events give it, with the key's place.
sfc::Event keyEventOf(XKeyEvent& key, const std::vector<std::pair<KeyCode, sfc::KeyPlace>>& places) {
    sfc::Event event;
    event.kind = key.type == KeyPress ? sfc::Event::Kind::KeyPressed : sfc::Event::Kind::KeyReleased;
    // The first of the key's symbols (its two levels in each of the first
    // two groups) that names an SFML key: a Russian layout with a second,
    // Latin one gives its F key the Latin f.
    for (int index = 0; index < 4 && event.key == sf::Keyboard::Key::Unknown; ++index) {
        event.key = sfmlKeyOf(XLookupKeysym(&key, index));
    }
    for (const auto& [code, place] : places) {
        if (code == key.keycode) event.place = place;
    }
    return event;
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

std::vector<Monitor> monitorsOf(const X11Desktop& desktop) {
    const ScreenRect screen{0, 0, desktop.screen.width, desktop.screen.height};
    std::vector<Monitor> monitors = desktop.monitors;
    if (monitors.empty()) monitors.push_back({screen, screen, true});
    // x, y, width and height for each desktop.
    const std::vector<unsigned long>& areas = desktop.workAreas;
    std::size_t current = desktop.currentDesktop.empty() ? 0 : desktop.currentDesktop[0];
    if (4 * current + 4 > areas.size()) current = 0;
    std::optional<ScreenRect> work;
    if (areas.size() >= 4) {
        const unsigned long* area = &areas[4 * current];
        work = ScreenRect{coordinate(area[0]), coordinate(area[1]), length(area[2]), length(area[3])};
    }
    for (Monitor& monitor : monitors) {
        const ScreenRect part = work ? intersection(monitor.area, *work) : ScreenRect{};
        monitor.workArea = part.width > 0 && part.height > 0 ? part : monitor.area;
    }
    return monitors;
}

DesktopMetrics metricsOf(const X11Desktop& desktop) {
    const std::vector<unsigned long>& items = desktop.frameExtents;
    FrameExtents frame;
    if (items.size() >= 4) frame = {length(items[0]), length(items[1]), length(items[2]), length(items[3])};
    const std::vector<Monitor> monitors = monitorsOf(desktop);
    return metricsOn(*monitorForNewWindow(monitors, desktop.pointer), frame,
                     scaleFromResources(desktop.resources));
}

std::optional<std::string> displayProblem() {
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
    return std::nullopt;
}

DesktopMetrics desktopMetrics() {
    Display* display = connection();
    if (display == nullptr) return {};
    X11Desktop desktop = readDesktop(display);
    desktop.frameExtents = frameExtentsOfNewWindow(display);
    return metricsOf(desktop);
}

struct PlatformWindow::State {
    Display* display = nullptr;
    // The X window that SFML draws in, made here.
    Window window = None;
    // With no window manager: the client area before full screen.
    std::optional<ScreenRect> windowed;
    // Under weston: the window that is made anew back from full screen,
    // its frame's corner and its size.
    std::optional<std::pair<sf::Vector2i, PixelSize>> remade;
    // Where this layer reads the keys: the places of the keys that may act
    // by their place, and the window's key and focus events not yet taken.
    std::vector<std::pair<KeyCode, sfc::KeyPlace>> places;
    std::vector<sfc::Event> keys;

    // Takes the events that reached this connection: the window manager's
    // messages to the window go on to SFML's connection, the window's key
    // and focus events into `keys`.
    void pump();

    // The colour map of its visual, where that is not the screen's default.
    Colormap colormap = None;

    // Destroys a window that SFML has left for another one. SFML has made
    // round trips on its own connection since (a new window's context), so
    // the server has handled all it sent for the old one.
    void destroy() {
        if (window != None) XDestroyWindow(display, window);
        if (colormap != None) XFreeColormap(display, colormap);
        if (window != None || colormap != None) XFlush(display);
        window = None;
        colormap = None;
    }

    // Takes the window off the screen as the program lets it go, and leaves
    // it to the server, which destroys it when this connection closes at the
    // program's end. SFML's own connection may still hold what it sends as
    // it lets the window go, until it closes too; sent after the window was
    // destroyed, that ends the program with an X error (BadWindow).
    void release() {
        if (window != None) {
            XUnmapWindow(display, window);
            XFlush(display);
        }
        window = None;
        colormap = None;
    }
};

void PlatformWindow::State::pump() {
    // A message that is sent to a window for no event mask, as a window
    // manager sends WM_DELETE_WINDOW and _NET_WM_PING, goes to the client
    // that made the window: this connection. SFML reads its own, and takes
    // it from there as it would from the window manager.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.window == window) {
            XSendEvent(display, window, False, StructureNotifyMask, &event);
        } else if (event.type == MappingNotify) {
            // Another layout: the keys' symbols (and, with another
            // keyboard, their names) are read again.
            XRefreshKeyboardMapping(&event.xmapping);
            if (readsKeys) places = keyPlaces(display);
        } else if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.window == window) {
            keys.push_back(keyEventOf(event.xkey, places));
        } else if (event.type == FocusOut && event.xfocus.window == window) {
            sfc::Event lost;
            lost.kind = sfc::Event::Kind::FocusLost;
            keys.push_back(lost);
        }
    }
}

PlatformWindow::PlatformWindow() : state_(std::make_unique<State>()) {}

PlatformWindow::~PlatformWindow() { state_->release(); }

std::optional<std::string> PlatformWindow::open(sf::RenderWindow& window, PixelSize size,
                                                std::optional<sf::Vector2i> corner,
                                                const std::string& title) {
    Display* display = connection();
    if (display == nullptr) return "cannot open the display";
    state_->display = display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const DesktopMetrics wholeScreen{1.0,
                                     {static_cast<unsigned>(DisplayWidth(display, screen)),
                                      static_cast<unsigned>(DisplayHeight(display, screen))},
                                     {0, 0}};
    const sf::Vector2i place = corner.value_or(*centredCorner(size, wholeScreen));

    // Made unmapped at its place, with everything that a window manager
    // reads when it first shows a window: the place as the program's own
    // choice (USPosition; SFML would put it at a place of its own, and
    // weston keeps a window where it is first shown), the title, and the
    // class by which desktops match it to the program's entry.
    //
    // Its visual is the one SFML would choose for its context: 8 bits for
    // each of red, green, blue and alpha, double-buffered, and no depth or
    // stencil buffer. The screen's default visual on Xvfb has both, and
    // with them Mesa's llvmpipe leaves its fast path for flat rectangles:
    // full screen at 1920 x 1080 on 2 llvmpipe threads, the floor's frame
    // took 14.9 and 15.9 ms of CPU in a window of the default visual, 6.8
    // and 7.3 in one of this visual, and its grid alone about 12 against
    // 2.3 (bench/frame_floor, CPU over 6 s; bench/README.md).
    XSetWindowAttributes attributes{};
    attributes.event_mask = StructureNotifyMask;
    unsigned long mask = CWEventMask;
    int depth = CopyFromParent;
    Visual* visual = CopyFromParent;
    Colormap colormap = None;
    int wanted[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                    GLX_ALPHA_SIZE, 8, None};
    if (XVisualInfo* chosen = glXChooseVisual(display, screen, wanted)) {
        depth = chosen->depth;
        visual = chosen->visual;
        colormap = XCreateColormap(display, root, visual, AllocNone);
        attributes.colormap = colormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
        XFree(chosen);
    }
    const Window made = XCreateWindow(display, root, place.x, place.y, size.width, size.height, 0,
                                      depth, InputOutput, visual, mask, &attributes);
    XSizeHints placement{};
    placement.flags = USPosition | USSize;
    placement.x = place.x;
    placement.y = place.y;
    placement.width = static_cast<int>(size.width);
    placement.height = static_cast<int>(size.height);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    std::string instance = program_invocation_short_name;
    std::string windowClass = title;
    XClassHint classHint{instance.data(), windowClass.data()};
    Xutf8SetWMProperties(display, made, title.c_str(), title.c_str(), nullptr, 0, &placement, &hints,
                         &classHint);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, made, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, made, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // SFML's requests about the window go through its own connection, and
    // the server takes each client's requests in turn: the window and its
    // properties must exist before SFML names it, or SFML's first request
    // fails with BadWindow (which ends the program) or the window is shown
    // before the window manager can read where it goes.
    XSync(display, False);

    // SFML draws in it and shows it, and leaves it to us to wait for it.
    sfc::skipComposeTable();
    window.create(made);
    const auto shownWithin = [&](std::chrono::seconds wait) {
        return awaitEvent(display, made, MapNotify, std::chrono::steady_clock::now() + wait);
    };
    bool shown = window.isOpen() && shownWithin(showWait);
    if (!shown && window.isOpen()) {
        // A window manager that was still starting may have missed the
        // request: ask again.
        XMapWindow(display, made);
        XFlush(display);
        shown = shownWithin(showWait);
    }
    // The keys and the focus, where this layer reads the keys; a key held
    // down then repeats as presses alone (as SFML's own do with the repeat
    // off, a press of a key that is down is not a new press).
    XSelectInput(display, made, readsKeys ? KeyPressMask | KeyReleaseMask | FocusChangeMask : NoEventMask);
    if (readsKeys) {
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        state_->places = keyPlaces(display);
    }
    XSync(display, True);
    if (!shown) {
        const bool opened = window.isOpen();
        window.close();
        // Left to the server, as release() leaves a window.
        XUnmapWindow(display, made);
        XFlush(display);
        if (!opened) return "SFML cannot draw in a window on this display";
        return "the window was not shown: the window manager has not shown it within " +
               std::to_string(2 * showWait.count()) + " seconds of two requests";
    }
    state_->destroy();
    state_->window = made;
    state_->colormap = colormap;
    state_->windowed.reset();
    state_->remade.reset();
    // What went down over the old window: a new window starts with nothing
    // held (SfmlInput::windowOpened).
    state_->keys.clear();
    return std::nullopt;
}

bool PlatformWindow::setFullScreen(sf::RenderWindow& window, bool fullScreen, const std::string& title) {
    Display* display = state_->display;
    const Window ours = state_->window;
    if (display == nullptr || ours == None) return true;
    if (managerSupports(display, "_NET_WM_STATE_FULLSCREEN")) {
        // Weston's window manager for Xwayland puts a window back from full
        // screen 32 pixels up and left of where it was (the margin of its
        // frame's shadow), and ignores the program's moves; but it shows a
        // new window where it asks to be. So there a window that is not
        // maximised comes back from full screen as a new window at the
        // place of its frame, the visible part of which begins inside that
        // margin.
        if (!fullScreen && state_->remade) {
            const auto [corner, size] = *state_->remade;
            open(window, size, corner, title);
            return false;
        }
        if (fullScreen && managerName(display) == "Weston WM" && !maximised(display, ours)) {
            constexpr int westonShadow = 32;
            const ScreenRect area = clientArea(display, ours);
            const sf::Vector2i frame = outermostCorner(display, ours);
            state_->remade = {{frame.x + westonShadow, frame.y + westonShadow}, {area.width, area.height}};
        }
        // The window manager covers the window's monitor with it, and
        // leaves full screen for the state and the place that it had.
        requestState(display, ours, fullScreen, "_NET_WM_STATE_FULLSCREEN");
        return true;
    }
    if (fullScreen) {
        const ScreenRect area = clientArea(display, ours);
        const std::optional<Monitor> monitor = monitorHoldingMost(monitorsOf(readDesktop(display)), area);
        state_->windowed = area;
        XMoveResizeWindow(display, ours, monitor->area.x, monitor->area.y, monitor->area.width,
                          monitor->area.height);
        XRaiseWindow(display, ours);
    } else if (state_->windowed) {
        const ScreenRect area = *state_->windowed;
        XMoveResizeWindow(display, ours, area.x, area.y, area.width, area.height);
        state_->windowed.reset();
    }
    XFlush(display);
    return true;
}

bool PlatformWindow::minimised(const sf::RenderWindow& window) {
    Display* display = state_->display;
    const Window ours = state_->window;
    if (display == nullptr || ours == None || !window.isOpen()) return false;
    state_->pump();
    // WM_STATE holds the state, then the icon window (ICCCM 4.1.3.1).
    static const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const std::vector<unsigned long> state = property(display, ours, wmState, wmState);
    return !state.empty() && state[0] == IconicState;
}

std::optional<std::vector<sfc::Event>> PlatformWindow::keyEvents() {
    if (!readsKeys || state_->window == None) return std::nullopt;
    state_->pump();
    return std::exchange(state_->keys, {});
}

}  // namespace tessolin
