#!/usr/bin/python3
"""How many short presses Tessolin acts on.

For each hold (by default 30, 60 and 95 ms) this sends a number of presses
(by default 20) with xdotool, each one command whose own sleep times the
hold, at a random phase against the program's frames, and counts:

- clicks on the grid with sand selected, a brush of size 1 and the world
  paused, each on a cell of its own: how many of those cells show sand.
  They are --click-gap apart (0.1 s and a random part of a frame); with
  --click-gap 0 they follow each other as fast as xdotool sends them, some
  40 ms apart, so that two often fall into one frame;
- taps of Space: how many toggled the pause shown in the status text,
  watched for 1.2 s after each, longer than the 500 ms that Space blocks
  the program for; a tap that toggled it twice is counted apart.

It measures and prints a table; it asserts nothing. The X server, the
program's run folder and the input are those of the end-to-end harness
(tests/e2e); it needs Xvfb, xdotool, x11-utils and Pillow. Any build's
program can be measured, an older one too:

    bench/press_counts.py --program build/test/run/tessolin --run-dir build/test/run
                          [--presses 20] [--holds 30,60,95] [--click-gap 0.1] [--seed 1]
"""

import argparse
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402

FRAME = 1 / 15  # seconds
WATCH = 1.2  # seconds after a tap of Space


def click_cells(count, first):
    """Cells for clicks, two apart in both directions and clear of the status
    text, from the `first`-th such cell on."""
    cells = [(x, y) for y in range(10, im.ROWS, 2) for x in range(0, im.COLUMNS, 2)]
    if first + count > len(cells):
        raise SystemExit("too many presses: the grid has room for %d clicks" % len(cells))
    return cells[first:first + count]


def count_clicks(s, holds, presses, gap, rng):
    """For each hold, how many of its clicks painted their cell, and how many
    sand cells lie where no click was."""
    s.select("sand")
    s.wheel(-10)  # down to brush size 1
    s.set_paused(True)
    clicked = {}
    for n, hold in enumerate(holds):
        clicked[hold] = click_cells(presses, n * presses)
        for cell in clicked[hold]:
            s.quick_click(*im.centre(*cell), seconds=hold / 1000)
            if gap:
                time.sleep(gap + rng.uniform(0, FRAME))
    s.move(*im.OFF_GRID)
    sand = im.cells_of(s.grid(), "sand")
    painted = {hold: len(sand & set(cells)) for hold, cells in clicked.items()}
    stray = len(sand - set().union(*clicked.values()))
    return painted, stray


def count_taps(s, hold, presses, rng):
    """How many taps of Space held for `hold` ms toggled the pause once, and
    how many more than once."""
    state = im.paused_shown(s.shot())
    once = more = 0
    for _ in range(presses):
        time.sleep(rng.uniform(0, FRAME))
        s.quick_tap("space", hold / 1000)
        changes = 0
        end = time.monotonic() + WATCH
        while time.monotonic() < end:
            shown = im.paused_shown(s.shot())
            if shown != state:
                state = shown
                changes += 1
            time.sleep(0.03)
        once += changes == 1
        more += changes > 1
    return once, more


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built tessolin")
    parser.add_argument("--run-dir", required=True, help="the folder with ARIAL.TTF and the icons")
    parser.add_argument("--presses", type=int, default=20, help="presses of each hold and kind")
    parser.add_argument("--holds", default="30,60,95", help="how long each press is held, in ms")
    parser.add_argument("--click-gap", type=float, default=0.1,
                        help="seconds between clicks, and a random part of a frame; 0: none")
    parser.add_argument("--seed", type=int, default=1, help="of the presses' random phases")
    options = parser.parse_args()
    holds = [int(v) for v in options.holds.split(",")]
    rng = random.Random(options.seed)

    artifacts = tempfile.mkdtemp(prefix="tessolin-press-counts-")
    with h.Session("press_counts", options.program, options.run_dir,
                   os.path.join(artifacts, "session")) as s:
        s.start()
        painted, stray = count_clicks(s, holds, options.presses, options.click_gap, rng)
        taps = {hold: count_taps(s, hold, options.presses, rng) for hold in holds}
        s.hold_keys(["Escape"])  # held over frames: an older build may miss a tap
        s.wait_exit()
    os.rmdir(artifacts)

    print("%s: %d presses of each hold, clicks %g s apart" % (options.program, options.presses,
                                                               options.click_gap))
    print()
    print("| press held for | clicks on the grid with sand selected that painted "
          "| taps of Space that toggled the pause |")
    print("|---|---|---|")
    for hold in holds:
        once, more = taps[hold]
        print("| %d ms | %d of %d | %d of %d%s |" % (
            hold, painted[hold], options.presses, once + more, options.presses,
            " (%d of them twice)" % more if more else ""))
    if stray:
        print()
        print("%d sand cells lie where no click was" % stray)
    return 0


if __name__ == "__main__":
    sys.exit(main())
