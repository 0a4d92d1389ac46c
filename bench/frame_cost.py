#!/usr/bin/python3
"""What a frame of Tessolin costs next to a bare SFML window and the floor.

For each build given (default: build/release), three programs run one after
the other on a private Xvfb server, at each size:

- the program, in a fresh copy of its run folder: sand, rock and water are
  painted at 650 x 550, then the window is resized from outside (WxH) or
  switched to full screen with F11 (full:WxH), and the mouse rests over the
  grid, so the inspector and the brush outline are drawn in every frame while
  the simulation runs;
- the floor (bench/frame_floor): the same picture drawn the program's way
  with nothing else to do, on a fixed painted scene;
- the bare window (bench/bare_window): clears and presents, nothing else.

Runs go in rounds, and which goes first turns from one round and size to the
next. For each size, build and program it prints the median over the rounds
(lowest-highest in brackets) of:

- CPU ms per frame: user + system time of the whole process (every
  rasteriser thread included, /proc/PID/stat) over the sampling period,
  divided by the frames it presented;
- frames per second presented, and the wall time spent presenting a frame,
  counted inside each process by bench/swap_counter.so (LD_PRELOAD);
- start-up: from starting the process to its first presented frame, seen
  from outside (two pixels of the window turn the air colour, which the bare
  window clears to and the floor's first grid shows); the program always
  starts at 650 x 550;
- peak RSS: VmHWM at the end of the sampled run;

and the ratios of the CPU per frame: to the same build's bare window, the
program to its floor, and each build's to the first build's.

Nothing here asserts a time: it measures and prints. The X server, the
windows and the input are those of the end-to-end harness (tests/e2e); it
needs Xvfb, xdotool, x11-utils and Pillow.

    bench/frame_cost.py [--build DIR]... [--sizes 650x550,1300x1100,full:1920x1080]
                        [--rounds 1] [--seconds 10] [--settle 2] [--cpus N]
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
TITLES = {"program": "Tessolin", "floor": "frame floor", "bare": "bare window"}
DEFAULT_SIZES = "650x550,1300x1100,full:1920x1080"
GRID_MIDDLE = (275, 275)  # the picture unit the mouse rests on while sampling


def cpu_seconds(pid):
    """User plus system CPU time of a process and all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def presented(path):
    """(frames presented, seconds spent presenting) so far, from the file
    that bench/swap_counter.so keeps up to date."""
    try:
        with open(path, "rb") as f:
            data = f.read(16)
    except FileNotFoundError:
        return 0, 0.0
    if len(data) < 16:
        return 0, 0.0
    frames, nanoseconds = struct.unpack("=QQ", data)
    return frames, nanoseconds / 1e9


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
        """Full screen is the screen itself; a window gets the usual screen
        when it fits on it."""
        if self.full:
            return "%dx%dx24" % (self.width, self.height)
        default = [int(v) for v in h.SCREEN.split("x")[:2]]
        return "%dx%dx24" % (max(default[0], self.width), max(default[1], self.height))


def parse_sizes(text):
    return [Size(part) for part in text.split(",") if part]


# --- one started window -------------------------------------------------------

class Window:
    def __init__(self, server, argv, title, cwd, log, cpus, counter=None):
        """`counter`: (the swap counter library, the file it counts in), or None."""
        self.server = server
        self.title = title
        env = server.env
        self.counter_file = None
        if counter is not None:
            library, self.counter_file = counter
            env = dict(env, LD_PRELOAD=library, TESSOLIN_SWAP_COUNTER=self.counter_file)
        self.start = time.perf_counter()
        self.process = h.start_process(argv, cpus=cpus, cwd=cwd, env=env,
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.wid = None

    def wait_first_frame(self, timeout=30.0, place=None):
        """Seconds from the start to the first presented frame; with `place`,
        the window is moved there first (SFML may open it partly off a
        screen of 1920 x 1080)."""
        # The window is found by its title, as the end-to-end harness finds
        # it; both waits poll without pause, since their end is what is timed.
        self.wid = self.server.find_window(self.title, self.check_alive, timeout, interval=0)

        def first_frame():
            self.check_alive()
            # The window is looked for where it shows now, as the end-to-end
            # harness does: a program may put it in place after it is mapped,
            # or after a move made here (then it is moved again until it stays).
            geometry = self.server.geometry(self.wid)
            if place is not None and geometry[:2] != tuple(place):
                self.server.move_window(self.wid, *place)
                return False
            probes = PROBES
            if self.title == TITLES["floor"]:
                box = im.fit(*geometry[2:])
                probes = [im.unit_pixel(box, *im.centre(*cell)) for cell in FLOOR_CELLS]
            picture = self.server.grab(geometry)
            return all(picture.getpixel(p) == im.MATERIALS["air"] for p in probes)
        h.wait_until(first_frame, timeout, "the first frame of %s" % self.title, interval=0)
        return time.perf_counter() - self.start

    def cpu_seconds(self):
        return cpu_seconds(self.pid)

    def check_alive(self):
        if self.process.poll() is not None:
            raise h.CheckFailed("%s (pid %d) exited with status %d"
                                % (self.title, self.pid, self.process.returncode))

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


def paint(server, wid):
    """Rock along the bottom, sand and water above, at 650 x 550."""
    click(server, wid, *im.item_centre(im.item_index("rock")))
    stroke(server, wid, [(x, 500) for x in range(15, 545, 30)])
    click(server, wid, *im.item_centre(im.item_index("sand")))
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(60, 260, 25)])
    click(server, wid, *im.item_centre(im.item_index("water")))
    stroke(server, wid, [(x, y) for y in (60, 120) for x in range(300, 500, 25)])


def painted_cells(image):
    grid = im.read_grid(im.picture(image))
    return {name: len(im.cells_of(grid, name)) for name in PAINTED}


def show_size(server, program, size):
    """Takes the painted program from 650 x 550 to the size: a window resized
    from outside and moved to the screen's corner, or F11 to full screen,
    which makes a new native window. Returns once a frame of the new size
    shows the painting."""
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

    def painted_at_size():
        program.check_alive()
        geometry = server.geometry(program.wid)
        if geometry[2:] != (size.width, size.height):
            return None
        image = server.grab(geometry)
        return image if all(painted_cells(image).values()) else None
    return h.wait_until(painted_at_size, 20.0, "the painted picture at %s" % size.name,
                        interval=0.2)


# --- one run -----------------------------------------------------------------------

def sample(server, window, seconds):
    """CPU of the window's process and the frames it presented, over the
    same period."""
    cpu_before = window.cpu_seconds()
    frames_before, swap_before = presented(window.counter_file)
    begin = time.perf_counter()
    time.sleep(seconds)
    frames_after, swap_after = presented(window.counter_file)
    cpu = window.cpu_seconds() - cpu_before
    period = time.perf_counter() - begin
    window.check_alive()
    frames = frames_after - frames_before
    if frames == 0:
        raise h.CheckFailed("%s presented no frame in %.0f s (is %s loaded?)"
                            % (window.title, period, "swap_counter.so"))
    return {
        "cpu_per_frame": 1000 * cpu / frames,
        "fps": frames / period,
        "present_ms": 1000 * (swap_after - swap_before) / frames,
        "peak_mib": window.peak_rss_kib() / 1024,
    }


def run_one(server, size, build, who, work, log, cpus, counter, args, screenshot):
    """One program of one build at one size: started, shown at the size,
    sampled, stopped."""
    if who == "program":
        folder = fresh_run_folder(build.run_dir, tempfile.mkdtemp(dir=work))
        argv = [os.path.join(folder, "tessolin")]
    else:
        folder = build.run_dir  # the floor reads the program's font and icons
        argv = [build.floor if who == "floor" else build.bare]
        argv += ["full"] if size.full else [size.width, size.height]
    window = Window(server, argv, TITLES[who], folder, log, cpus, counter)
    try:
        start_up = window.wait_first_frame(place=None if size.full and who != "program"
                                           else (0, 0))
        if who == "program":
            paint(server, window.wid)
            image = show_size(server, window, size)
            if screenshot:
                image.save(screenshot)
        elif size.full:
            h.check(server.geometry(window.wid) == (0, 0, size.width, size.height),
                    "the %s is not full screen: %s" % (window.title, server.geometry(window.wid)))
        # Over the grid's middle: the program draws the inspector and the brush outline.
        server.input("mousemove", "--window", window.wid,
                     *im.unit_pixel(im.fit(size.width, size.height), *GRID_MIDDLE))
        time.sleep(args.settle)
        figures = sample(server, window, args.seconds)
        figures["start_ms"] = 1000 * start_up
        return figures
    finally:
        window.stop()


def fresh_run_folder(run_dir, into):
    folder = os.path.join(into, "run")
    shutil.copytree(run_dir, folder)
    return folder


class Build:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.run_dir = os.path.join(self.folder, "run")
        self.program = os.path.join(self.run_dir, "tessolin")
        self.bare = os.path.join(self.folder, "bench", "bare_window")
        self.floor = os.path.join(self.folder, "bench", "frame_floor")
        self.counter = os.path.join(self.folder, "bench", "swap_counter.so")
        for path in (self.program, self.bare, self.floor):
            if not os.access(path, os.X_OK):
                sys.exit("%s is missing: build it with `cmake --preset release && "
                         "cmake --build build/release`" % path)


# --- the table -----------------------------------------------------------------------

def spread(values, digits=2):
    return "%.*f (%.*f-%.*f)" % (digits, statistics.median(values), digits, min(values),
                                 digits, max(values))


def print_table(args, builds, runs):
    print()
    print("medians over %d rounds (lowest-highest)" % args.rounds)
    header = ("%-10s %-8s %-20s %-8s %-8s %-22s %-9s %7s %7s %7s" % (
        "build", "", "CPU ms per frame", "FPS", "present", "start-up ms", "peak MiB",
        "/bare", "/floor", "/build1"))
    for size in args.sizes:
        print("%s:" % size.name)
        print("  " + header)
        medians = {key: statistics.median(r["cpu_per_frame"] for r in rows)
                   for key, rows in runs.items() if key[0] == size.name}
        for number, build in enumerate(builds):
            for who in ("program", "floor", "bare"):
                rows = runs[(size.name, number, who)]
                mine = medians[(size.name, number, who)]
                to_bare = mine / medians[(size.name, number, "bare")]
                to_floor = ("%7.2f" % (mine / medians[(size.name, number, "floor")])
                            if who == "program" else "%7s" % "")
                to_first = mine / medians[(size.name, 0, who)]
                print("  %-10s %-8s %-20s %-8.2f %-8.2f %-22s %-9.1f %7.2f %s %7.2f" % (
                    "build%d" % (number + 1), who, spread([r["cpu_per_frame"] for r in rows]),
                    statistics.median(r["fps"] for r in rows),
                    statistics.median(r["present_ms"] for r in rows),
                    spread([r["start_ms"] for r in rows], 0),
                    statistics.median(r["peak_mib"] for r in rows),
                    to_bare, to_floor, to_first))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", action="append", default=[],
                        help="a release build folder; may be given more than once, to run "
                             "several builds in the same rounds (default: build/release)")
    parser.add_argument("--sizes", type=parse_sizes, default=parse_sizes(DEFAULT_SIZES),
                        help="window sizes, WxH or full:WxH (default: %s)" % DEFAULT_SIZES)
    parser.add_argument("--rounds", type=int, default=1, help="runs of each program at each size")
    parser.add_argument("--seconds", type=float, default=10.0, help="CPU sampling period")
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds between showing a window at its size and sampling it")
    parser.add_argument("--cpus", type=int, default=0,
                        help="run the server and every program on the first N CPUs only, "
                             "with as many rasteriser threads (default: all CPUs)")
    parser.add_argument("--screenshot", metavar="PNG",
                        help="save the program's window at each size, last round")
    args = parser.parse_args()

    builds = [Build(b) for b in args.build or [os.path.join(os.path.dirname(here), "build",
                                                            "release")]]
    # Every build's frames are counted by the first build's counter, which
    # counts SFML 2.5's and SFML 3's alike.
    counter_library = builds[0].counter
    if not os.path.exists(counter_library):
        sys.exit("%s is missing: build the release preset" % counter_library)
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing" % tool)

    cpus = None
    if args.cpus > 0:
        cpus = sorted(os.sched_getaffinity(0))[:args.cpus]
        os.environ["LP_NUM_THREADS"] = str(len(cpus))

    work = tempfile.mkdtemp(prefix="tessolin-frame-cost-")
    servers = {}
    log = None
    try:
        log = open(os.path.join(work, "output.log"), "w")
        for size in args.sizes:
            if size.screen() not in servers:
                servers[size.screen()] = h.XServer(screen=size.screen(), cpus=cpus)
        print("%d CPUs%s, rasteriser threads: %s; %d rounds of %.0f s per run" % (
            len(os.sched_getaffinity(0)), " (limited to %d)" % args.cpus if args.cpus else "",
            os.environ.get("LP_NUM_THREADS", "driver default"), args.rounds, args.seconds))
        for number, build in enumerate(builds):
            print("build%d: %s" % (number + 1, build.folder))
        print("load average at the start: %s" % " ".join(open("/proc/loadavg").read().split()[:3]),
              flush=True)

        subjects = [(number, who) for number in range(len(builds))
                    for who in ("program", "floor", "bare")]
        runs = {(size.name, number, who): [] for size in args.sizes for number, who in subjects}
        runs_made = 0
        for round_number in range(args.rounds):
            for size_number, size in enumerate(args.sizes):
                shift = (round_number + size_number) % len(subjects)
                for number, who in subjects[shift:] + subjects[:shift]:
                    runs_made += 1
                    counter = (counter_library, os.path.join(work, "swaps-%d" % runs_made))
                    screenshot = None
                    if args.screenshot and who == "program" and round_number == args.rounds - 1:
                        stem, ext = os.path.splitext(args.screenshot)
                        screenshot = "%s-build%d-%s%s" % (stem, number + 1,
                                                          size.name.replace(" ", "-"),
                                                          ext or ".png")
                    figures = run_one(servers[size.screen()], size, builds[number], who, work,
                                      log, cpus, counter, args, screenshot)
                    runs[(size.name, number, who)].append(figures)
                    print("round %d, %-16s build%d %-8s %6.2f ms a frame, %5.2f FPS, "
                          "presenting %5.2f ms, start-up %5.0f ms, peak %5.1f MiB" % (
                              round_number + 1, size.name, number + 1, who,
                              figures["cpu_per_frame"], figures["fps"], figures["present_ms"],
                              figures["start_ms"], figures["peak_mib"]), flush=True)
        print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
        print_table(args, builds, runs)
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


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
