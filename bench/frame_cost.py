#!/usr/bin/python3
"""What a frame of Tessolin costs next to a bare SFML window and the floor.

On one private Xvfb server this starts the release program in a fresh copy of
its run folder, the bare window (bench/bare_window: clears and presents at 15
frames per second, nothing else) and the floor (bench/frame_floor: the same
picture drawn the program's way with nothing else to do, on a fixed painted
scene), and prints for each of the three, with the program's ratios to the
bare window and to the floor:

- CPU time (user + system, /proc/PID/stat) over the same sampling period,
  while the program runs its simulation on a grid painted with sand, rock and
  water and the mouse rests over the grid, so the inspector and the brush
  outline are drawn in every frame;
- start-up time to the first presented frame: from starting the process until
  the window, seen from outside through the X server, shows its first frame
  (two probe pixels turn the air colour, which the bare window clears to);
  the median of several alternating starts;
- peak resident memory (VmHWM) of the sampled run;
- the frames presented per second.

With --sizes it compares the program with the bare window and the floor at
larger sizes instead: for each size, the program (painted at 650 x 550, then
resized, or switched to full screen with F11), the floor and the bare window
at the same size run one after the other on the same server, in rounds that
turn which goes first, and it prints the medians and ranges over the rounds
of the CPU share, the CPU per frame presented and the frames presented per
second, and the ratios to the bare window and the floor.

Frames are counted inside each process by bench/swap_counter.so (LD_PRELOAD,
glXSwapBuffers); where it sees none, --sizes assumes 15 frames a second for
CPU per frame and shows the frame rate as "-". Without --sizes, CPU per
frame always assumes 15 frames a second, as it always has.

Nothing here asserts a time: it measures and prints. The X server, the
windows and the input are those of the end-to-end harness (tests/e2e); it
needs Xvfb, xdotool, x11-utils and Pillow.

    bench/frame_cost.py [--build build/release] [--seconds 20] [--starts 5] [--cpus N]
                        [--screenshot screen.png]
    bench/frame_cost.py --sizes [650x550,1300x1100,full:1920x1080] [--rounds 3]
                        [--baseline OTHER_BUILD] [--seconds 20] [--cpus N]
                        [--screenshot program.png]
"""

import argparse
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402

PROBES = ((5, 5), (544, 544))  # window pixels inside cells (0, 0) and (49, 49)
# The floor's scene has rock in the bottom rows; cells (0, 0) and (25, 0) are air.
FLOOR_CELLS = ((0, 0), (25, 0))
PAINTED = ("sand", "rock", "water")
FRAME_RATE = 15
PROGRAM_TITLE = "Tessolin"
BARE_TITLE = "bare window"
FLOOR_TITLE = "frame floor"
DEFAULT_SIZES = "650x550,1300x1100,full:1920x1080"
GRID_MIDDLE = (275, 275)  # the picture unit the mouse rests on while sampling


def cpu_seconds(pid):
    """User plus system CPU time of a process and all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# --- one started window -------------------------------------------------------

class SwapCounts:
    """The frames a process has presented and the seconds it spent presenting
    them, read from the file that bench/swap_counter.so keeps up to date."""

    def __init__(self, path):
        self.path = path

    def read(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read(16)
        except FileNotFoundError:
            return 0, 0.0
        if len(data) < 16:
            return 0, 0.0
        frames, nanoseconds = struct.unpack("=QQ", data)
        return frames, nanoseconds / 1e9


class Window:
    def __init__(self, server, argv, title, cwd, log, cpus, counter=None):
        """`counter`: (the swap counter library, the file it counts in), or None."""
        self.server = server
        self.title = title
        self.swaps = None
        env = server.env
        if counter is not None:
            library, path = counter
            env = dict(env, LD_PRELOAD=library, TESSOLIN_SWAP_COUNTER=path)
            self.swaps = SwapCounts(path)
        self.start = time.perf_counter()
        self.process = h.start_process(argv, cpus=cpus, cwd=cwd, env=env,
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.wid = None
        self.origin = None

    def wait_first_frame(self, timeout=30.0, place=None):
        """Seconds from the start to the first presented frame; with `place`,
        the window is moved there first (SFML 2.5 may open it partly off a
        screen of 1920 x 1080)."""
        # SFML sets no _NET_WM_PID, so the window is found by its title;
        # both waits poll without pause, since their end is what is timed.
        self.wid = self.server.find_window(self.title, self.check_alive, timeout, interval=0)
        geometry = self.server.geometry(self.wid)
        if place is not None:
            geometry = tuple(place) + geometry[2:]
        self.origin = geometry[:2]
        probes = PROBES
        if self.title == FLOOR_TITLE:
            box = im.fit(*geometry[2:])
            probes = [im.unit_pixel(box, *im.centre(*cell)) for cell in FLOOR_CELLS]

        def first_frame():
            self.check_alive()
            # The program puts its window in place as it opens it, which may
            # come after a move made here: moved again until it stays.
            if place is not None and self.server.geometry(self.wid)[:2] != tuple(place):
                self.server.move_window(self.wid, *place)
                return False
            picture = self.server.grab(geometry)
            return all(picture.getpixel(p) == im.MATERIALS["air"] for p in probes)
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

    def presented(self):
        """(frames presented, seconds spent presenting) so far; zeros without a counter."""
        return self.swaps.read() if self.swaps is not None else (0, 0.0)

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


# --- the program and the bare window at several sizes --------------------------------

class Size:
    """A window size to measure, "WIDTHxHEIGHT" for a window of that size or
    "full:WIDTHxHEIGHT" for full screen on a screen of that size."""

    def __init__(self, text):
        self.full = text.startswith("full:")
        try:
            width, height = (int(v) for v in text[5 if self.full else 0:].split("x"))
        except ValueError:
            raise argparse.ArgumentTypeError("not a size: %r (WIDTHxHEIGHT or full:WIDTHxHEIGHT)"
                                             % text)
        if width < 650 or height < 550:
            raise argparse.ArgumentTypeError("%r: the sampled sizes start at 650x550" % text)
        self.width, self.height = width, height
        self.name = "%dx%d%s" % (width, height, " full" if self.full else "")

    def screen(self):
        """The Xvfb screen the size is measured on: full screen is the screen
        itself; a window gets the usual screen when it fits on it."""
        if self.full:
            return "%dx%dx24" % (self.width, self.height)
        default = [int(v) for v in h.SCREEN.split("x")[:2]]
        return "%dx%dx24" % (max(default[0], self.width), max(default[1], self.height))


def parse_sizes(text):
    return [Size(part) for part in text.split(",") if part]


def show_size(server, program, size, settle):
    """Takes the painted program from 650 x 550 to the size: a window resized
    from outside and moved to the screen's corner, or F11 to full screen,
    which makes a new native window. Leaves the mouse over the grid's middle
    and returns once a frame of the new size shows the painting."""
    if size.full:
        server.run("xdotool", "windowfocus", "--sync", program.wid)
        h.wait_until(lambda: server.run("xdotool", "getwindowfocus").split()[0].decode()
                     == str(program.wid), 10.0, "the focus on the program's window")
        server.input("key", "F11")

        def full_screen_window():
            program.check_alive()
            out = server.run("xdotool", "search", "--onlyvisible", "--name",
                             "^%s$" % program.title, check_rc=False)
            for wid in (int(v) for v in out.split()):
                try:
                    if server.geometry(wid) == (0, 0, size.width, size.height):
                        return wid
                except h.CheckFailed:
                    pass  # the window before the switch, gone since the search
            return None
        program.wid = h.wait_until(full_screen_window, 20.0, "the program in full screen")
    elif (size.width, size.height) != (650, 550):
        server.input("windowsize", program.wid, size.width, size.height)
        server.input("windowmove", program.wid, 0, 0)
    program.origin = server.geometry(program.wid)[:2]
    box = im.fit(size.width, size.height)
    server.input("mousemove", "--window", program.wid, *im.unit_pixel(box, *GRID_MIDDLE))

    def painted_at_size():
        program.check_alive()
        if server.geometry(program.wid) != program.origin + (size.width, size.height):
            return None
        image = server.grab(program.origin + (size.width, size.height))
        grid = im.read_grid(im.picture(image))
        counts = {name: len(im.cells_of(grid, name)) for name in PAINTED}
        return image if all(counts.values()) else None
    image = h.wait_until(painted_at_size, 20.0, "the painted picture at %s" % size.name,
                         interval=0.2)
    time.sleep(settle)
    return image


def sample(server, window, seconds):
    """CPU of the window's process and of the server, and the frames the
    window presented, over the same period."""
    cpu_before = window.cpu_seconds(), cpu_seconds(server.process.pid)
    frames_before, swap_before = window.presented()
    begin = time.perf_counter()
    time.sleep(seconds)
    frames_after, swap_after = window.presented()
    cpu_after = window.cpu_seconds(), cpu_seconds(server.process.pid)
    period = time.perf_counter() - begin
    window.check_alive()
    frames = frames_after - frames_before
    counted = frames > 0
    if not counted:
        frames = period * FRAME_RATE  # no counter: the nominal rate
    cpu = cpu_after[0] - cpu_before[0]
    return {
        "cpu_share": 100 * cpu / period,
        "cpu_per_frame": 1000 * cpu / frames,
        "fps": frames / period if counted else float("nan"),
        "present_ms": 1000 * (swap_after - swap_before) / frames if counted else float("nan"),
        "server_share": 100 * (cpu_after[1] - cpu_before[1]) / period,
    }


def run_program(server, size, folder, log, cpus, counter, args, screenshot):
    window = Window(server, [os.path.join(folder, "tessolin")], PROGRAM_TITLE, folder, log, cpus,
                    counter)
    try:
        window.wait_first_frame(place=(0, 0))
        paint(server, window)
        counts = material_counts(window)
        if not all(counts.values()):
            raise h.CheckFailed("the painting did not take: %s" % counts)
        image = show_size(server, window, size, args.settle)
        if screenshot:
            image.save(screenshot)
        return sample(server, window, args.seconds)
    finally:
        window.stop()


def run_sized(server, size, path, title, folder, log, cpus, counter, args):
    """The bare window or the floor at the size: started at it (full screen,
    or a window moved to the screen's corner), with the pointer resting where
    the program's does, over the grid's middle."""
    argv = [path] + (["full"] if size.full else [size.width, size.height])
    window = Window(server, argv, title, folder, log, cpus, counter)
    try:
        window.wait_first_frame(place=None if size.full else (0, 0))
        if size.full:
            h.check(server.geometry(window.wid) == (0, 0, size.width, size.height),
                    "the %s is not full screen: %s" % (title, server.geometry(window.wid)))
        server.input("mousemove", "--window", window.wid,
                     *im.unit_pixel(im.fit(size.width, size.height), *GRID_MIDDLE))
        time.sleep(args.settle)
        return sample(server, window, args.seconds)
    finally:
        window.stop()


def spread(values):
    """The median and the range of some figures, as "median (low-high)"."""
    values = [v for v in values if v == v]  # without NaN
    if not values:
        return "-"
    return "%.2f (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))


def median(values):
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


def compare_sizes(args, build, run_dir, bare_path, floor_path, cpus):
    """The program, the floor, the bare window and, with --baseline, other
    builds of the program at each size, one after the other on the same
    server, in rounds."""
    counter_library = os.path.join(build, "bench", "swap_counter.so")
    if not os.path.exists(counter_library):
        print("no %s: frames are not counted" % counter_library)
        counter_library = None
    work = tempfile.mkdtemp(prefix="tessolin-frame-cost-")
    servers = {}
    log = None
    try:
        folders = {"program": fresh_run_folder(run_dir, os.path.join(work, "program"))}
        baselines = ["baseline%s" % (i + 1 if i else "") for i in range(len(args.baseline))]
        for name, other in zip(baselines, args.baseline):
            folders[name] = fresh_run_folder(os.path.join(os.path.abspath(other), "run"),
                                             os.path.join(work, name))
        subjects = ["program"] + baselines + ["floor", "bare"]
        log = open(os.path.join(work, "output.log"), "w")
        for size in args.sizes:
            if size.screen() not in servers:
                servers[size.screen()] = h.XServer(screen=size.screen(), cpus=cpus)
        print("%d CPUs%s, rasteriser threads: %s; screens %s; %d rounds of %.0f s per run" % (
            len(os.sched_getaffinity(0)), " (limited to %d)" % args.cpus if args.cpus else "",
            os.environ.get("LP_NUM_THREADS", "driver default"), ", ".join(servers),
            args.rounds, args.seconds), flush=True)
        print("program: %s" % build)
        for name, other in zip(baselines, args.baseline):
            print("%s: %s" % (name, os.path.abspath(other)))
        print("load average at the start: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))

        runs = {(size.name, who): [] for size in args.sizes for who in subjects}
        runs_made = 0
        for round_number in range(args.rounds):
            for size_number, size in enumerate(args.sizes):
                server = servers[size.screen()]
                # Which goes first turns from one round to the next, and from
                # one size to the next.
                shift = (round_number + size_number) % len(subjects)
                for who in subjects[shift:] + subjects[:shift]:
                    runs_made += 1
                    counter = None
                    if counter_library:
                        counter = (counter_library, os.path.join(work, "swaps-%d" % runs_made))
                    screenshot = None
                    if (args.screenshot and round_number == args.rounds - 1
                            and who not in ("bare", "floor")):
                        stem, ext = os.path.splitext(args.screenshot)
                        screenshot = "%s-%s%s%s" % (stem, "" if who == "program" else who + "-",
                                                    size.name.replace(" ", "-"), ext or ".png")
                    if who == "bare":
                        figures = run_sized(server, size, bare_path, BARE_TITLE, work, log, cpus,
                                            counter, args)
                    elif who == "floor":
                        figures = run_sized(server, size, floor_path, FLOOR_TITLE,
                                            folders["program"], log, cpus, counter, args)
                    else:
                        figures = run_program(server, size, folders[who], log, cpus, counter,
                                              args, screenshot)
                    runs[(size.name, who)].append(figures)
                    print("round %d, %-16s %-8s CPU %5.1f %% of a core, %5.2f ms a frame, "
                          "%5.2f FPS, presenting %5.2f ms a frame; X server %4.1f %%" % (
                              round_number + 1, size.name, who, figures["cpu_share"],
                              figures["cpu_per_frame"], figures["fps"], figures["present_ms"],
                              figures["server_share"]), flush=True)
        print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))

        print()
        print("medians over %d rounds (lowest-highest). CPU: the process's own, all its threads; "
              "X server: its CPU while it served that window alone." % args.rounds)
        columns = (("CPU, % of a core", "cpu_share"), ("CPU ms per frame", "cpu_per_frame"),
                   ("frames per second", "fps"), ("presenting, ms", "present_ms"),
                   ("X server, %", "server_share"))
        ratio_names = (["%s / bare" % who for who in subjects[:-1]] + ["program / floor"]
                       + ["program / %s" % name for name in baselines])
        print("%-20s %s  %s" % ("", "  ".join("%-20s" % who for who in subjects),
                                 "  ".join("%-18s" % name for name in ratio_names)))
        for size in args.sizes:
            print("%s:" % size.name)
            for label, key in columns:
                figures = {who: [r[key] for r in runs[(size.name, who)]] for who in subjects}
                line = "  %-18s %s" % (label, "  ".join("%-20s" % spread(figures[who])
                                                        for who in subjects))
                if key in ("cpu_share", "cpu_per_frame"):
                    ratios = [ratio(median(figures[who]), median(figures["bare"]))
                              for who in subjects[:-1]]
                    ratios.append(ratio(median(figures["program"]), median(figures["floor"])))
                    ratios += [ratio(median(figures["program"]), median(figures[name]))
                               for name in baselines]
                    line += "  " + "  ".join("%-18.2f" % r for r in ratios)
                print(line)
        return 0
    except h.CheckFailed as failure:
        print("frame_cost: %s" % failure, file=sys.stderr)
        return 1
    finally:
        for server in servers.values():
            server.stop()
        if log is not None:
            log.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build", "release"),
                        help="the release build folder (default: build/release)")
    parser.add_argument("--seconds", type=float, default=20.0, help="CPU sampling period")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds between the painting and the sampling")
    parser.add_argument("--starts", type=int, default=5, help="start-up runs of each program")
    parser.add_argument("--screenshot", metavar="PNG", help="save the screen as it was sampled "
                        "(with --sizes: the program's window at each size, last round)")
    parser.add_argument("--cpus", type=int, default=0,
                        help="run the server and the three programs on the first N CPUs only, "
                             "with as many rasteriser threads (default: all CPUs)")
    parser.add_argument("--sizes", nargs="?", type=parse_sizes, const=parse_sizes(DEFAULT_SIZES),
                        metavar="SIZES",
                        help="compare the program with the bare window at these sizes instead, "
                             "one after the other (default: %s)" % DEFAULT_SIZES)
    parser.add_argument("--rounds", type=int, default=3, help="with --sizes: runs of each")
    parser.add_argument("--baseline", metavar="BUILD", action="append", default=[],
                        help="with --sizes: also run the program of this other release build "
                             "folder in the same rounds (its own run folder; the bare window and "
                             "the frame counter come from --build); may be given more than once")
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

    if args.sizes:
        return compare_sizes(args, build, run_dir, bare_path, floor_path, cpus)

    counter_library = os.path.join(build, "bench", "swap_counter.so")
    if not os.path.exists(counter_library):
        counter_library = None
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
            counter = None
            if counter_library:
                counter = (counter_library, os.path.join(work, "swaps-" + name))
            window = Window(server, argv, title, cwd, log, cpus, counter)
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
        presented_before = {name: w.presented()[0] for name, w in running.items()}
        begin = time.perf_counter()
        time.sleep(args.seconds)
        presented_after = {name: w.presented()[0] for name, w in running.items()}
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
        if counter_library:
            report("frames per second",
                   {k: (presented_after[k] - presented_before[k]) / period for k in running}, 2, {})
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
