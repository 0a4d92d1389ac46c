#!/usr/bin/python3
"""What Tessolin costs minimised, against what it costs shown.

On a private 1920 x 1080 Xvfb under openbox this starts the release program
in a fresh copy of its run folder, paints sand, rock and water as
bench/frame_cost.py does (the simulation runs on them throughout) and leaves
the mouse over the grid, so a shown frame draws the inspector and the brush
outline. Then, in interleaved rounds, it samples the CPU time (user + system,
/proc/PID/stat) of the program and of the X server for a while with the
window shown, minimises it through openbox (xdotool windowminimize, then
WM_STATE is IconicState), samples again, and restores it (xdotool
windowactivate). It prints each round's CPU seconds per minute, the medians
and the ratio of minimised to shown; the goal is a ratio of at most 0.1.

Nothing here asserts a time: it measures and prints. It needs Xvfb, openbox,
xdotool, x11-utils and Pillow, as the end-to-end tests do.

    bench/minimised_cost.py [--build build/release] [--rounds 3] [--seconds 20] [--cpus N]
"""

import argparse
import os
import shutil
import signal
import statistics
import sys
import tempfile
import time

import frame_cost as fc
from frame_cost import h

SCREEN = "1920x1080x24"
GOAL = 0.1  # minimised over shown, CPU per minute
STATES = ("shown", "minimised")


def window_state(server, window):
    """The ICCCM state that the window manager gives the window: Normal or Iconic."""
    out = server.run("xprop", "-id", window, "WM_STATE").decode()
    return "Iconic" if "Iconic" in out else "Normal" if "Normal" in out else out.strip()


def set_state(server, window, state, settle):
    """Shows or minimises the window through openbox and waits until it
    reports the state, then lets the program settle into it."""
    if state == "minimised":
        server.input("windowminimize", "--sync", window)
        wanted = "Iconic"
    else:
        server.input("windowactivate", "--sync", window)
        wanted = "Normal"
    h.wait_until(lambda: window_state(server, window) == wanted, 10.0,
                 "the window's state to be %s" % wanted)
    time.sleep(settle)


def per_minute(seconds, period):
    return 60.0 * seconds / period


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build", "release"),
                        help="the release build folder (default: build/release)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of shown and minimised")
    parser.add_argument("--seconds", type=float, default=20.0, help="sampling period of each state")
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds between a change of state and its sampling")
    parser.add_argument("--cpus", type=int, default=0,
                        help="run the server, openbox and the program on the first N CPUs only, "
                             "with as many rasteriser threads (default: all CPUs)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    program_path = os.path.join(build, "run", "tessolin")
    if not os.access(program_path, os.X_OK):
        sys.exit("%s is missing: build with `cmake --preset release && "
                 "cmake --build build/release`" % program_path)
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing" % tool)

    cpus = None
    if args.cpus > 0:
        cpus = sorted(os.sched_getaffinity(0))[:args.cpus]
        os.environ["LP_NUM_THREADS"] = str(len(cpus))

    work = tempfile.mkdtemp(prefix="tessolin-minimised-cost-")
    server = None
    manager = None
    program = None
    log = None
    try:
        server = h.XServer(screen=SCREEN, cpus=cpus)
        manager = h.Openbox()
        manager.start(server)
        folder = fc.fresh_run_folder(os.path.join(build, "run"), work)
        log = open(os.path.join(work, "output.log"), "w")
        print("display %s, screen %s under openbox, %d CPUs%s, rasteriser threads: %s" % (
            server.display, SCREEN, len(os.sched_getaffinity(0)),
            " (limited to %d)" % args.cpus if args.cpus else "",
            os.environ.get("LP_NUM_THREADS", "driver default")), flush=True)

        program = fc.Window(server, [os.path.join(folder, "tessolin")], fc.TITLES["program"],
                            folder, log, cpus)
        program.wait_first_frame()
        fc.paint(server, program.wid)
        # Rest over the grid: inspector and brush outline in every frame.
        server.input("mousemove", "--window", program.wid, *fc.GRID_MIDDLE)
        counts = fc.painted_cells(server.grab(server.geometry(program.wid)))
        print("painted cells on screen: " + ", ".join("%s %d" % kv for kv in counts.items()))
        if not all(counts.values()):
            raise h.CheckFailed("the painting did not take: %s" % counts)
        time.sleep(args.settle)

        samples = {state: {"program": [], "server": []} for state in STATES}
        print("%-6s %-10s %14s %14s" % ("round", "state", "program s/min", "X server s/min"))
        for round_number in range(1, args.rounds + 1):
            for state in STATES:
                set_state(server, program.wid, state, args.settle)
                before = (program.cpu_seconds(), fc.cpu_seconds(server.process.pid))
                begin = time.perf_counter()
                time.sleep(args.seconds)
                after = (program.cpu_seconds(), fc.cpu_seconds(server.process.pid))
                period = time.perf_counter() - begin
                program.check_alive()
                if window_state(server, program.wid) != ("Iconic" if state == "minimised"
                                                         else "Normal"):
                    raise h.CheckFailed("the window left the %s state while sampled" % state)
                figures = [per_minute(a - b, period) for a, b in zip(after, before)]
                samples[state]["program"].append(figures[0])
                samples[state]["server"].append(figures[1])
                print("%-6d %-10s %14.2f %14.2f" % (round_number, state, *figures), flush=True)
        set_state(server, program.wid, "shown", 0.5)

        medians = {state: {who: statistics.median(values) for who, values in by.items()}
                   for state, by in samples.items()}
        print("sampled %d rounds of %.0f s in each state" % (args.rounds, args.seconds))
        for state in STATES:
            print("median %-10s program %6.2f CPU s/min (%4.1f %% of a core), X server %6.2f"
                  % (state, medians[state]["program"], medians[state]["program"] / 0.6,
                     medians[state]["server"]))
        shown = medians["shown"]["program"]
        ratio = medians["minimised"]["program"] / shown if shown > 0 else float("inf")
        print("minimised / shown: %.3f (goal <= %.1f: %s)"
              % (ratio, GOAL, "met" if ratio <= GOAL else "not met"))
        return 0
    except h.CheckFailed as failure:
        print("minimised_cost: %s" % failure, file=sys.stderr)
        return 1
    finally:
        if program is not None:
            program.stop()
        if manager is not None:
            manager.stop()
        if server is not None:
            server.stop()
        if log is not None:
            log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
