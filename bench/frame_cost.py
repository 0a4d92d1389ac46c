#!/usr/bin/env python3
"""What a frame of Tessolin costs next to a bare SFML window and the floor.

On one private Xvfb server this starts the release program in a fresh copy of
its run folder, the bare window (bench/bare_window: clears and presents at 15
frames per second, nothing else) and the floor (bench/frame_floor: the same
picture drawn the program's way with nothing else to do, a tenth of the grid
changing every frame), and prints for each of the three, with the program's
ratios to the bare window and to the floor:

- CPU time (user + system, /proc/PID/stat) over the same sampling period,
  while the program runs its simulation on a grid painted with sand, rock and
  water and the mouse rests over the grid, so the inspector and the brush
  outline are drawn in every frame;
- start-up time to the first presented frame: from starting the process until
  the window, seen from outside through the X server, shows its first frame
  (two probe pixels turn the air colour, which the bare window clears to);
  the median of several alternating starts;
- peak resident memory (VmHWM) of the sampled run.

Nothing here asserts a time: it measures and prints. Needs Xvfb and xdotool.

    bench/frame_cost.py [--build build/release] [--seconds 20] [--starts 5] [--cpus N]
                        [--screenshot screen.png]
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = "1600x1200x24"
AIR = (25, 25, 25)            # the grid's air colour, and the bare window's clear colour
PROBES = ((5, 5), (544, 544))  # window pixels inside cells (0, 0) and (49, 49)
# The palette column in the 650 x 550 window: left edge and the tops of its items.
PALETTE_X = 610
PALETTE_TOPS = {"sand": 159, "rock": 199, "water": 239}
COLOURS = {"sand": (255, 255, 0), "rock": (128, 128, 128), "water": (0, 128, 255)}
FRAME_RATE = 15
PROGRAM_TITLE = "Tessolin"
BARE_TITLE = "bare window"
FLOOR_TITLE = "frame floor"


class Failure(Exception):
    pass


# --- the X server and a connection to read pixels ---------------------------

class XServer:
    def __init__(self, preexec):
        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise reset whenever its last client
        # left, between two xdotool calls.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset", "-br"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=preexec)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display(read_end)
        except Exception:
            stop(self.process)
            raise
        finally:
            os.close(read_end)
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)
        self.xlib = Pixels(self.display)

    @staticmethod
    def _read_display(fd, timeout=20.0):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise Failure("Xvfb reported no display within %.0f s" % timeout)
            part = os.read(fd, 64)
            if not part:
                raise Failure("Xvfb exited before it reported a display")
            text += part
        return text.decode().strip()

    def run_tool(self, *argv):
        done = subprocess.run(list(map(str, argv)), env=self.env, capture_output=True,
                              timeout=10)
        return done.returncode, done.stdout.decode()

    def xdotool(self, *args):
        return self.run_tool("xdotool", *args)

    def stop(self):
        self.xlib.close()
        stop(self.process)


class Pixels:
    """Reads screen pixels from the root window through Xlib: without a window
    manager the root's framebuffer holds what every mapped window shows."""

    def __init__(self, display):
        name = ctypes.util.find_library("X11")
        if not name:
            raise Failure("libX11 not found")
        x = ctypes.CDLL(name)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.handle = x.XOpenDisplay(display.encode())
        if not self.handle:
            raise Failure("cannot open display %s" % display)
        self.root = x.XDefaultRootWindow(self.handle)

    def grab(self, left, top, width, height):
        """A function (x, y) -> (r, g, b) over one snapshot of the area."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.handle, self.root, left, top, width, height, all_planes,
                                 z_pixmap)
        if not image:
            raise Failure("XGetImage failed")
        values = {}
        try:
            def at(px, py):
                key = (px, py)
                if key not in values:
                    v = self.x.XGetPixel(image, px, py)
                    values[key] = ((v >> 16) & 255, (v >> 8) & 255, v & 255)
                return values[key]
            cells = [[at(cx * 11 + 5, cy * 11 + 5) for cy in range(50)] for cx in range(50)]
            probes = [at(px, py) for px, py in PROBES]
        finally:
            self.x.XDestroyImage(image)
        return cells, probes

    def close(self):
        if self.handle:
            self.x.XCloseDisplay(self.handle)
            self.handle = None


def cpu_seconds(pid):
    """User plus system CPU time of a process and all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- one started window -------------------------------------------------------

class Window:
    def __init__(self, server, argv, title, cwd, log, preexec):
        self.server = server
        self.title = title
        self.start = time.perf_counter()
        self.process = subprocess.Popen(argv, cwd=cwd, env=server.env, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=subprocess.STDOUT, preexec_fn=preexec)
        self.pid = self.process.pid
        self.wid = None
        self.origin = None

    def wait_first_frame(self, timeout=30.0):
        """Seconds from the start to the first presented frame."""
        deadline = self.start + timeout
        while self.wid is None:
            self._check_alive()
            # SFML sets no _NET_WM_PID, so the window is found by its title.
            rc, out = self.server.xdotool("search", "--onlyvisible", "--name",
                                          "^%s$" % self.title)
            if rc == 0 and out.split():
                self.wid = int(out.split()[0])
            elif time.perf_counter() > deadline:
                raise Failure("no window of pid %d within %.0f s" % (self.pid, timeout))
        self.origin = self.position()
        while True:
            _, probes = self.server.xlib.grab(self.origin[0], self.origin[1], 650, 550)
            if all(p == AIR for p in probes):
                return time.perf_counter() - self.start
            self._check_alive()
            if time.perf_counter() > deadline:
                raise Failure("window of pid %d never showed a frame" % self.pid)
            time.sleep(0.001)

    def position(self):
        _, out = self.server.xdotool("getwindowgeometry", "--shell", self.wid)
        fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(fields["X"]), int(fields["Y"])

    def move(self, x, y):
        self.server.xdotool("windowmove", self.wid, x, y)
        self.server.xdotool("sync")
        self.origin = self.position()

    def _check_alive(self):
        if self.process.poll() is not None:
            raise Failure("pid %d exited with status %d" % (self.pid, self.process.returncode))

    def cpu_seconds(self):
        return cpu_seconds(self.pid)

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise Failure("no VmHWM for pid %d" % self.pid)

    def stop(self):
        stop(self.process)


# --- driving the program ---------------------------------------------------------

def click(server, wid, x, y):
    server.xdotool("mousemove", "--window", wid, x, y)
    server.xdotool("mousedown", 1)
    time.sleep(0.15)  # at 15 frames per second the press is seen within a frame
    server.xdotool("mouseup", 1)
    time.sleep(0.1)


def stroke(server, wid, points):
    """Holds the left button along the points, one or two frames at each."""
    server.xdotool("mousemove", "--window", wid, *points[0])
    server.xdotool("mousedown", 1)
    for x, y in points:
        server.xdotool("mousemove", "--window", wid, x, y)
        time.sleep(0.12)
    server.xdotool("mouseup", 1)
    time.sleep(0.1)


def paint(server, program):
    wid = program.wid
    click(server, wid, PALETTE_X + 10, PALETTE_TOPS["rock"] + 10)
    stroke(server, wid, [(x, 500) for x in range(15, 545, 30)])
    click(server, wid, PALETTE_X + 10, PALETTE_TOPS["sand"] + 10)
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(60, 260, 25)])
    click(server, wid, PALETTE_X + 10, PALETTE_TOPS["water"] + 10)
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(300, 500, 25)])
    # Rest over the grid: inspector and brush outline in every frame.
    server.xdotool("mousemove", "--window", wid, 275, 275)


def material_counts(server, window):
    cells, _ = server.xlib.grab(window.origin[0], window.origin[1], 650, 550)
    counts = {name: 0 for name in COLOURS}
    for column in cells:
        for colour in column:
            for name, value in COLOURS.items():
                if colour == value:
                    counts[name] += 1
    return counts


# --- measuring -----------------------------------------------------------------------

def fresh_run_folder(run_dir, into):
    folder = os.path.join(into, "run")
    shutil.copytree(run_dir, folder)
    return folder


def start_up(server, argv, title, cwd, log, preexec):
    window = Window(server, argv, title, cwd, log, preexec)
    try:
        return window.wait_first_frame()
    finally:
        window.stop()


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def verdict(value, goal):
    return "%.2f <= %.2f: %s" % (value, goal, "met" if value <= goal else "not met")


def report(name, figures, digits, goals):
    """One row: the figure of each process, the program's ratios to the bare
    window and to the floor, and the goals that apply to this row."""
    program, bare, floor = (figures[k] for k in ("program", "bare", "floor"))
    to_bare, to_floor = ratio(program, bare), ratio(program, floor)
    notes = []
    if "bare" in goals:
        notes.append("goal /bare " + verdict(to_bare, goals["bare"]))
    if "floor" in goals:
        notes.append("goal /floor " + verdict(to_floor, goals["floor"]))
    print("%-20s %9.*f %9.*f %9.*f %7.2f %7.2f  %s" % (
        name, digits, program, digits, bare, digits, floor, to_bare, to_floor, "; ".join(notes)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build", "release"),
                        help="the release build folder (default: build/release)")
    parser.add_argument("--seconds", type=float, default=20.0, help="CPU sampling period")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds between the painting and the sampling")
    parser.add_argument("--starts", type=int, default=5, help="start-up runs of each program")
    parser.add_argument("--screenshot", metavar="PNG",
                        help="save the screen as it was sampled (needs ImageMagick's import)")
    parser.add_argument("--cpus", type=int, default=0,
                        help="run the server and the three programs on the first N CPUs only, "
                             "with as many rasteriser threads (default: all CPUs)")
    args = parser.parse_args()

    run_dir = os.path.join(args.build, "run")
    program_path = os.path.join(run_dir, "tessolin")
    bare_path = os.path.join(args.build, "bench", "bare_window")
    floor_path = os.path.join(args.build, "bench", "frame_floor")
    for path in (program_path, bare_path, floor_path):
        if not os.access(path, os.X_OK):
            sys.exit("%s is missing: build with `cmake --preset release && "
                     "cmake --build build/release`" % path)
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing" % tool)

    preexec = None
    if args.cpus > 0:
        cpus = sorted(os.sched_getaffinity(0))[:args.cpus]
        os.environ["LP_NUM_THREADS"] = str(len(cpus))

        def preexec():
            os.sched_setaffinity(0, cpus)

    work = tempfile.mkdtemp(prefix="tessolin-frame-cost-")
    server = None
    log = None
    windows = []
    try:
        server = XServer(preexec)
        folder = fresh_run_folder(run_dir, work)
        # The floor reads the program's font and icons, so it runs in the same folder.
        starts = {
            "bare": ([bare_path], BARE_TITLE, work),
            "floor": ([floor_path], FLOOR_TITLE, folder),
            "program": ([os.path.join(folder, "tessolin")], PROGRAM_TITLE, folder),
        }
        log = open(os.path.join(work, "output.log"), "w")
        print("display %s, screen %s, %d CPUs%s, rasteriser threads: %s" % (
            server.display, SCREEN, len(os.sched_getaffinity(0)),
            " (limited to %d)" % args.cpus if args.cpus else "",
            os.environ.get("LP_NUM_THREADS", "driver default")), flush=True)

        # Start-up, alternating, so that all see the same warm caches.
        startups = {name: [] for name in starts}
        for _ in range(args.starts):
            for name, (argv, title, cwd) in starts.items():
                startups[name].append(start_up(server, argv, title, cwd, log, preexec))

        # The sampled run: the three windows side by side on the same server.
        running = {}
        for name, place in (("bare", (0, 0)), ("floor", (0, 600)), ("program", (700, 0))):
            argv, title, cwd = starts[name]
            window = Window(server, argv, title, cwd, log, preexec)
            windows.append(window)
            running[name] = window
            window.wait_first_frame()
            window.move(*place)
        program = running["program"]
        paint(server, program)
        counts = material_counts(server, program)
        print("painted cells on screen: " + ", ".join("%s %d" % kv for kv in counts.items()))
        if not all(counts.values()):
            raise Failure("the painting did not take: %s" % counts)
        time.sleep(args.settle)

        def cpu_now():
            now = {name: w.cpu_seconds() for name, w in running.items()}
            now["server"] = cpu_seconds(server.process.pid)
            return now

        cpu_before = cpu_now()
        begin = time.perf_counter()
        time.sleep(args.seconds)
        cpu_after = cpu_now()
        period = time.perf_counter() - begin
        if args.screenshot:
            server.run_tool("import", "-window", "root", args.screenshot)
        for w in windows:
            w._check_alive()
        cpu = {name: cpu_after[name] - cpu_before[name] for name in cpu_after}
        frames = period * FRAME_RATE

        print("sampled %.1f s (about %d frames at %d per second)" % (period, frames, FRAME_RATE))
        print("%-20s %9s %9s %9s %7s %7s" % ("", "program", "bare", "floor", "/bare", "/floor"))
        report("CPU per frame, ms", {k: 1000 * v / frames for k, v in cpu.items()}, 2,
               {"floor": 1.15})
        report("CPU share, %", {k: 100 * v / period for k, v in cpu.items()}, 1, {})
        report("start-up median, ms",
               {k: 1000 * statistics.median(v) for k, v in startups.items()}, 1, {"bare": 1.5})
        report("peak RSS, MiB", {k: w.peak_rss_kib() / 1024 for k, w in running.items()}, 1,
               {"bare": 1.2})
        print("X server: %.1f %% of one core, serving all three" % (100 * cpu["server"] / period))
        for name, runs in startups.items():
            print("start-up runs, %-7s %s ms" % (name, " ".join("%.0f" % (1000 * s) for s in runs)))
        return 0
    except Failure as failure:
        print("frame_cost: %s" % failure, file=sys.stderr)
        return 1
    finally:
        for w in windows:
            w.stop()
        if server is not None:
            server.stop()
        if log is not None:
            log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
