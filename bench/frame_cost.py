#!/usr/bin/python3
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

Nothing here asserts a time: it measures and prints. The X server, the
windows and the input are those of the end-to-end harness (tests/e2e); it
needs Xvfb, xdotool, x11-utils and Pillow.

    bench/frame_cost.py [--build build/release] [--seconds 20] [--starts 5] [--cpus N]
                        [--screenshot screen.png]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402

PROBES = ((5, 5), (544, 544))  # window pixels inside cells (0, 0) and (49, 49)
PAINTED = ("sand", "rock", "water")
FRAME_RATE = 15
PROGRAM_TITLE = "Tessolin"
BARE_TITLE = "bare window"
FLOOR_TITLE = "frame floor"


def cpu_seconds(pid):
    """User plus system CPU time of a process and all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# --- one started window -------------------------------------------------------

class Window:
    def __init__(self, server, argv, title, cwd, log, cpus):
        self.server = server
        self.title = title
        self.start = time.perf_counter()
        self.process = h.start_process(argv, cpus=cpus, cwd=cwd, env=server.env,
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.wid = None
        self.origin = None

    def wait_first_frame(self, timeout=30.0):
        """Seconds from the start to the first presented frame."""
        # SFML sets no _NET_WM_PID, so the window is found by its title;
        # both waits poll without pause, since their end is what is timed.
        self.wid = self.server.find_window(self.title, self.check_alive, timeout, interval=0)
        self.origin = self.server.geometry(self.wid)[:2]

        def first_frame():
            self.check_alive()
            picture = self.grab()
            return all(picture.getpixel(p) == im.MATERIALS["air"] for p in PROBES)
        h.wait_until(first_frame, timeout, "the first frame of %s" % self.title, interval=0)
        return time.perf_counter() - self.start

    def grab(self):
        return self.server.grab(self.origin + (650, 550))

    def move(self, x, y):
        self.server.input("windowmove", self.wid, x, y)
        self.origin = self.server.geometry(self.wid)[:2]

    def check_alive(self):
        if self.process.poll() is not None:
            raise h.CheckFailed("%s (pid %d) exited with status %d"
                                % (self.title, self.pid, self.process.returncode))

    def cpu_seconds(self):
        return cpu_seconds(self.pid)

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise h.CheckFailed("no VmHWM for pid %d" % self.pid)

    def stop(self):
        h.stop(self.process, grace=5.0)


# --- driving the program ---------------------------------------------------------

def click(server, wid, x, y):
    server.input("mousemove", "--window", wid, x, y)
    with server.held(buttons=[1]):
        time.sleep(0.15)  # at 15 frames per second the press is seen within a frame
    time.sleep(0.1)


def stroke(server, wid, points):
    """Holds the left button along the points, one or two frames at each."""
    server.input("mousemove", "--window", wid, *points[0])
    with server.held(buttons=[1]):
        for x, y in points:
            server.input("mousemove", "--window", wid, x, y)
            time.sleep(0.12)
    time.sleep(0.1)


def paint(server, program):
    wid = program.wid
    click(server, wid, *im.item_centre(im.PALETTE_ORDER.index("rock")))
    stroke(server, wid, [(x, 500) for x in range(15, 545, 30)])
    click(server, wid, *im.item_centre(im.PALETTE_ORDER.index("sand")))
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(60, 260, 25)])
    click(server, wid, *im.item_centre(im.PALETTE_ORDER.index("water")))
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(300, 500, 25)])
    # Rest over the grid: inspector and brush outline in every frame.
    server.input("mousemove", "--window", wid, 275, 275)


def material_counts(window):
    grid = im.read_grid(window.grab())
    return {name: len(im.cells_of(grid, name)) for name in PAINTED}


# --- measuring -----------------------------------------------------------------------

def fresh_run_folder(run_dir, into):
    folder = os.path.join(into, "run")
    shutil.copytree(run_dir, folder)
    return folder


def start_up(server, argv, title, cwd, log, cpus):
    window = Window(server, argv, title, cwd, log, cpus)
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
    parser.add_argument("--screenshot", metavar="PNG", help="save the screen as it was sampled")
    parser.add_argument("--cpus", type=int, default=0,
                        help="run the server and the three programs on the first N CPUs only, "
                             "with as many rasteriser threads (default: all CPUs)")
    args = parser.parse_args()

    # Absolute, since the programs start in other folders.
    build = os.path.abspath(args.build)
    run_dir = os.path.join(build, "run")
    program_path = os.path.join(run_dir, "tessolin")
    bare_path = os.path.join(build, "bench", "bare_window")
    floor_path = os.path.join(build, "bench", "frame_floor")
    for path in (program_path, bare_path, floor_path):
        if not os.access(path, os.X_OK):
            sys.exit("%s is missing: build with `cmake --preset release && "
                     "cmake --build build/release`" % path)
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing" % tool)

    cpus = None
    if args.cpus > 0:
        cpus = sorted(os.sched_getaffinity(0))[:args.cpus]
        os.environ["LP_NUM_THREADS"] = str(len(cpus))

    work = tempfile.mkdtemp(prefix="tessolin-frame-cost-")
    server = None
    log = None
    windows = []
    try:
        server = h.XServer(cpus=cpus)
        folder = fresh_run_folder(run_dir, work)
        # The floor reads the program's font and icons, so it runs in the same folder.
        starts = {
            "bare": ([bare_path], BARE_TITLE, work),
            "floor": ([floor_path], FLOOR_TITLE, folder),
            "program": ([os.path.join(folder, "tessolin")], PROGRAM_TITLE, folder),
        }
        log = open(os.path.join(work, "output.log"), "w")
        print("display %s, screen %s, %d CPUs%s, rasteriser threads: %s" % (
            server.display, h.SCREEN, len(os.sched_getaffinity(0)),
            " (limited to %d)" % args.cpus if args.cpus else "",
            os.environ.get("LP_NUM_THREADS", "driver default")), flush=True)

        # Start-up, alternating, so that all see the same warm caches.
        startups = {name: [] for name in starts}
        for _ in range(args.starts):
            for name, (argv, title, cwd) in starts.items():
                startups[name].append(start_up(server, argv, title, cwd, log, cpus))

        # The sampled run: the three windows side by side on the same server.
        running = {}
        for name, place in (("bare", (0, 0)), ("floor", (0, 600)), ("program", (700, 0))):
            argv, title, cwd = starts[name]
            window = Window(server, argv, title, cwd, log, cpus)
            windows.append(window)
            running[name] = window
            window.wait_first_frame()
            window.move(*place)
        program = running["program"]
        paint(server, program)
        counts = material_counts(program)
        print("painted cells on screen: " + ", ".join("%s %d" % kv for kv in counts.items()))
        if not all(counts.values()):
            raise h.CheckFailed("the painting did not take: %s" % counts)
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
            server.grab((0, 0) + tuple(int(v) for v in h.SCREEN.split("x")[:2])).save(
                args.screenshot)
        for w in windows:
            w.check_alive()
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
    except h.CheckFailed as failure:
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
