"""Drives the real Tessolin program for the end-to-end tests: a private Xvfb
server, the program with its output captured, real input through XTEST
(xdotool), screenshots of the window's area of the screen (Pillow), and the
window manager's close request sent with Xlib.

A Session is one scenario's run of the program; the program runs as built
for this machine (Native) or, for the Windows build, under Wine (Wine), each
scenario in a Wine session of its own, or installed in a Wine session and
started through its Start-menu shortcut (WineShortcut). A session's server
can have a window manager (Openbox) and windows of another program
(OtherWindow; under Wine, Notepad), and a session can run on Wayland
instead: on Weston's Xwayland (Weston).

Every wait is bounded; everything started here is stopped at the end, and a
child that outlives us is killed by the kernel (parent-death signal).
"""

import contextlib
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from PIL import ImageGrab

import e2e_image as im

RUN_FILES = ["ARIAL.TTF", "heat_element.png", "cool_element.png", "none_element.png"]
SCREEN = "1600x1200x24"
FRAME_LAG = 0.25  # seconds: a few frames at 15 per second


class CheckFailed(AssertionError):
    """A check that failed; unittest reports it as a failure."""


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def start_process(argv, cpus=None, **options):
    """Starts a program in a process group of its own, which the kernel kills
    when this process dies (PR_SET_PDEATHSIG), even when CTest kills it for a
    timeout; with `cpus`, on those CPUs only. `options` go to Popen."""
    def prepare():
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGKILL)
        os.setpgid(0, 0)
        if cpus:
            os.sched_setaffinity(0, cpus)
    return subprocess.Popen([str(a) for a in argv], preexec_fn=prepare, **options)


def stop(process, grace=3.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls until predicate() gives a true value and returns it; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


# --- the X server ------------------------------------------------------------------

class XServer:
    """A private Xvfb; -displayfd lets the server pick a free display number,
    so servers of tests that run in parallel never collide."""

    def __init__(self, screen=SCREEN, timeout=20.0, cpus=None, reset=False):
        # -noreset: without it the server resets when its last client
        # leaves (each xdotool call is one), which puts the pointer back
        # in the middle of the screen; `reset` leaves it out.
        self._start(["Xvfb", "-screen", "0", screen] + ([] if reset else ["-noreset"]),
                    os.environ, timeout, cpus)

    def _start(self, argv, env, timeout, cpus):
        """Starts an X server of the command `argv` (told to report its
        display on a pipe, and to listen on no TCP port) in `env`."""
        read_end, write_end = os.pipe()
        self.process = start_process(
            argv[:1] + ["-displayfd", write_end, "-nolisten", "tcp"] + argv[1:],
            cpus=cpus, env=env, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = self._read_display(read_end, timeout)
        except Exception:
            stop(self.process)
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)
        self.last_input = 0.0

    def _read_display(self, fd, timeout):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise CheckFailed("%s did not report a display within %.0f s"
                                  % (self.process.args[0], timeout))
            part = os.read(fd, 64)
            if not part:
                raise CheckFailed("%s exited before it reported a display" % self.process.args[0])
            text += part
        return text.decode().strip()

    def run(self, *args, timeout=10.0, check_rc=True):
        """Runs an X client (xdotool, xwininfo) on this display; returns its output."""
        args = [str(a) for a in args]
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check_rc and done.returncode != 0:
            raise CheckFailed("%s failed (%d): %s" % (
                " ".join(args), done.returncode, done.stderr.decode(errors="replace").strip()))
        return done.stdout

    def input(self, *args):
        """Sends input with xdotool. Its time is kept, so that a screenshot
        can wait for a frame drawn after it."""
        self.last_input = time.monotonic()
        return self.run("xdotool", *args)

    @contextlib.contextmanager
    def held(self, keys=(), buttons=()):
        """Holds keys (xdotool's names) and then mouse buttons down for the
        block, across frames, since the program polls them; releases the
        buttons in reverse order and then the keys, however the block ends."""
        pressed = []
        try:
            if keys:
                self.input("keydown", *keys)
            for button in buttons:
                self.input("mousedown", button)
                pressed.append(button)
            yield
        finally:
            for button in reversed(pressed):
                self.input("mouseup", button)
            if keys:
                self.input("keyup", *keys)

    def find_window(self, title, alive=lambda: None, timeout=20.0, interval=0.05):
        """The first visible top-level window of this title; alive() raises
        when the program that should show it has ended."""
        def search():
            alive()
            out = self.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title,
                           check_rc=False)
            ids = out.split()
            return int(ids[0]) if ids else None
        return wait_until(search, timeout, "the %s window" % title, interval)

    def window_tree(self, window):
        """(absolute x, absolute y, width, height) of a window and the ids of
        its children, from xwininfo."""
        out = self.run("xwininfo", "-stats", "-children", "-id", window).decode()
        fields = {}
        children = []
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                fields[key] = int(value)
            elif line.startswith("     0x"):
                children.append(int(line.split()[0], 16))
        return ((fields["Absolute upper-left X"], fields["Absolute upper-left Y"],
                 fields["Width"], fields["Height"]), children)

    def geometry(self, window):
        return self.window_tree(window)[0]

    def placed(self, window):
        """Whether a window that has been shown is at the place that it was
        given: here at once."""
        return True

    def move_window(self, window, x, y):
        """Asks for a window's top-left corner at a screen position; a window
        manager may place it elsewhere."""
        self.run("xdotool", "windowmove", "--sync", window, x, y, check_rc=False)

    def grab(self, box):
        """The screen's pixels in a box (x, y, width, height): without a window
        manager, what a mapped window shows is what the screen holds there."""
        x, y, width, height = box
        return ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=self.display)

    def send_close_request(self, window):
        """Sends what a window manager sends when the user clicks the close
        button: a WM_DELETE_WINDOW client message."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_Event)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        check(display, "cannot open display %s to send the close request" % self.display)
        try:
            event = _Event()
            event.client.type = 33  # ClientMessage
            event.client.window = window
            event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.client.data[1] = 0  # CurrentTime
            check(x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)) != 0,
                  "XSendEvent refused the close request")
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    def stop(self):
        stop(self.process)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Monitors(XServer):
    """A desktop of several monitors side by side, as Xinerama joins them:
    Xephyr with one screen per monitor (+xinerama), shown in a private Xvfb
    of its size. Clients, input (XTEST) and pictures go to Xephyr itself,
    whose root spans all the monitors. Xephyr lists the monitors as
    Xinerama's screens, and XRandR reports one monitor for all of them."""

    def __init__(self, monitors, timeout=20.0, cpus=None):
        sizes = [tuple(int(v) for v in m.split("x")[:2]) for m in monitors]
        width, height = sum(w for w, _ in sizes), max(h for _, h in sizes)
        self.host = XServer("%dx%dx24" % (width, height), timeout, cpus)
        try:
            self._start(["Xephyr", "+xinerama", "-noreset"]
                        + [a for m in monitors for a in ("-screen", m)],
                        self.host.env, timeout, cpus)
        except Exception:
            self.host.stop()
            raise
        # Left to right, each at the top.
        self.monitors = []
        left = 0
        for w, h in sizes:
            self.monitors.append((left, 0, w, h))
            left += w

    def stop(self):
        stop(self.process)
        self.host.stop()


class _MapRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _AnyEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map_request", _MapRequest),
                ("pad", ctypes.c_long * 24)]


class MissesFirstMap:
    """A stand-in for a window manager that is still starting when a window
    asks to be shown, and misses that request: it takes the root's map
    requests (SubstructureRedirect), leaves the first one of each window
    unanswered and shows the window on its next one. It draws no frames
    and manages nothing else. `requests` counts each window's requests."""

    MAP_REQUEST = 20

    def __init__(self):
        self.requests = {}
        self.display = None
        self.thread = None
        self.stopping = False

    def start(self, server, timeout=20.0):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_AnyEvent)]
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.display = x11.XOpenDisplay(server.display.encode())
        check(self.display, "cannot open display %s for the stand-in window manager"
              % server.display)
        substructure_redirect = 1 << 20
        x11.XSelectInput(self.display, x11.XDefaultRootWindow(self.display), substructure_redirect)
        x11.XSync(self.display, 0)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        x11, display = self.x11, self.display
        fd = x11.XConnectionNumber(display)
        while not self.stopping:
            if not x11.XPending(display):
                select.select([fd], [], [], 0.1)
                continue
            event = _AnyEvent()
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type != self.MAP_REQUEST:
                continue
            window = event.map_request.window
            self.requests[window] = self.requests.get(window, 0) + 1
            if self.requests[window] > 1:
                x11.XMapWindow(display, window)
                x11.XFlush(display)

    def stop(self):
        self.stopping = True
        if self.thread:
            self.thread.join(5)
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None


# --- a Wayland desktop ------------------------------------------------------------

WESTON_CONFIG = """\
[core]
# Never blank or lock the output while a scenario runs.
idle-time=0

[shell]
panel-position=none
locking=false
background-color=0xff202020
# No fades: a picture is what the program drew.
startup-animation=none
animation=none
close-animation=none
focus-animation=none
"""


class Weston(XServer):
    """Weston (Wayland's reference compositor) with Xwayland, for X11 programs
    on a Wayland desktop: Weston's X11 backend shows its output as a window of
    a private Xvfb (the outer server, where the input goes in and the pictures
    come out), and the program and other X11 clients run on Xwayland (this
    server's display).

    The X11 backend is used because it gives Weston a seat with a keyboard
    and a pointer, which the headless backend lacks (there nothing ever has
    the focus). Input is sent with xdotool to the outer server, whose screen
    is exactly the size of Weston's output window at (0, 0): keys go to Weston
    while the pointer is over its window, and Weston passes them to the
    surface that has its focus, as a user's input does. XTEST on Xwayland
    itself is not used: its input would bypass Weston (and under the headless
    backend, pointer motion through it made Xwayland 22.1 abort).

    Weston's pointer starts in its output's corner, wherever the outer one
    is, and then follows the outer pointer's moves. Pushing the pointer into
    two opposite corners, where Weston holds its own at the output's edge,
    makes the two agree; from then on a position on the outer screen is the
    same position of Weston's output and of Xwayland's root. Each move then
    ends with a one-pixel step, so that a press lands in the window the
    pointer went into (see input).
    """

    def __init__(self, screen=SCREEN, timeout=20.0, cpus=None, outputs=1):
        width, height = (int(v) for v in screen.split("x")[:2])
        self.outer = XServer(screen, timeout, cpus)
        self.outputs = outputs
        self.process = None
        self.runtime = tempfile.mkdtemp(prefix="tessolin-weston-")
        try:
            config = os.path.join(self.runtime, "weston.ini")
            with open(config, "w") as f:
                f.write(WESTON_CONFIG)
            self.log = os.path.join(self.runtime, "weston.log")
            self.process = start_process(
                ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                 "--socket=wayland-tessolin", "--width=%d" % width, "--height=%d" % height,
                 "--output-count=%d" % outputs, "--config=" + config, "--log=" + self.log],
                cpus=cpus, env=dict(self.outer.env, XDG_RUNTIME_DIR=self.runtime),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Weston names the display it listens on for Xwayland, which it
            # starts when the first X client connects.
            self.display = wait_until(self._xwayland_display, timeout, "Weston's Xwayland display")
            self.env = dict(os.environ, DISPLAY=self.display)
            for name in ("XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
                self.env.pop(name, None)
            self.last_input = 0.0
            output = int(wait_until(lambda: self._alive() or self.outer.run(
                "xdotool", "search", "--onlyvisible", "--class", "^Weston Compositor$",
                check_rc=False).split(), timeout, "Weston's output window")[0])
            check(self.outer.geometry(output) == (0, 0, width, height),
                  "Weston's output window is at %s, not %dx%d at (0, 0)"
                  % (self.outer.geometry(output), width, height))
            self.outer.input("mousemove", 0, 0, "mousemove", width - 1, height - 1,
                             "mousemove", 0, 0)
            # Xwayland learns where the pointer is only while it lies over one
            # of its windows, and until then puts it in the middle of its
            # root, where a program's window may be; it is put into Weston's
            # corner too. This is also the first X client, which starts Xwayland.
            self._warp_xwayland_pointer(0, 0)
        except Exception:
            self.stop()
            raise

    def _warp_xwayland_pointer(self, x, y):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + \
            [ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = wait_until(lambda: self._alive() or x11.XOpenDisplay(self.display.encode()),
                             10.0, "a connection to Xwayland on %s" % self.display, interval=0.2)
        try:
            x11.XWarpPointer(display, 0, x11.XDefaultRootWindow(display), 0, 0, 0, 0, x, y)
            x11.XSync(display, 0)
        finally:
            x11.XCloseDisplay(display)

    def _alive(self):
        rc = self.process.poll()
        if rc is not None:
            raise CheckFailed("weston ended with status %d; its log:\n%s" % (rc, self.weston_log()))

    def weston_log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _xwayland_display(self):
        self._alive()
        for line in self.weston_log().splitlines():
            if "xserver listening on display" in line:
                return line.split()[-1]
        return None

    # xdotool's commands that are input, and so go to the outer server
    INPUT = ("mousemove", "click", "mousedown", "mouseup", "keydown", "keyup", "key")

    def run(self, *args, timeout=10.0, check_rc=True):
        if len(args) > 1 and args[0] == "xdotool" and args[1] in self.INPUT:
            return self.input(*args[1:])
        return XServer.run(self, *args, timeout=timeout, check_rc=check_rc)

    def input(self, *args):
        """xdotool's input, sent to the outer server; a pointer position
        relative to a window of Xwayland becomes a position on the screen.

        Every move ends with a step of one pixel: under Weston 14 with
        Xwayland 24, a button pressed right after the motion that brought
        the pointer into an X window puts Xwayland's pointer at twice its
        position on the screen (clamped at the output's edge), out of the
        window, which gets no press; a press after a further
        motion inside the window lands where the pointer is. So a position
        one pixel to the left (to the right at the screen's left edge) is
        visited first; for a target inside a window, the last motion then
        stays inside it. Weston 10 with Xwayland 22 takes either alike."""
        args = [str(a) for a in args]
        if args[:2] == ["mousemove", "--window"]:
            left, top = self.geometry(args[2])[:2]
            args = ["mousemove", str(left + int(args[3])), str(top + int(args[4]))] + args[5:]
        stepped = []
        i = 0
        while i < len(args):
            if args[i] == "mousemove" and i + 2 < len(args) \
                    and all(a.lstrip("-").isdigit() for a in args[i + 1:i + 3]):
                x, y = int(args[i + 1]), int(args[i + 2])
                stepped += ["mousemove", str(x - 1 if x > 0 else x + 1), str(y)]
                stepped += args[i:i + 3]
                i += 3
            else:
                stepped.append(args[i])
                i += 1
        self.last_input = time.monotonic()
        return self.outer.input(*stepped)

    def grab(self, box):
        # Xwayland's root is Weston's output, and that is the outer screen.
        return self.outer.grab(box)

    # Weston manages Xwayland's windows as a window manager does; a client's
    # requests to move one or to give it the focus are ignored, so what a
    # user does is done instead.

    def title_bar(self, window):
        """A point in the middle of the title bar that Weston draws above a window."""
        x, y, width, _ = self.geometry(window)
        return x + width // 2, y - 12

    def frame(self, window):
        """The box of the frame that Weston puts around a window, its shadow
        included: the window's parent."""
        out = self.run("xwininfo", "-tree", "-id", window).decode()
        parent = next(line for line in out.splitlines() if "Parent window id:" in line)
        return self.geometry(int(parent.split()[3], 16))

    def placed(self, window):
        """Weston makes a new window's frame in the root's corner and moves
        it to the window's place only once it has shown the window (some
        30 ms later, longer under load): until then its box is not where
        the window is seen. A full-screen window has its frame there too,
        but no border around it."""
        frame = self.frame(window)
        return frame[:2] != (0, 0) or frame == self.geometry(window)

    def find_window(self, title, alive=lambda: None, timeout=20.0, interval=0.05):
        window = XServer.find_window(self, title, alive, timeout, interval)
        wait_until(lambda: alive() or self.placed(window), timeout,
                   "Weston to place the %s window" % title, interval)
        return window

    def frame_extents(self, window):
        """(left, right, top, bottom): the widths of the frame around a window
        (Weston sets no _NET_FRAME_EXTENTS)."""
        fx, fy, fw, fh = self.frame(window)
        x, y, width, height = self.geometry(window)
        return x - fx, fx + fw - x - width, y - fy, fy + fh - y - height

    def focus(self, window):
        """A click on the window's title bar, which activates it."""
        self.input("mousemove", *self.title_bar(window), "sleep", 0.1, "click", 1)

    def move_window(self, window, x, y):
        """Drags the window's title bar until its top-left corner is at a
        screen position. Weston starts the move a moment after the press, so
        the pointer waits, and moves in steps."""
        left, top = self.geometry(window)[:2]
        start_x, start_y = self.title_bar(window)
        steps = max(abs(x - left), abs(y - top)) // 10 + 1
        path = []
        for i in range(1, steps + 1):
            path += ["mousemove", start_x + (x - left) * i // steps,
                     start_y + (y - top) * i // steps, "sleep", 0.02]
        self.input("mousemove", start_x, start_y, "sleep", 0.1, "mousedown", 1, "sleep", 0.2,
                   *path, "sleep", 0.1, "mouseup", 1)

    def stop(self):
        stop(self.process)  # Weston ends its Xwayland
        self.outer.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)


# --- processes that are not our children ---------------------------------------------

PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Makes this process the one that the kernel hands orphaned descendants
    to (a child subreaper), so that it can wait for a program that a
    launcher started and left, and read its exit status."""
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def command_line(pid):
    """A process's arguments, or None when it is gone. A Wine process shows
    the Windows command line of its program."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            blob = f.read()
    except OSError:
        return None
    return [part.decode(errors="replace") for part in blob.rstrip(b"\0").split(b"\0")]


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def processes_named(program, children_only=False):
    """The processes whose first argument is `program` (compared without
    regard to case, as Windows compares paths), oldest first; with
    children_only, only this process's children (adopted ones among them)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        pid = int(entry)
        argv = command_line(pid)
        if not argv or argv[0].lower() != program.lower():
            continue
        if children_only and parent_of(pid) != os.getpid():
            continue
        found.append(pid)
    return sorted(found)


class Adopted:
    """An adopted process (see adopt_orphans) with what Session needs of a
    Popen: poll, wait, terminate, kill and the pid."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def _reap(self, flags):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, flags)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def poll(self):
        return self._reap(os.WNOHANG)

    def wait(self, timeout=None):
        if timeout is None:
            return self._reap(0)
        wait_until(lambda: self.poll() is not None, timeout, "process %d to end" % self.pid)
        return self.returncode

    def _signal(self, signum):
        if self.poll() is None:
            os.kill(self.pid, signum)

    def terminate(self):
        self._signal(signal.SIGTERM)

    def kill(self):
        self._signal(signal.SIGKILL)


# --- where the program runs ----------------------------------------------------------

class Host:
    """How a program is started and found."""

    def launch(self, argv, **options):
        """Starts the program; returns its process."""
        return start_process(argv, **options)

    def program_pid(self, session):
        """The process of the program itself, whose memory is the program's."""
        return session.process.pid

    def refused_a_window(self, session):
        """Whether a program that ended before its window showed was refused
        a window by a display that the harness knows to work: a fault of the
        host, not of the program, worth one more start."""
        return False


class Native(Host):
    """The program as built for this machine: its window is a top-level X
    window, and its close button is the window manager's close request."""

    program_name = "tessolin"
    # What the program says when it gets no window, where that is not the
    # display's own cause.
    no_display_message = None

    def begin(self):
        pass

    def end(self):
        pass

    def command(self, program):
        return [program]

    def client_area(self, server, frame):
        return frame

    def close(self, session):
        session.server.send_close_request(session.window)

    def minimise(self, session):
        """Minimises the window as a taskbar would, through the window
        manager (xdotool windowminimize sends the ICCCM request), and waits
        until the window manager reports it iconified (WM_STATE)."""
        check(session.window_manager is not None, "minimising needs a window manager")
        session.x("windowminimize", "--sync", session.window)
        wait_until(lambda: "Iconic" in session.server.run(
            "xprop", "-id", session.window, "WM_STATE").decode(), 10.0,
            "the window manager to iconify the window")

    def restore(self, session):
        """Restores a minimised window as a click on its taskbar entry
        would: activated through the window manager."""
        session.window_manager.focus(session.window)
        session.server.last_input = time.monotonic()

    def text(self, blob):
        return blob.decode(errors="replace")

    def folder_name(self, path):
        """How the program names a folder in its messages."""
        return path


class Wine(Host):
    """tessolin.exe under Wine through scripts/wine-run, in a Wine session
    of the scenario's own, copied from the build's template (the CTest fixture
    "wine" makes it): a session stays bound to the X display that its first
    program used, and every scenario has its own X server.

    Wine draws the window's frame itself (no window manager manages it), so
    the X window named "Tessolin" is the frame, and the client area, which
    the program draws and in which its mouse positions count, is the frame's
    child window.
    """

    program_name = "tessolin.exe"
    # Under Wine, the program sees only that Windows refuses it a window.
    no_display_message = "cannot create a window"

    def refused_a_window(self, session):
        # Now and then, on a busy machine, Wine refuses the first program of
        # a fresh session every window (seen once in a whole run: a hidden
        # 1 x 1 window refused with no error code, 2 s after the start) on a
        # display that served every other scenario. A real fault of the
        # program fails the second start too.
        return session.process.poll() == 1 and self.no_display_message in session.stderr()

    def __init__(self, run_script, wine_dir, name):
        self.run_script = os.path.abspath(run_script)
        self.template = os.path.abspath(os.path.join(wine_dir, "template"))
        self.folder = os.path.abspath(os.path.join(wine_dir, "e2e", name.replace("/", "_")))

    def begin(self):
        self.end()  # what a run that was killed left behind

    def end(self):
        subprocess.run([self.run_script, "--stop", self.folder], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(self.folder, ignore_errors=True)

    def command(self, program):
        return [self.run_script, "--from", self.template, self.folder, program]

    def set_registry_dword(self, server, key, name, value):
        """Sets a DWORD value in the registry of the scenario's Wine session,
        as `reg add` does, before or while its programs run; the session is
        made from the template first when it does not exist yet."""
        done = subprocess.run([self.run_script, "--from", self.template, self.folder, "reg", "add",
                               key, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f"],
                              env=server.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)
        check(done.returncode == 0, "reg add %s /v %s failed (%d): %r"
              % (key, name, done.returncode, done.stderr))

    def another(self, *argv):
        """The command line of another Windows program in the scenario's Wine
        session, which tessolin.exe has started: the same wineserver, so the
        same keyboard state."""
        return [self.run_script, self.folder] + [str(a) for a in argv]

    def client_area(self, server, frame):
        _, children = server.window_tree(frame)
        return children[0] if children else None

    def close(self, session):
        # A click on the close button that Wine draws at the right end of
        # the frame's caption.
        session.x("mousemove", "--window", session.frame, *self.caption_button(session, 0))
        session.x("click", 1)

    def caption_button(self, session, index):
        """A point in a button of the caption that Wine draws: index 0 is
        the close button at its right end, 1 the maximise and 2 the minimise
        button, each as wide as the caption is high. The border is as wide
        as the client area's offset in the frame, the caption as high as the
        rest of it."""
        frame_x, frame_y, frame_width, _ = session.server.geometry(session.frame)
        client_x, client_y = session.origin()
        border = client_x - frame_x
        caption = client_y - frame_y - border
        return frame_width - border - caption // 2 - 1 - index * caption, border + caption // 2

    def minimise(self, session):
        """A click on the caption's minimise button. With no window manager,
        Wine shows the minimised window as a short caption bar at the screen's
        bottom left, as Windows did before taskbars; waits for it."""
        size = session.server.geometry(session.frame)[2:]
        session.x("mousemove", "--window", session.frame, *self.caption_button(session, 2))
        session.x("click", 1)
        wait_until(lambda: session.server.geometry(session.frame)[2] < size[0] // 2, 10.0,
                   "Wine to minimise the window to a caption bar")

    def maximise(self, session):
        """A click on the caption's maximise button, which maximises a
        window or restores a maximised one."""
        session.x("mousemove", "--window", session.frame, *self.caption_button(session, 1))
        session.x("click", 1)

    def restore(self, session):
        """A double click on the minimised window's caption bar, which
        restores it; waits until its frame has its size again."""
        x, y, width, height = session.server.geometry(session.frame)
        session.x("mousemove", x + width // 4, y + height // 2, "click", "--repeat", 2,
                  "--delay", 80, 1)
        wait_until(lambda: session.server.geometry(session.frame)[2] > width, 10.0,
                   "Wine to restore the window")

    def text(self, blob):
        # A Windows program ends its lines with CR LF.
        return blob.decode(errors="replace").replace("\r\n", "\n")

    def folder_name(self, path):
        # Drive Z: is the Unix root.
        return "Z:" + path.replace("/", "\\")

    def program_pid(self, session):
        # The process that runs the copy in the session's run folder: Wine
        # names it by the path that it was started with, here the Unix one
        # (a program that Windows starts shows its Windows path). Other
        # processes may name a tessolin.exe too: the scripts that start it,
        # and other sessions' programs.
        program = session.path(self.program_name)
        pids = wait_until(lambda: processes_named(program) or
                          processes_named(self.folder_name(program)), 10,
                          "the process that runs %s" % program)
        return pids[0]


class WineShortcut(Wine):
    """A program installed in the session's Wine prefix, started as the Start
    menu starts it: `wine start` on its shortcut, which leaves the program
    running and ends. The session's folder is wine_dir/installed/NAME; the
    test installs the program there before it starts it (Session(...,
    copy=False) with the shortcut's Windows path as the program).

    start gives no exit status of the program that a shortcut starts, so
    this process adopts the program when start ends (adopt_orphans) and
    reads the status itself. The program's console is a window of its own
    that Wine opens, so nothing of its output reaches the session's files.
    """

    def __init__(self, run_script, wine_dir, name, target):
        super().__init__(run_script, wine_dir, name)
        self.folder = os.path.abspath(os.path.join(wine_dir, "installed", name))
        self.target = target  # the program's Windows path, as the shortcut names it

    def command(self, shortcut):
        return [self.run_script, self.folder, "start", shortcut]

    def launch(self, argv, **options):
        adopt_orphans()
        started = subprocess.run(argv, timeout=60, **options)
        check(started.returncode == 0, "%s: status %d" % (" ".join(argv), started.returncode))
        pids = wait_until(lambda: processes_named(self.target, children_only=True), 20,
                          "%s, started through its shortcut" % self.target)
        return Adopted(pids[0])

    def program_pid(self, session):
        return session.process.pid


# --- one scenario's session ----------------------------------------------------

class Session:
    """One scenario: an X server, the program's folder and at most one run of
    the program at a time.

    By default the program and its font and icons (RUN_FILES, from `run_dir`)
    are copied into a fresh run folder of the session's own, which scenarios
    may spoil, and the program starts there. With copy=False nothing is
    copied: `program` starts as it is, in the working directory `run_dir`;
    that is for a program that is installed and finds its files itself, for
    example Session(name, "/usr/games/tessolin", "/", artifacts, copy=False).

    Use as a context manager. Screenshots and the program's output go to the
    artifacts folder, which is kept (and its path printed) when the scenario
    fails and removed when it passes.
    """

    def __init__(self, name, program, run_dir, artifacts, copy=True, need_display=True,
                 screen=SCREEN, env=None, keep=False, host=None, window_manager=None,
                 desktop=XServer):
        self.name = name
        self.program = program
        self.source_dir = run_dir
        self.copy = copy
        self.artifacts = artifacts
        self.need_display = need_display
        self.screen = screen
        self.extra_env = env or {}
        self.keep = keep
        self.host = host or Native()
        self.window_manager = window_manager  # started on the server, e.g. Openbox()
        self.desktop = desktop  # what the program runs on: XServer, or Weston
        self.server = None
        self.process = None
        self.window = None  # the window that the program draws in
        self.frame = None  # the top-level window: the same, or Wine's frame around it
        self.shots = 0
        self.runs = 0
        self.run_dir = None if copy else run_dir
        self.last_image = None

    # context management

    def __enter__(self):
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self.host.begin()
        if self.copy:
            self.run_dir = tempfile.mkdtemp(prefix="tessolin-e2e-%s-" % self.name)
            self.fresh_run_folder()
        if self.need_display:
            self.server = self.desktop(self.screen)
            if self.window_manager:
                self.window_manager.start(self.server)
        return self

    def __exit__(self, kind, error, trace):
        try:
            stop(self.process)
            if kind is not None and self.last_image is not None:
                self._save(self.last_image, "at-failure")
        finally:
            self.host.end()
            if self.window_manager:
                self.window_manager.stop()
            if self.server:
                self.server.stop()
            if self.copy:
                shutil.rmtree(self.run_dir, ignore_errors=True)
        if kind is None and not self.keep:
            shutil.rmtree(self.artifacts, ignore_errors=True)
        else:
            print("artifacts of %s kept in %s" % (self.name, self.artifacts), file=sys.stderr)
        return False

    # the run folder

    def fresh_run_folder(self):
        """Empties the run folder and copies the program, its font and icons
        into it again."""
        check(self.copy, "a session that copies nothing has no run folder of its own")
        for entry in os.listdir(self.run_dir):
            path = os.path.join(self.run_dir, entry)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        shutil.copy2(self.program, os.path.join(self.run_dir, self.host.program_name))
        for name in RUN_FILES:
            shutil.copy2(os.path.join(self.source_dir, name), os.path.join(self.run_dir, name))

    def path(self, name):
        """A file of the run folder."""
        check(self.copy, "a session that copies nothing has no run folder of its own")
        return os.path.join(self.run_dir, name)

    # the program

    def start(self, env=None, wait_window=True, pointer=(0, 0)):
        """Starts the program; by default waits until its window shows a frame.

        The pointer is put at a screen position first (by default the corner,
        outside the centred window), so the first frames have no brush outline
        and no readout.
        """
        check(self.process is None or self.process.poll() is not None, "program already running")
        self.runs += 1
        run_env = dict(self.server.env if self.server else os.environ)
        for key, value in {**self.extra_env, **(env or {})}.items():
            if value is None:
                run_env.pop(key, None)
            else:
                run_env[key] = value
        if self.server and pointer is not None:
            self.server.run("xdotool", "mousemove", pointer[0], pointer[1])
        program = self.path(self.host.program_name) if self.copy else self.program
        for attempt in (1, 2):
            suffix = "" if attempt == 1 else "-again"
            self.stdout_path = os.path.join(self.artifacts, "run%d%s-stdout.txt" % (self.runs, suffix))
            self.stderr_path = os.path.join(self.artifacts, "run%d%s-stderr.txt" % (self.runs, suffix))
            with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
                self.process = self.host.launch(self.host.command(program), cwd=self.run_dir,
                                                env=run_env, stdin=subprocess.DEVNULL,
                                                stdout=out, stderr=err)
            self.window = self.frame = None
            if not wait_window:
                break
            try:
                self.window = self.find_window()
                break
            except CheckFailed:
                if attempt == 2 or not self.host.refused_a_window(self):
                    raise
                print("the host refused the program a window (%r); starting it once more"
                      % self.stderr(), file=sys.stderr)
        if wait_window:
            self.wait_shot(lambda img: img.getpixel((5, 5)) in (im.MATERIALS["air"],
                                                                im.TEMPERATURE_20),
                           "the first drawn frame", timeout=20)
        return self.process

    def find_window(self, timeout=20.0):
        self.frame = self.server.find_window("Tessolin", self.expect_running, timeout)
        return wait_until(lambda: self.host.client_area(self.server, self.frame), timeout,
                          "the client area of the Tessolin window")

    def expect_running(self):
        rc = self.process.poll()
        if rc is not None:
            raise CheckFailed("the program ended early with status %d; stderr: %r"
                              % (rc, self.stderr()))

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the program did not end within %.0f s" % timeout)

    def _output(self, path):
        with open(path, "rb") as f:
            return self.host.text(f.read())

    def stdout(self):
        return self._output(self.stdout_path)

    def stderr(self):
        return self._output(self.stderr_path)

    def expect_clean_exit(self, how, timeout=10.0):
        rc = self.wait_exit(timeout)
        check(rc == 0, "%s: exit status %d, stderr %r" % (how, rc, self.stderr()))
        check(self.stderr() == "", "%s: stderr not empty: %r" % (how, self.stderr()))
        check(self.stdout() == "", "%s: stdout not empty: %r" % (how, self.stdout()[:300]))

    # input

    def x(self, *args):
        """Input through xdotool."""
        return self.server.input(*args)

    def move(self, x, y):
        """Puts the pointer over a unit of the picture (at 650 x 550, a pixel of
        the window), wherever the window shows it; negative coordinates are
        window pixels left of or above the window."""
        if x >= 0 and y >= 0:
            self.move_pixel(*im.unit_pixel(self.fit(), x, y))
        else:
            self.move_pixel(x, y)

    def move_pixel(self, x, y):
        """Puts the pointer at a window pixel, which may lie outside the window."""
        if x >= 0 and y >= 0:
            self.x("mousemove", "--window", self.window, x, y)
        else:
            left, top = self.origin()
            self.x("mousemove", left + x, top + y)

    def fit(self):
        """The picture's box in the window at its current size (im.fit)."""
        return im.fit(*self.server.geometry(self.window)[2:])

    def move_screen(self, x, y):
        self.x("mousemove", x, y)

    def held(self, keys=(), buttons=()):
        """XServer.held: keys and buttons held down for a with block."""
        return self.server.held(keys, buttons)

    def hold_keys(self, keys, seconds=0.25):
        with self.held(keys):
            time.sleep(seconds)

    def tap(self, key, seconds=0.3):
        # Space and F block for 500 ms after the frame that saw them, so a
        # hold shorter than that acts exactly once.
        self.hold_keys([key], seconds)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.x("click", button)

    def quick_tap(self, key, seconds=0.03):
        """A key pressed and let go `seconds` later, timed by one xdotool
        command's own sleep: a tap shorter than a frame, which can begin and
        end between two polls of the keys."""
        self.x("keydown", "--delay", 0, key, "sleep", seconds, "keyup", "--delay", 0, key)

    def quick_click(self, x, y, seconds=0.03, button=1):
        """A button pressed over a unit of the picture and let go `seconds`
        later, as quick_tap times it; the pointer is moved there by the same
        command, so that clicks follow each other as closely as a user's."""
        self.quick_clicks([(x, y)], seconds, button)

    def quick_clicks(self, points, seconds=0.03, button=1):
        """quick_click at each unit of the picture in turn, all in one
        xdotool command, with no pause between them."""
        box = self.fit()
        command = []
        for x, y in points:
            command += ["mousemove", "--window", self.window, *im.unit_pixel(box, x, y),
                        "mousedown", button, "sleep", seconds, "mouseup", button]
        self.x(*command)

    def wheel(self, steps):
        """Turns the wheel: positive steps up, negative down."""
        if steps:
            self.x("click", "--repeat", abs(steps), "--delay", 15, 4 if steps > 0 else 5)

    def drag(self, points, button=1, pause=0.1, hold_ends=0.3):
        """Holds a button while the pointer visits points, one at least every
        frame or two, so the brush sweeps the path without holes."""
        self.move(*points[0])
        with self.held(buttons=[button]):
            time.sleep(hold_ends)
            for point in points[1:]:
                self.move(*point)
                time.sleep(pause)
            time.sleep(hold_ends)

    def press_at(self, x, y, seconds, button=1, keys=()):
        """Holds a button (and keys) at one position for a while."""
        self.move(x, y)
        with self.held(keys, [button]):
            time.sleep(seconds)

    def stamp(self, cx, cy, button=1, seconds=0.3, keys=()):
        """One press of the brush on a cell, the pointer then off the grid."""
        self.press_at(*im.centre(cx, cy), seconds, button=button, keys=keys)
        self.move(*im.OFF_GRID)

    def select(self, name, items=None, button=1):
        """Clicks the palette item of this name and waits for its ring;
        `items` names the column's items when it is not the program's
        palette (one whose icon is left out, say)."""
        items = im.PALETTE_ORDER if items is None else items
        index = im.item_index(name, items)
        image = self.shot()
        self.click(*im.item_centre(index, image.width, image.height, len(items)), button=button)
        self.wait_shot(lambda img: img.getpixel(im.ring_probe(img, index, len(items))) == im.WHITE,
                       "the ring around the palette's %s" % name)
        self.move(*im.OFF_GRID)

    def set_paused(self, paused):
        self.tap("space")
        self.wait_shot(lambda img: im.paused_shown(img) == paused,
                       "the status text %s \"paused\" above its three lines (a fourth line at "
                       "y %d-%d)" % ("to show" if paused else "no longer to show",
                                     im.PAUSED_BOX[1], im.PAUSED_BOX[3]))

    def close_button(self):
        self.host.close(self)

    def minimise(self):
        self.host.minimise(self)

    def restore(self):
        self.host.restore(self)

    def resize(self, width, height):
        self.x("windowsize", self.window, width, height)

    def origin(self):
        """The window's top-left corner on the screen."""
        return self.server.geometry(self.window)[:2]

    # screenshots

    def shot(self, label=None, raw=False):
        """The picture that the window shows, 650 x 550 units (im.picture),
        whatever the window's size; with raw, the window's own pixels."""
        # The window shows the last frame presented; let a few frames pass
        # after an input, so the picture is one drawn after it.
        wait = FRAME_LAG - (time.monotonic() - self.server.last_input)
        if wait > 0:
            time.sleep(wait)
        self.expect_running()
        image = self.server.grab(self.server.geometry(self.window))
        self.last_image = image
        if label:
            self._save(image, label)
        return image if raw else im.picture(image)

    def _save(self, image, label):
        self.shots += 1
        image.save(os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, label)),
                   compress_level=1)

    def wait_shot(self, predicate, what, timeout=10.0, label=None, raw=False):
        """Takes screenshots until predicate(image) holds; returns that image."""
        found = []

        def attempt():
            image = self.shot(raw=raw)
            if predicate(image):
                found.append(image)
                return True
            return False
        try:
            wait_until(attempt, timeout, what, interval=0.1)
        except CheckFailed:
            if self.last_image is not None:
                self._save(self.last_image, "timeout-" + (label or "wait"))
            raise
        if label:
            self._save(self.last_image, label)
        return found[0]

    def grid(self, label=None):
        return im.read_grid(self.shot(label))

    def settle(self, seconds):
        """Lets frames pass without input."""
        time.sleep(seconds)


# --- a desktop: a window manager and another program's window ------------------------

class Openbox:
    """Debian's openbox as the window manager of a session's server, with its
    packaged settings (click to focus, new windows focused, smart placement):
    Session(..., window_manager=Openbox()). It is ready once it has run its
    start-up command, and stops before the server does."""

    CONFIG = "/etc/xdg/openbox/rc.xml"
    # Set on the root window by openbox's start-up command.
    READY = "_TESSOLIN_OPENBOX_READY"

    def __init__(self):
        self.process = None
        self.server = None

    def start(self, server, timeout=20.0):
        # Openbox claims the screen (_NET_SUPPORTING_WM_CHECK) before it has
        # finished starting, and a window mapped in between is never managed:
        # it stays unmapped for good, and SFML's create() waits for it to show
        # for ever. The command of --startup runs once openbox has finished
        # starting; a window mapped after that is managed.
        self.server = server
        mark = "xprop -root -f %s 32c -set %s 1" % (self.READY, self.READY)
        self.process = start_process(["openbox", "--sm-disable", "--config-file", self.CONFIG,
                                      "--startup", mark],
                                     env=server.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def ready():
            check(self.process.poll() is None,
                  "openbox ended at start with status %s" % self.process.poll())
            out = server.run("xprop", "-root", self.READY, check_rc=False)
            return b"= 1" in out
        wait_until(ready, timeout, "openbox to finish starting")

    def focus(self, window):
        """Activates a window as a click on it would: raised and focused."""
        self.server.run("xdotool", "windowactivate", "--sync", window)

    def stop(self):
        stop(self.process)


def focused_window(server):
    """The window that has the keyboard focus (0 for none, 1 for PointerRoot)."""
    return int(server.run("xdotool", "getwindowfocus", check_rc=False).split()[0] or 0)


def frame_extents(server, window):
    """(left, right, top, bottom): the widths of the frame that a window
    manager draws around a window, from _NET_FRAME_EXTENTS; None without one."""
    if isinstance(server, Weston):
        return server.frame_extents(window)
    out = server.run("xprop", "-id", window, "-notype", "_NET_FRAME_EXTENTS",
                     check_rc=False).decode()
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def window_manager(session):
    """What gives a window the focus when it is clicked: the session's window
    manager, or Weston, which is its own; None on a bare server."""
    return session.window_manager or (session.server if isinstance(session.server, Weston)
                                      else None)


def give_focus(session, window):
    """Gives a window the keyboard focus: through the window manager when the
    session has one, else directly, as nothing else on a bare server would;
    waits until the server reports it."""
    manager = window_manager(session)
    if manager:
        manager.focus(window)
    else:
        session.server.run("xdotool", "windowfocus", "--sync", window)
    wait_until(lambda: focused_window(session.server) == window, 10.0,
               "the focus on window 0x%x" % window)


class OtherWindow:
    """Another program's window on the session's server: an xmessage window
    with no buttons, so that keys and clicks in it do nothing, placed at a box
    of the screen (x, y, width, height) on top of what lies there. A context
    manager; the program ends with the block."""

    TITLE = "Another program"

    def __init__(self, session, box):
        self.session = session
        self.box = box
        self.process = None
        self.window = None

    def __enter__(self):
        x, y, width, height = self.box
        server = self.session.server
        self.process = start_process(
            ["xmessage", "-title", self.TITLE, "-buttons", "", "-geometry",
             "%dx%d+%d+%d" % (width, height, x, y), "Input here is meant for this window."],
            env=server.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        try:
            self.window = server.find_window(self.TITLE, self._alive)
            # A window manager places a new window where it likes.
            self.move(x, y)
        except Exception:
            stop(self.process)
            raise
        return self

    def __exit__(self, kind, error, trace):
        stop(self.process)
        return False

    def _alive(self):
        check(self.process.poll() is None, "the program of the %s window ended with status %s"
              % (self.TITLE, self.process.poll()))

    def geometry(self):
        return self.session.server.geometry(self.window)

    def outer_box(self):
        """The box of the screen that the window covers, with its frame."""
        x, y, width, height = self.geometry()
        left, right, top, bottom = frame_extents(self.session.server, self.window) or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def move(self, x, y):
        """Puts the window's top-left corner at a screen position, or as near
        as a window manager's frame lets it (it may place the frame there)."""
        self.session.server.move_window(self.window, x, y)

        def near():
            left, top = self.geometry()[:2]
            return abs(left - x) <= 40 and abs(top - y) <= 40
        wait_until(near, 10.0, "the other window at (%d, %d)" % (x, y))

    def focus(self):
        give_focus(self.session, self.window)


class Notepad(OtherWindow):
    """Wine's Notepad as the other program's window, in the scenario's Wine
    session beside tessolin.exe, at a box of the screen (x, y, width,
    height), which it reads from the registry, where Notepad keeps its place.
    With no window manager the window mapped last lies on top, so the box
    should not cover Tessolin's window."""

    TITLE = "Untitled - Notepad"

    def __enter__(self):
        host, server = self.session.host, self.session.server
        settings = os.path.join(host.folder, "notepad.reg")
        with open(settings, "w") as f:
            f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Notepad]\n")
            for name, value in zip(("iWindowPosX", "iWindowPosY", "iWindowPosDX", "iWindowPosDY"),
                                   self.box):
                f.write('"%s"=dword:%08x\n' % (name, value))
        done = subprocess.run(host.another("reg", "import", host.folder_name(settings)),
                              env=server.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)
        check(done.returncode == 0, "reg import of Notepad's place failed (%d): %r"
              % (done.returncode, done.stderr))
        self.process = start_process(host.another("notepad"), env=server.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        try:
            self.window = server.find_window(self.TITLE, self._alive)
        except Exception:
            stop(self.process)
            raise
        return self

    def centre(self):
        x, y, width, height = self.geometry()
        return x + width // 2, y + height // 2

    def focus(self):
        """A click into its text, which activates it."""
        self.session.move_screen(*self.centre())
        self.session.x("click", 1)
        wait_until(lambda: focused_window(self.session.server) == self.window, 10.0,
                   "the focus on Notepad")
