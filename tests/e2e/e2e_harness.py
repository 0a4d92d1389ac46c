"""Drives the real Tessolin program for the end-to-end tests: a private Xvfb
server, a fresh run folder, the program with its output captured, real input
through XTEST (xdotool), screenshots of the window's area of the screen, and the
window manager's close request sent with Xlib. The Windows build's program
runs under Wine, each scenario in a Wine session of its own (Wine).

Every wait is bounded; everything started here is stopped at the end, and a
child that outlives us is killed by the kernel (parent-death signal).
Screenshots are Pillow images, grabbed from the X server's screen.
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

import e2e_image as im

RUN_FILES = ["ARIAL.TTF", "heat_element.png", "cool_element.png", "none_element.png"]
SCREEN = "1600x1200x24"
FRAME_LAG = 0.25  # seconds: a few frames at 15 per second


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def _die_with_parent():
    # PR_SET_PDEATHSIG: a child is killed when the test process dies, even
    # when CTest kills it for a timeout.
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGKILL)
    os.setpgid(0, 0)


def _stop(process, grace=3.0):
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


class XServer:
    """A private Xvfb; -displayfd lets the server pick a free display number,
    so servers of tests that run in parallel never collide."""

    def __init__(self, screen=SCREEN, timeout=20.0):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            # -noreset: without it the server resets when its last client
            # leaves (each xdotool call is one), which puts the pointer back
            # in the middle of the screen.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        os.close(write_end)
        try:
            number = self._read_display(read_end, timeout)
        except Exception:
            _stop(self.process)
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)

    def _read_display(self, fd, timeout):
        import select
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise CheckFailed("Xvfb did not report a display within %.0f s" % timeout)
            part = os.read(fd, 64)
            if not part:
                raise CheckFailed("Xvfb exited before it reported a display")
            text += part
        return text.decode().strip()

    def run(self, *args, timeout=10.0, check_rc=True):
        args = [str(a) for a in args]
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check_rc and done.returncode != 0:
            raise CheckFailed("%s failed (%d): %s" % (
                " ".join(args), done.returncode, done.stderr.decode(errors="replace").strip()))
        return done.stdout

    def grab(self, box):
        """The screen's pixels in a box (x, y, width, height): without a window
        manager, what a mapped window shows is what the screen holds there."""
        x, y, width, height = box
        return ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=self.display)

    def stop(self):
        _stop(self.process)


# --- the close button: a WM_DELETE_WINDOW client message ----------------------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_close_request(display_name, window):
    """Sends what a window manager sends when the user clicks the close button."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "cannot open display %s to send the close request" % display_name)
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


# --- Wine, for the Windows build ---------------------------------------------------

class Wine:
    """Runs tessolin.exe under Wine through scripts/wine-run, in a Wine session
    of the scenario's own: a session stays bound to the X display that its
    first program used, and every scenario has its own X server.

    Wine draws the window's frame itself (no window manager manages it), so
    the X window named "Tessolin" is the frame, and the client area, which
    the program draws and in which its mouse positions count, is the frame's
    child window.
    """

    def __init__(self, run_script, wine_dir, name):
        self.run_script = os.path.abspath(run_script)
        self.template = os.path.abspath(os.path.join(wine_dir, "template"))
        self.folder = os.path.abspath(os.path.join(wine_dir, "e2e", name.replace("/", "_")))

    def command(self, program):
        return [self.run_script, "--from", self.template, self.folder, program]

    def stop(self):
        subprocess.run([self.run_script, "--stop", self.folder], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(self.folder, ignore_errors=True)

    @staticmethod
    def windows_path(path):
        """The name that a program under Wine sees for a Unix path (drive Z: is /)."""
        return "Z:" + path.replace("/", "\\")


def window_tree(server, window):
    """(absolute x, absolute y, width, height) of a window and the ids of its
    children, from xwininfo."""
    out = server.run("xwininfo", "-stats", "-children", "-id", window).decode()
    fields = {}
    children = []
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            fields[key] = int(value)
        elif line.startswith("     0x"):
            children.append(int(line.split()[0], 16))
    return ((fields["Absolute upper-left X"], fields["Absolute upper-left Y"], fields["Width"],
             fields["Height"]), children)


# --- one scenario's session ----------------------------------------------------

class Session:
    """One scenario: an X server, a run folder and at most one program at a time.

    Use as a context manager. Screenshots and the program's output go to the
    artifacts folder, which is kept (and its path printed) when the scenario
    fails and removed when it passes.
    """

    def __init__(self, name, program, source_dir, artifacts, need_display=True,
                 screen=SCREEN, env=None, keep=False, wine=None):
        self.name = name
        self.program = program
        self.wine = wine
        self.program_name = "tessolin.exe" if wine else "tessolin"
        self.source_dir = source_dir
        self.artifacts = artifacts
        self.need_display = need_display
        self.screen = screen
        self.extra_env = env or {}
        self.keep = keep
        self.server = None
        self.process = None
        self.window = None  # the window that the program draws in
        self.frame = None  # the top-level window: the same, or Wine's frame around it
        self.shots = 0
        self.runs = 0
        self.run_dir = None
        self.last_image = None
        self.last_input = 0.0

    # context management

    def __enter__(self):
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        if self.wine:
            self.wine.stop()  # what a run that was killed left behind
        self.run_dir = tempfile.mkdtemp(prefix="tessolin-e2e-%s-" % self.name.replace("/", "_"))
        self.fresh_run_folder()
        if self.need_display:
            self.server = XServer(self.screen)
        return self

    def __exit__(self, kind, error, trace):
        try:
            _stop(self.process)
            if kind is not None and self.last_image is not None:
                self._save(self.last_image, "at-failure")
        finally:
            if self.wine:
                self.wine.stop()
            if self.server:
                self.server.stop()
            shutil.rmtree(self.run_dir, ignore_errors=True)
        if kind is None and not self.keep:
            shutil.rmtree(self.artifacts, ignore_errors=True)
        else:
            print("artifacts of %s kept in %s" % (self.name, self.artifacts), file=sys.stderr)
        return False

    # the run folder

    def fresh_run_folder(self):
        for entry in os.listdir(self.run_dir):
            path = os.path.join(self.run_dir, entry)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        shutil.copy2(self.program, os.path.join(self.run_dir, self.program_name))
        for name in RUN_FILES:
            shutil.copy2(os.path.join(self.source_dir, name), os.path.join(self.run_dir, name))

    def path(self, name):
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
            self.server.run("xdotool", "mousemove", str(pointer[0]), str(pointer[1]))
        self.stdout_path = os.path.join(self.artifacts, "run%d-stdout.txt" % self.runs)
        self.stderr_path = os.path.join(self.artifacts, "run%d-stderr.txt" % self.runs)
        command = [os.path.join(self.run_dir, self.program_name)]
        if self.wine:
            command = self.wine.command(command[0])
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(
                command, cwd=self.run_dir, env=run_env,
                stdin=subprocess.DEVNULL, stdout=out, stderr=err, preexec_fn=_die_with_parent)
        self.window = self.frame = None
        if wait_window:
            self.window = self.find_window()
            self.wait_shot(lambda img: img.getpixel((5, 5)) in (im.MATERIALS["air"], im.TEMPERATURE_20),
                           "the first drawn frame", timeout=20)
        return self.process

    def find_window(self, timeout=20.0):
        def search():
            self.expect_running()
            out = self.server.run("xdotool", "search", "--onlyvisible", "--name", "^Tessolin$",
                                  check_rc=False)
            ids = out.split()
            return int(ids[0]) if ids else None
        self.frame = wait_until(search, timeout, "the Tessolin window")
        if not self.wine:
            return self.frame

        def client():
            _, children = window_tree(self.server, self.frame)
            return children[0] if children else None
        return wait_until(client, timeout, "the client area in Wine's frame")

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
            text = f.read().decode(errors="replace")
        # A Windows program ends its lines with CR LF.
        return text.replace("\r\n", "\n") if self.wine else text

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
        self.last_input = time.monotonic()
        return self.server.run("xdotool", *args)

    def move(self, x, y):
        """Puts the pointer at a position relative to the window, which may lie
        outside it."""
        if x >= 0 and y >= 0:
            self.x("mousemove", "--window", self.window, x, y)
        else:
            left, top = self.origin()
            self.x("mousemove", left + x, top + y)

    def move_screen(self, x, y):
        self.x("mousemove", x, y)

    @contextlib.contextmanager
    def held(self, keys=(), buttons=()):
        """Holds keys (xdotool's names) and then mouse buttons down for the
        block, across frames, since the program polls them; releases the
        buttons in reverse order and then the keys, however the block ends."""
        pressed = []
        try:
            if keys:
                self.x("keydown", *keys)
            for button in buttons:
                self.x("mousedown", button)
                pressed.append(button)
            yield
        finally:
            for button in reversed(pressed):
                self.x("mouseup", button)
            if keys:
                self.x("keyup", *keys)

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

    def close_button(self):
        if not self.wine:
            send_close_request(self.server.display, self.window)
            return
        # A click on the close button that Wine draws at the right end of
        # the frame's caption: the border is as wide as the client area's
        # offset in the frame, the caption as high as the rest of it.
        (frame_x, frame_y, frame_width, _), _ = window_tree(self.server, self.frame)
        client_x, client_y = self.origin()
        border = client_x - frame_x
        caption = client_y - frame_y - border
        self.x("mousemove", "--window", self.frame, frame_width - border - caption // 2 - 1,
               border + caption // 2)
        self.x("click", 1)

    def resize(self, width, height):
        self.x("windowsize", self.window, width, height)

    def origin(self):
        """The window's top-left corner on the screen."""
        if self.wine:
            (x, y, _, _), _ = window_tree(self.server, self.window)
            return x, y
        out = self.server.run("xdotool", "getwindowgeometry", "--shell", self.window).decode()
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    # screenshots

    def shot(self, label=None):
        # The window shows the last frame presented; let a few frames pass
        # after an input, so the picture is one drawn after it.
        wait = FRAME_LAG - (time.monotonic() - self.last_input)
        if wait > 0:
            time.sleep(wait)
        self.expect_running()
        image = self.server.grab(window_tree(self.server, self.window)[0])
        self.last_image = image
        if label:
            self._save(image, label)
        return image

    def _save(self, image, label):
        self.shots += 1
        image.save(os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, label)),
                   compress_level=1)

    def wait_shot(self, predicate, what, timeout=10.0, label=None):
        """Takes screenshots until predicate(image) holds; returns that image."""
        found = []

        def attempt():
            image = self.shot()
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
            self._save(found[0], label)
        return found[0]

    def grid(self, label=None):
        return im.read_grid(self.shot(label))

    def settle(self, seconds):
        """Lets frames pass without input."""
        time.sleep(seconds)
