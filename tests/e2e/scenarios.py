#!/usr/bin/python3
"""End-to-end scenarios of Tessolin: the real program in its own Xvfb, driven
with real input, checked pixel by pixel against the colours and geometry that
it draws. Each scenario is a test of unittest's.

    scenarios.py --program build/test/run/tessolin --run-dir build/test/run \\
                 --artifacts build/test/tests/e2e/artifacts [NAME...]
    scenarios.py --list [--sanitize ON] [--wine-run ... --wine-dir ...]

Without a NAME every scenario runs. --list prints the names of the scenarios
that apply to the build: the leak check only with --sanitize ON, and under
Wine not those that cannot run there. The Windows build's tessolin.exe runs
under Wine with --wine-run (the path of scripts/wine-run) and --wine-dir (the
build's folder for Wine's files).

Exit status 0 when every scenario run passes, 1 otherwise.
"""

import argparse
import concurrent.futures
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402
from e2e_harness import check  # noqa: E402


# --- what the scenarios read -------------------------------------------------------

def band(left, right, top, bottom):
    return {(x, y) for x in range(left, right + 1) for y in range(top, bottom + 1)}


def expect_no_faults(faults, what):
    check(not faults, "%s:\n  %s" % (what, "\n  ".join(faults)))


def below_neighbours(x, y):
    return [(nx, y + 1) for nx in (x - 1, x, x + 1) if 0 <= nx < im.COLUMNS and y + 1 < im.ROWS]


def at_rest(grid, name):
    """No cell of this material has air under it or diagonally under it."""
    return all(grid[nx][ny] != "air" for x, y in im.cells_of(grid, name)
               for nx, ny in below_neighbours(x, y))


def grid_only(grid, names):
    odd = im.odd_cells(grid, names)
    check(not odd, "cells of unexpected colours: %s" % sorted(odd.items())[:6])


# How far a window manager's frame may push a window right and down from the
# place it asked for: the frame's border and title bar (20 pixels under
# openbox, 27 under Weston).
FRAME_SLACK = 40


def expect_first_frame(s, image, pictures, size=(650, 550)):
    """What the first frame shows with the pointer outside the window: the
    whole window on the screen at its size, centred, air in every cell, the
    palette's items without a ring, three lines of status text, no
    readout and no outline."""
    left, top, width, height = s.server.geometry(s.window)
    check((width, height) == size, "first frame: the window is %dx%d, not %dx%d"
          % (width, height, size[0], size[1]))
    screen_width, screen_height = (int(v) for v in s.screen.split("x")[:2])
    check(0 <= left <= screen_width - width and 0 <= top <= screen_height - height,
          "first frame: the window at (%d, %d) is not wholly on the %dx%d screen"
          % (left, top, screen_width, screen_height))
    centred = ((screen_width - width) // 2, (screen_height - height) // 2)
    check(0 <= left - centred[0] <= FRAME_SLACK and 0 <= top - centred[1] <= FRAME_SLACK,
          "first frame: the window at (%d, %d) is not centred on the %dx%d screen, at %s "
          "or up to %d pixels right and down in a frame"
          % (left, top, screen_width, screen_height, centred, FRAME_SLACK))
    expect_no_faults(im.grid_faults(image, im.MATERIALS["air"]),
                     "first frame: air in every cell, black gaps")
    expect_no_faults(im.palette_faults(image, pictures),
                     "first frame: the palette's %d items, no ring" % len(pictures))
    # The status text at its place, whatever its words: three lines below
    # y = 5, each from its left edge.
    lines = im.text_lines(image, im.STATUS_BOX)
    check(len(lines) == 3 and lines[0][0] >= 5
          and all(0 <= left - im.STATUS_LEFT <= 3 for _, _, left, _ in lines),
          "first frame: the status text's three lines (\"selected element: \", \"display "
          "mode: \", \"FPS: \") below y = 5, each from x = %d; found lines (top, bottom, "
          "left, right) %s" % (im.STATUS_LEFT, lines))
    check(not im.readout_shown(image) and not im.red_pixels(image),
          "first frame with the pointer outside: no readout and no outline")


def _write(path, blob):
    with open(path, "wb") as f:
        f.write(blob)


def _solid(path, size, rgba):
    Image.new("RGBA", (size, size), rgba).save(path, "PNG")


def _truncate(path):
    with open(path, "rb") as f:
        blob = f.read()
    _write(path, blob[:len(blob) // 2])


# icon case: (icon, how to spoil it, what the column shows instead: None when
# the icon is reported and left out, else the colour of the replacement)
BAD_ICONS = {
    "missing": ("none", os.remove, None),
    "empty": ("heat", lambda p: _write(p, b""), None),
    "truncated": ("cool", _truncate, None),
    "text": ("none", lambda p: _write(p, b"this is not a picture\n" * 20), None),
    "directory": ("heat", lambda p: (os.remove(p), os.mkdir(p)), None),
    "one_pixel": ("cool", lambda p: _solid(p, 1, (255, 0, 255, 255)),
                  (255, 0, 255)),
    "huge": ("heat", lambda p: _solid(p, 4096, (0, 255, 128, 255)),
             (0, 255, 128)),
}


BAD_FONTS = {
    "missing": os.remove,
    "empty": lambda p: _write(p, b""),
    "not_a_font": lambda p: _write(p, b"This is a text file, not a TrueType font.\n" * 50),
    "directory": lambda p: (os.remove(p), os.mkdir(p)),
}


EVERY_KEY = (["space", "f", "1", "2", "Shift_L", "Shift_R", "Control_L", "Control_R", "Return",
              "Tab", "Left", "Right", "Up", "Down"]
             + [chr(c) for c in range(ord("a"), ord("z") + 1) if chr(c) != "f"]
             + [str(d) for d in range(10) if d not in (1, 2)])


# Keys by their keycodes on the test servers' keyboard (evdev's), as a
# keyboard sends them whatever the layout: where a US keyboard has F, Y, the
# space bar, 1 and 2, the numpad's 1 and 2, and NumLock.
KEYCODES = {"F": 41, "Y": 29, "space": 65, "1": 10, "2": 11, "KP1": 87, "KP2": 88, "NumLock": 77}

# Layouts as setxkbmap sets them, and the key that is F there (the other of
# the two does nothing): Dvorak's F is printed where a US keyboard has Y;
# Russian and Greek give the key no Latin letter, so it acts by its place,
# and with a second, Latin layout it is that layout's f.
LAYOUTS = (("us", ["us"], "F"),
           ("fr", ["fr"], "F"),
           ("de", ["de"], "F"),
           ("Dvorak", ["us", "-variant", "dvorak"], "Y"),
           ("ru", ["ru"], "F"),
           ("gr", ["gr"], "F"),
           ("ru+us", ["ru,us"], "F"))


def press_keycode(s, name, held):
    """The key of KEYCODES held for a quarter of a second (Space and F act
    once in that time) or tapped for 30 ms."""
    code = str(KEYCODES[name])
    if held:
        s.hold_keys([code])
    else:
        s.quick_tap(code)


def set_num_lock(s, on):
    if bool(re.search(rb"Num Lock:\s+on", s.server.run("xset", "q"))) != on:
        s.x("key", str(KEYCODES["NumLock"]))
    h.wait_until(lambda: bool(re.search(rb"Num Lock:\s+on", s.server.run("xset", "q"))) == on,
                 5, "NumLock %s" % ("on" if on else "off"))


def expect_views_by_digits(s, what):
    """1 and 2 of the top row and of the numpad, with NumLock off and on,
    each held and tapped: each press shows its view."""
    def view(temperature):
        colour = im.TEMPERATURE_20 if temperature else im.MATERIALS["air"]
        return lambda image: image.getpixel((5, 5)) == colour
    presses = (("2", True), ("1", False), ("KP2", False), ("KP1", True))
    for num_lock in (False, True):
        set_num_lock(s, num_lock)
        for key, held in presses:
            if num_lock and not key.startswith("KP"):
                continue
            press_keycode(s, key, held)
            s.wait_shot(view(key.endswith("2")), "%s: the %s view after %s %s%s"
                        % (what, "temperature" if key.endswith("2") else "material",
                           "holding" if held else "a tap of", key,
                           " with NumLock on" if num_lock else ""), timeout=3)
    set_num_lock(s, False)


def set_resources(s, text):
    """Loads resources into the session's X server as a desktop does when
    the user scales it: xrdb, without the C preprocessor, replacing any set
    before."""
    path = os.path.join(s.artifacts, "resources")
    with open(path, "w") as f:
        f.write(text + "\n")
    s.server.run("xrdb", "-nocpp", "-load", path)


def runtime_libraries(s):
    """The shared libraries that the running program loaded after start-up
    (the GL vendor library, the driver and what they pull in)."""
    linked = set()
    out = subprocess.run(["ldd", s.path("tessolin")], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and parts[1].strip().startswith("/"):
            linked.add(os.path.realpath(parts[1].split()[0]))
    mapped = []
    with open("/proc/%d/maps" % s.process.pid) as maps:
        for line in maps:
            path = line.split()[-1]
            if ".so" in path and path.startswith("/") and os.path.realpath(path) not in linked \
                    and path not in mapped and "libasan" not in path and "ld-linux" not in path:
                mapped.append(path)
    return mapped, out


def scripted_session(s):
    s.select("sand")
    s.drag([im.centre(x, 5) for x in range(5, 20, 2)])
    for name, where in (("water", (30, 10)), ("rock", (40, 30)), ("heat", (10, 45)),
                        ("cool", (30, 45)), ("none", (40, 30))):
        s.select(name)
        s.stamp(*where, keys=("Shift_L",) if name in ("heat", "cool") else ())
    s.wheel(4)
    s.wheel(-8)
    s.hold_keys(["2"])
    s.settle(0.3)
    s.hold_keys(["1"])
    s.set_paused(True)
    s.tap("f")
    s.set_paused(False)
    s.move(*im.centre(20, 20))
    os.rename(s.path("ARIAL.TTF"), s.path("font.keep"))
    s.settle(0.5)
    os.rename(s.path("font.keep"), s.path("ARIAL.TTF"))
    s.resize(800, 600)
    s.settle(0.5)
    s.resize(650, 550)
    s.wait_shot(lambda img: (img.width, img.height) == (650, 550), "the window back at 650x550",
                raw=True)


# --- what applies where ----------------------------------------------------------

def not_under_wine(reason):
    """Marks a scenario that cannot run under Wine, and why."""
    def mark(test):
        test.not_under_wine = reason
        return test
    return mark


def only_under_wine(reason):
    """Marks a scenario that runs only under Wine, and why."""
    def mark(test):
        test.only_under_wine = reason
        return test
    return mark


def sanitizer_build_only(test):
    """Marks a scenario that needs the sanitizer build's program."""
    test.sanitizer_build_only = True
    return test


def why_not_here(test, options):
    """Why a scenario does not apply to the build that options describe, or None."""
    method = getattr(test, test._testMethodName)
    if options.wine_run and getattr(method, "not_under_wine", None):
        return "cannot run under Wine: " + method.not_under_wine
    if not options.wine_run and getattr(method, "only_under_wine", None):
        return "runs only under Wine: " + method.only_under_wine
    if getattr(method, "sanitizer_build_only", False) and not options.sanitize_build:
        return "needs the sanitizer build (TESSOLIN_SANITIZE=%s)" % options.sanitize
    return None


class Scenario(unittest.TestCase):
    """A test that is one scenario. Its name is its method's name without
    "test_", after the class's prefix; `options` are the command line's."""

    prefix = ""
    options = None

    def name(self):
        return self.prefix + self._testMethodName[len("test_"):]

    def setUp(self):
        reason = why_not_here(self, self.options)
        if reason:
            self.skipTest(reason)

    def session(self, need_display=True, env=None, **settings):
        """The session of this scenario; `settings` go to Session."""
        options, name = self.options, self.name()
        host = (h.Wine(options.wine_run, options.wine_dir, name) if options.wine_run
                else h.Native())
        return h.Session(name, options.program, options.run_dir,
                         os.path.join(options.artifacts, name), need_display=need_display,
                         env=env, keep=options.keep, host=host, **settings)


# --- the scenarios -------------------------------------------------------------------

class Scenarios(Scenario):

    def test_first_frame_and_views(self):
        """The first frame, the temperature map and back, and Escape."""
        with self.session() as s:
            s.start()
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(s.run_dir))

            s.hold_keys(["2"])
            image = s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                                "the temperature map", label="temperature-view")
            expect_no_faults(im.grid_faults(image, im.TEMPERATURE_20),
                             "temperature view: every cell at 20 degrees, black gaps")
            expect_no_faults(im.palette_faults(image, im.standard_pictures(s.run_dir)),
                             "temperature view: the palette is unchanged")

            s.hold_keys(["1"])
            image = s.wait_shot(lambda img: img.getpixel((5, 5)) == im.MATERIALS["air"],
                                "the material view again", label="material-view")
            expect_no_faults(im.grid_faults(image, im.MATERIALS["air"]),
                             "back to the material view: air everywhere")

            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_paint_pause_step(self):
        """Selecting sand by a click, painting with a held drag while paused, the
        grid standing still while paused except for one step by F, the sand coming
        to rest on the bottom rows, the right button erasing, the close button."""
        with self.session() as s:
            s.start()
            s.select("sand")
            image = s.shot("sand-selected")
            expect_no_faults(im.palette_faults(image, im.standard_pictures(s.run_dir),
                                               selected="sand"),
                             "after the click on sand: a white ring around sand only")

            s.set_paused(True)
            row_y = 4 * im.PITCH + 6
            s.drag([(x, row_y) for x in range(9 * im.PITCH + 5, 30 * im.PITCH, im.PITCH)])
            s.move(*im.OFF_GRID)
            painted = band(7, 31, 2, 6)
            grid = s.grid("painted-while-paused")
            grid_only(grid, ["air", "sand"])
            sand = im.cells_of(grid, "sand")
            check(sand == painted, "the drag should paint columns 7-31 of rows 2-6: %d missing %s, "
                  "%d extra %s" % (len(painted - sand), sorted(painted - sand)[:5],
                                   len(sand - painted), sorted(sand - painted)[:5]))

            s.settle(1.0)
            check(s.grid("still-paused") == grid, "the grid changed while paused")

            s.tap("f")
            stepped = im.read_grid(s.wait_shot(lambda img: im.read_grid(img) != grid,
                                               "the step of F", label="after-f"))
            moved = im.cells_of(stepped, "sand")
            check(len(moved) == len(painted), "one step changed the number of sand cells: %d -> %d"
                  % (len(painted), len(moved)))
            reach = {(x + dx, y + dy) for x, y in painted for dx in (-1, 0, 1) for dy in (0, 1)}
            check(moved <= reach, "one step moved sand further than one row down: %s"
                  % sorted(moved - reach)[:5])
            check(any(y == 7 for _, y in moved), "after one step no grain has fallen to row 7")
            s.settle(1.0)
            check(s.grid("after-f-still") == stepped, "the grid changed after the single step")

            s.set_paused(False)

            def resting(image):
                current = im.read_grid(image)
                count = len(im.cells_of(current, "sand"))
                check(count == len(painted), "sand cells changed while falling: %d" % count)
                return at_rest(current, "sand")
            grid = im.read_grid(s.wait_shot(resting, "the sand to come to rest", timeout=30,
                                            label="sand-at-rest"))
            grid_only(grid, ["air", "sand"])
            sand = im.cells_of(grid, "sand")
            check(min(y for _, y in sand) >= 40 and any(y == 49 for _, y in sand),
                  "resting sand should lie on the bottom rows, top is row %d"
                  % min(y for _, y in sand))

            s.set_paused(True)
            before = s.grid()
            target = (19, 47)
            s.stamp(*target, button=3)
            after = s.grid("erased")
            erased = im.footprint(*target)
            for x in range(im.COLUMNS):
                for y in range(im.ROWS):
                    want = "air" if (x, y) in erased else before[x][y]
                    check(after[x][y] == want, "after the right button cell (%d, %d) is %s, not %s"
                          % (x, y, after[x][y], want))
            check(any(before[x][y] == "sand" for x, y in erased), "the erased square held no sand")

            s.close_button()
            s.expect_clean_exit("the close button")

    def test_water_slope(self):
        """Water poured on the top of a staircase of rock runs down it sideways."""
        with self.session() as s:
            s.start()
            s.select("rock")
            s.set_paused(True)
            steps = [(2 + 5 * k, 25 + k) for k in range(10)]
            s.drag([im.centre(*c) for c in steps], pause=0.2)
            s.move(*im.OFF_GRID)
            rock = set().union(*(im.footprint(*c) for c in steps))
            grid = s.grid("rock")
            check(im.cells_of(grid, "rock") == rock,
                  "the rock staircase is not where it was painted")

            s.select("water")
            s.stamp(4, 18)
            poured = im.footprint(4, 18)
            grid = s.grid("water-poured")
            check(im.cells_of(grid, "water") == poured, "the water is not where it was poured")
            s.set_paused(False)

            def run_down(image):
                current = im.read_grid(image)
                check(im.cells_of(current, "rock") == rock, "the rock moved")
                water = im.cells_of(current, "water")
                check(len(water) == len(poured), "water cells changed from %d to %d"
                      % (len(poured), len(water)))
                grid_only(current, ["air", "rock", "water"])
                return max(x for x, _ in water) >= 25
            s.wait_shot(run_down, "water to run along the steps to column 25", timeout=40,
                        label="water-spread")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_heat_and_cool(self):
        """Heat held over water boils it to steam; cool held over water freezes it.
        Each pool sits in a basin of rock, so it stays under the brush."""
        with self.session() as s:
            s.start()
            hot, cold = (10, 47), (38, 47)
            s.select("rock")
            s.set_paused(True)
            for cx, cy in (hot, cold):
                s.stamp(cx - 5, cy)
                s.stamp(cx + 5, cy)
            s.select("water")
            s.stamp(*hot)
            s.stamp(*cold)
            pool = {"hot": im.footprint(*hot), "cold": im.footprint(*cold)}
            grid = s.grid("basins")
            check(im.cells_of(grid, "water") == pool["hot"] | pool["cold"],
                  "the two pools of water are not where they were painted")

            def hold_tool(name, where, until, what, label, longer=0.0):
                s.select(name)
                s.move(*im.centre(*where))
                try:
                    with s.held(["Shift_L"], [1]):
                        image = s.wait_shot(lambda img: until(im.read_grid(img)), what, timeout=10,
                                            label=label)
                        time.sleep(longer)
                        return image
                finally:
                    s.move(*im.OFF_GRID)

            s.set_paused(False)
            grid = im.read_grid(hold_tool("heat", hot, lambda g: im.cells_of(g, "steam"),
                                          "steam over the heated pool", "steam"))
            grid_only(grid, ["air", "rock", "water", "steam"])
            water, steam = im.cells_of(grid, "water"), im.cells_of(grid, "steam")
            check(len(water) + len(steam) == 50, "water and steam add up to %d cells, not 50"
                  % (len(water) + len(steam)))
            check(pool["cold"] <= water, "the pool that was not heated changed")

            # Held until the whole pool is ice and a little longer, so that every
            # cell is far below freezing and stays ice after the tool lets go.
            hold_tool("cool", cold, lambda g: pool["cold"] <= im.cells_of(g, "ice"),
                      "the cooled pool to freeze", "ice", longer=0.5)
            s.settle(1.0)
            later = s.grid("ice-later")
            check(pool["cold"] <= im.cells_of(later, "ice"), "ice moved or melted within a second")
            grid_only(later, ["air", "rock", "water", "steam", "ice"])
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_brush_outline_and_readout(self):
        """The wheel sets the outline's size within 1 to 50; the readout shows over
        the grid only; it names the cell under the pointer."""
        with self.session() as s:
            s.start()
            size = 5

            def expect_outline(cx, cy, px=None, label=None):
                s.move(*(px or im.centre(cx, cy)))
                image = s.wait_shot(lambda img: not im.outline_faults(img, cx, cy, size),
                                    "the outline of brush %d at cell (%d, %d)" % (size, cx, cy),
                                    timeout=5, label=label)
                return image

            image = expect_outline(27, 27, label="brush-5")
            check(im.readout_shown(image), "no readout with the pointer over the grid")
            s.x("click", "--repeat", 3, "--delay", 15, 6)  # the horizontal wheel
            s.x("click", "--repeat", 2, "--delay", 15, 7)
            expect_outline(27, 27, label="horizontal-wheel")
            for steps, new_size in ((2, 7), (-9, 1), (2, 3), (60, 50), (-1, 49)):
                s.wheel(steps)
                size = new_size
                expect_outline(25, 25, label="brush-%d" % size)

            # The square under x = 550 is column 50, just off the grid: brush 49
            # still reaches columns 26-49, and the readout stays away.
            image = expect_outline(50, 9, px=(550, 100))
            check(not im.readout_shown(image), "a readout at x = 550")
            s.wheel(-60)
            size = 1
            s.move(550, 100)
            s.settle(0.4)
            image = s.shot("brush-1-at-550")
            check(not im.red_pixels(image),
                  "an outline at x = 550 with brush 1, whose square is empty")
            size = 3
            s.wheel(2)
            image = expect_outline(0, 9, px=(0, 100), label="pixel-column-0")
            check(not im.readout_shown(image), "a readout at pixel column 0")
            s.move(1, 100)
            s.wait_shot(im.readout_shown, "the readout at pixel column 1")
            s.move(620, 450)
            image = s.wait_shot(lambda img: not im.readout_shown(img),
                                "the readout to go over the palette", label="over-palette")
            check(not im.red_pixels(image), "an outline with the pointer over the palette")

            # The readout names the cell under the pointer.
            s.select("sand")
            s.set_paused(True)
            s.stamp(10, 10)
            s.move(*im.centre(20, 20))
            air = s.wait_shot(im.readout_shown, "the readout over air", label="readout-air")
            s.move(*im.centre(10, 10))
            sand = expect_readout_changes(s, air, "sand", (10, 10), "readout-sand")
            check(im.ink_rows(sand, im.READOUT_BOX)[-2:] == im.ink_rows(air, im.READOUT_BOX)[-2:],
                  "the readout moved between cells")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    @not_under_wine(
        "Wine draws the frame of a window that no window manager manages and ignores sizes "
        "set from outside it (xdotool windowsize); a window that Windows sizes never gets "
        "smaller than its minimum window size, so the 1 x 1 and 120 x 30 windows of the "
        "scenario cannot exist")
    def test_resize(self):
        """The picture grows and shrinks with the window, whole and centred
        between black margins: a click on a palette item at its new place
        selects it, painting hits the cell drawn under the pointer and a press
        in a margin does nothing; tiny sizes keep running, and the original
        size comes back whole."""
        with self.session() as s:
            s.start()
            s.move_screen(1599, 1199)
            pictures = im.standard_pictures(s.run_dir)

            def resized(width, height, what):
                s.resize(width, height)
                return s.wait_shot(lambda img: (img.width, img.height) == (width, height)
                                   and not what(img), "the picture drawn for %dx%d" % (width, height),
                                   label="%dx%d" % (width, height), raw=True)

            # 800 x 600: the height limits the scale to 600 / 550, with
            # margins of 45 pixels left and right.
            image = resized(800, 600, lambda img: im.scaled_grid_faults(img, im.MATERIALS["air"], limit=1))
            check(im.fit(800, 600) == (45, 0, 709, 600), "800x600 fits %s" % (im.fit(800, 600),))
            s.select("rock", button=2)  # any button selects
            s.set_paused(True)
            for margin in ((20, 300), (780, 300), (20, 590)):
                s.move_pixel(*margin)
                for button in (1, 3):
                    with s.held(buttons=[button]):
                        time.sleep(0.3)
            s.move_screen(1599, 1199)
            expect_no_faults(im.palette_faults(s.shot("margins-pressed"), im.scaled(pictures),
                                               selected="rock"),
                             "presses in the margins changed the selection")
            s.stamp(20, 20)
            s.move_screen(1599, 1199)
            rock = {cell: im.MATERIALS["rock"] for cell in im.footprint(20, 20)}
            expect_no_faults(im.scaled_grid_faults(s.shot("rock-painted", raw=True),
                                                   im.MATERIALS["air"], rock),
                             "rock painted in the resized window should lie under the pointer")

            for width, height in ((1, 1), (100, 100), (120, 30)):
                image = resized(width, height, lambda img: False)
            check(any(c != im.BLACK for c in image.getdata()), "120x30: nothing drawn")
            s.x("windowmove", s.window, 0, 0)
            resized(1500, 1100, lambda img: im.scaled_grid_faults(img, im.MATERIALS["air"], rock, limit=1))
            resized(325, 275, lambda img: im.scaled_grid_faults(img, im.MATERIALS["air"], rock, limit=1))
            image = resized(650, 550, lambda img: im.grid_faults(img, im.MATERIALS["air"], rock, limit=1))
            expect_no_faults(im.palette_faults(image, pictures, selected="rock"),
                             "650x550 again: the palette")
            s.select("sand")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_no_display(self):
        """Without a usable display: status 1, one line naming the cause, no abort."""
        free = next(n for n in range(4200, 4300) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
        with self.session(need_display=False) as s:
            causes = ((None, "DISPLAY is not set"), ("", "DISPLAY is not set"),
                      (":%d" % free, ":%d" % free))
            for display, cause in causes:
                cause = s.host.no_display_message or cause
                s.start(env={"DISPLAY": display, "XAUTHORITY": None}, wait_window=False)
                rc = s.wait_exit(15)
                check(rc == 1, "DISPLAY=%r: status %d, not 1 (134 is an abort)" % (display, rc))
                lines = s.stderr().splitlines()
                check(len(lines) == 1 and "display" in lines[0] and cause in lines[0],
                      "DISPLAY=%r: expected one line about the display on stderr, got %r"
                      % (display, s.stderr()))
                check(s.stdout() == "", "DISPLAY=%r: stdout not empty" % display)

    def test_bad_font(self):
        """A font that cannot be loaded at start: status 1 and one line naming the
        file and the folder it was looked for in."""
        with self.session() as s:
            for case, spoil in BAD_FONTS.items():
                s.fresh_run_folder()
                spoil(s.path("ARIAL.TTF"))
                s.start(wait_window=False)
                rc = s.wait_exit(20)
                check(rc == 1, "font %s: status %d, not 1" % (case, rc))
                lines = s.stderr().splitlines()
                folder = s.host.folder_name(os.path.realpath(s.run_dir))
                check(len(lines) == 1 and "ARIAL.TTF" in lines[0] and folder in lines[0],
                      "font %s: expected one line naming ARIAL.TTF and %s, got %r"
                      % (case, folder, s.stderr()))
                check(s.stdout() == "", "font %s: stdout not empty" % case)

    def test_font_removed_while_running(self):
        """The readout vanishes while the font file is gone or spoilt, silently,
        and comes back with it; the status text is unaffected."""
        with self.session() as s:
            s.start()
            s.move(*im.centre(20, 20))
            s.wait_shot(im.readout_shown, "the readout", label="readout")
            font = s.path("ARIAL.TTF")
            kept = s.path("font.keep")
            for how in ("removed", "emptied"):
                os.rename(font, kept)
                if how == "emptied":
                    _write(font, b"")
                s.wait_shot(lambda img: not im.readout_shown(img),
                            "the readout to vanish (%s)" % how, label="font-" + how)
                s.settle(0.5)
                image = s.shot()
                check(not im.readout_shown(image),
                      "the readout came back while the font is %s" % how)
                check(len(im.ink_rows(image, im.STATUS_BOX)) == 3,
                      "the status text changed while the font is %s" % how)
                os.replace(kept, font)
                s.wait_shot(im.readout_shown, "the readout to return", label="font-back-" + how)
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape after the font came and went")

    def test_pointer_far_outside(self):
        """Buttons held with the pointer far outside the window and just past the
        grid's edges paint nothing and draw no outline or readout; the far edge
        x = 550 still paints."""
        with self.session() as s:
            s.start()
            s.select("sand")
            s.set_paused(True)
            for corner in ((0, 0), (1599, 0), (0, 1199), (1599, 1199)):
                s.move_screen(*corner)
                with s.held(buttons=[1, 3]):
                    s.wheel(3)
                    time.sleep(0.4)
            for position in ((551, 100), (100, 551), (-1, 100), (100, -1)):
                s.press_at(*position, 0.3)
            s.move(*im.OFF_GRID)
            image = s.shot("after-outside")
            expect_no_faults(im.grid_faults(image, im.MATERIALS["air"]),
                             "presses outside the grid painted something")
            check(not im.red_pixels(image) and not im.readout_shown(image),
                  "an outline or a readout with the pointer outside")
            s.press_at(550, 500, 0.3)
            s.move(*im.OFF_GRID)
            check(im.cells_of(s.grid("edge-550"), "sand") == im.footprint(50, 45),
                  "a press at x = 550 should paint columns 48-49 of rows 43-47")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_held_inputs(self):
        """Keys and buttons held across many frames."""
        with self.session() as s:
            s.start()
            with s.held(["2"]):
                s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                            "the temperature map")
                for i in range(6):
                    time.sleep(0.25)
                    expect_no_faults(im.grid_faults(s.shot(), im.TEMPERATURE_20),
                                     "the temperature map while 2 is held")
            s.hold_keys(["1"])
            s.wait_shot(lambda img: img.getpixel((5, 5)) == im.MATERIALS["air"],
                        "the material view")

            # Sand poured from one place for a second and a half, then left to settle.
            s.select("sand")
            s.press_at(*im.centre(25, 3), 1.5)
            s.move(*im.OFF_GRID)
            grid = im.read_grid(s.wait_shot(lambda img: at_rest(im.read_grid(img), "sand"),
                                            "the poured sand to settle", timeout=30,
                                            label="poured"))
            pile = im.cells_of(grid, "sand")
            check(len(pile) > 25, "pouring for 1.5 s gave only %d sand cells" % len(pile))
            check(min(y for _, y in pile) > 20, "the pile reaches row %d" % min(y for _, y in pile))
            grid_only(grid, ["air", "sand"])

            # Held F while paused steps about twice a second, not every frame: the
            # lowest grain of a block falls one row per step.
            s.set_paused(True)
            s.stamp(5, 2)

            def lowest(grid):
                return max(y for x, y in im.cells_of(grid, "sand") if y < 20)
            start = lowest(s.grid())
            s.hold_keys(["f"], 1.6)
            s.settle(0.6)
            fallen = lowest(s.grid("held-f")) - start
            check(2 <= fallen <= 5, "holding F for 1.6 s moved the sand %d rows" % fallen)

            # Held Space keeps toggling the pause.
            seen = []
            with s.held(["space"]):
                end = time.monotonic() + 2.5
                while time.monotonic() < end:
                    state = im.paused_shown(s.shot())
                    if not seen or seen[-1] != state:
                        seen.append(state)
                    time.sleep(0.05)
            check(len(seen) >= 3, "holding Space for 2.5 s toggled the pause only %d times"
                  % (len(seen) - 1))

            # Both buttons held: the erase of the right button wins over the left.
            # The right one goes down first and up last, so that no frame sees the
            # left one alone.
            s.settle(0.7)
            if not im.paused_shown(s.shot()):
                s.set_paused(True)
            before = s.grid()
            s.move(*im.centre(25, 46))
            with s.held(buttons=[3, 1]):
                time.sleep(0.5)
            s.move(*im.OFF_GRID)
            after = s.grid("both-buttons")
            for x, y in im.footprint(25, 46):
                check(after[x][y] == "air",
                      "both buttons left %s at (%d, %d)" % (after[x][y], x, y))
            check(any(before[x][y] == "sand" for x, y in im.footprint(25, 46)),
                  "the square held no sand to erase")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    def test_quick_presses(self):
        """Presses held for 30 ms, less than a frame, each act once: clicks with
        a brush of size 1 paint each its own grain, also two clicks that fall
        into one frame; taps of F step once while paused, of Space toggle the
        pause, of 1 and 2 switch the view. Space held under the X server's key
        repeat toggles at its held rate and no more after it is let go. A tap
        of Escape ends the program."""
        with self.session() as s:
            s.start()
            s.select("sand")
            s.wheel(-10)  # brush 5 down to its smallest, 1
            s.set_paused(True)
            # Apart by 9 columns and 8 rows, so that no grain meets another in
            # the four steps of F below.
            cells = [(x, y) for y in (12, 20, 28, 36) for x in (4, 13, 22, 31, 40)]
            for cell in cells:
                s.quick_click(*im.centre(*cell))
            s.move(*im.OFF_GRID)
            grid = s.grid("clicked")
            grid_only(grid, ["air", "sand"])
            sand = im.cells_of(grid, "sand")
            check(sand == set(cells), "20 clicks of 30 ms: %d cells unpainted %s, %d painted "
                  "elsewhere %s" % (len(set(cells) - sand), sorted(set(cells) - sand),
                                    len(sand - set(cells)), sorted(sand - set(cells))[:5]))
            # Two clicks of 10 ms sent together, about 25 ms from the first
            # press to the last release, so that most often both fall into
            # one frame: each paints its own cell.
            pair = [(8, 44), (26, 44)]
            s.quick_clicks([im.centre(*cell) for cell in pair], seconds=0.01)
            s.move(*im.OFF_GRID)
            sand = im.cells_of(s.grid("clicked-pair"), "sand")
            check(sand == set(cells + pair), "two clicks of 10 ms sent together: %s painted, "
                  "%s expected" % (sorted(sand - set(cells)), pair))
            cells += pair

            # A step moves every grain one row down, so the sum of the grains'
            # rows counts the steps.
            rows = sum(y for _, y in cells)

            def steps_shown(image, steps):
                grains = im.cells_of(im.read_grid(image), "sand")
                return len(grains) == len(cells) and sum(y for _, y in grains) == rows + len(cells) * steps

            def view_shown(image, taps):
                colour = im.TEMPERATURE_20 if taps % 2 else im.MATERIALS["air"]
                return image.getpixel((5, 5)) == colour

            # keys tapped in turn, taps, what the picture shows after n taps
            taps = ((["f"], 4, steps_shown, "%d steps of F"),
                    (["space"], 20, lambda image, n: im.paused_shown(image) == (n % 2 == 0),
                     "the pause toggled %d times"),
                    (["2", "1"], 10, view_shown, "the view switched %d times"))
            for keys, count, shown, what in taps:
                for n in range(1, count + 1):
                    s.quick_tap(keys[(n - 1) % len(keys)])
                    s.wait_shot(lambda image: shown(image, n), what % n, timeout=3,
                                label="%s-%d" % (keys[0], n))
                # Space and F block for 500 ms after they act: a press that
                # acted twice would show by now.
                s.settle(0.7)
                check(shown(s.shot(), count), "after %d taps of %s: not %s"
                      % (count, "/".join(keys), what % count))

            # Under key repeat the server sends presses of a held key 25 times
            # a second; the program toggles the pause once a frame while Space
            # is held, and once the 500 ms block after its last toggle ends, a
            # repeated press queued in it must not toggle once more. It is let
            # go 0.2 s after a toggle shows, inside the block of the next one.
            s.server.run("xset", "r", "on")
            check(b"auto repeat:  on" in s.server.run("xset", "q"), "the key repeat is not on")
            state = im.paused_shown(s.shot())
            changes = []

            def watch(until):
                nonlocal state
                while not until():
                    shown = im.paused_shown(s.shot())
                    if shown != state:
                        state = shown
                        changes.append(time.monotonic())
                    time.sleep(0.02)
            with s.held(["space"]):
                pressed = time.monotonic()
                watch(lambda: len(changes) == 3 or time.monotonic() > pressed + 5)
                time.sleep(0.2)
            released = time.monotonic()
            watch(lambda: time.monotonic() > released + 1.5)
            held_gaps = [b - a for a, b in zip(changes, changes[1:3])]
            check(len(changes) == 4 and min(held_gaps) > 0.4,
                  "Space held for %.1f s under key repeat toggled the pause at %s s after the "
                  "press: three while held, at least 0.5 s apart, and one after it was let go "
                  "expected" % (released - pressed,
                                ", ".join("%.2f" % (t - pressed) for t in changes)))
            s.quick_tap("Escape")
            s.expect_clean_exit("a tap of Escape")

    def test_every_key_together(self):
        """Every control key, the letters and digits and both buttons held at once;
        then Escape on top ends the program at once."""
        with self.session() as s:
            s.start()
            s.select("heat")
            s.move(*im.centre(25, 25))
            with s.held(EVERY_KEY, [1, 3]):
                # 1 and 2 together give the temperature map; heat and erase
                # together leave the square at 20 degrees, erased last.
                image = s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                                    "the temperature map", timeout=10, label="all-keys")
                expect_no_faults(im.grid_faults(image, im.TEMPERATURE_20,
                                                ignore=im.outline_pixels(25, 25, 5)),
                                 "with every key held the map should be 20 degrees everywhere")
                with s.held(["Escape"]):
                    started = time.monotonic()
                    rc = s.wait_exit(10)
                    check(rc == 0, "Escape with every key held: exit status %d" % rc)
                    print("ended %.2f s after Escape" % (time.monotonic() - started))
            s.expect_clean_exit("Escape with every key held")

    @not_under_wine("Wine reads the keyboard's layout once, when it starts")
    def test_keyboard_layouts(self):
        """Under each layout of LAYOUTS, set by setxkbmap while the program
        runs, keys sent by their keycodes, held and tapped for 30 ms: 1 and 2
        of the top row and of the numpad, NumLock off and on, show their
        views; Space pauses and resumes; F steps once a press, and the key
        that is not F there does nothing."""
        with self.session() as s:
            s.start()
            s.select("sand")
            s.wheel(-10)  # brush 5 down to its smallest, 1
            s.set_paused(True)

            def sand(image):
                return im.cells_of(im.read_grid(image), "sand")

            def fresh_rows(image):
                # A step moves each grain one row down, maybe a column aside.
                # The grains of the layouts before lie on the bottom rows.
                return sorted(y for _, y in sand(image) if y < 40)
            for index, (name, layout, f_key) in enumerate(LAYOUTS):
                s.server.run("setxkbmap", *layout)
                expect_views_by_digits(s, name)
                for held, paused in ((True, False), (False, True)):
                    press_keycode(s, "space", held)
                    s.wait_shot(lambda image: im.paused_shown(image) == paused,
                                "%s: %s after %s space bar" % (name, "paused" if paused else "running",
                                                              "holding the" if held else "a tap of the"),
                                timeout=3)
                    if not paused:
                        # Running, the grains of the layout before come to
                        # rest at the bottom.
                        s.wait_shot(lambda image: at_rest(im.read_grid(image), "sand"),
                                    "%s: the grains at rest" % name, timeout=8)
                before = sand(s.shot())
                # Six columns apart, so that neither takes the other's way in
                # two steps that may each move it a column aside.
                fresh = {(7 * index, 10), (7 * index + 6, 10)}
                for cell in fresh:
                    s.quick_click(*im.centre(*cell))
                s.move(*im.OFF_GRID)
                s.wait_shot(lambda image: sand(image) == before | fresh,
                            "%s: grains at %s" % (name, sorted(fresh)), timeout=3)
                for steps, held in ((1, True), (2, False)):
                    press_keycode(s, f_key, held)
                    s.wait_shot(lambda image: fresh_rows(image) == [10 + steps] * 2,
                                "%s: step %d, by %s %s" % (name, steps, "holding" if held else "a tap of",
                                                          f_key), timeout=3, label="%s-f" % name)
                stepped = sand(s.shot())
                other = "Y" if f_key == "F" else "F"
                press_keycode(s, other, False)
                s.settle(0.7)
                check(sand(s.shot()) == stepped, "%s: the key where a US keyboard has %s stepped"
                      % (name, other))
                print("%s: 1, 2, numpad 1 and 2 (NumLock off and on), Space and F (keycode %d) "
                      "acted, held and tapped; keycode %d did not step"
                      % (name, KEYCODES[f_key], KEYCODES[other]))
            s.quick_tap("Escape")
            s.expect_clean_exit("a tap of Escape")

    @only_under_wine("natively the numpad is part of keyboard_layouts")
    def test_numpad(self):
        """1 and 2 of the top row and of the numpad, NumLock off and on,
        held and tapped, show their views."""
        with self.session() as s:
            s.start()
            expect_views_by_digits(s, "the numpad")
            s.quick_tap("Escape")
            s.expect_clean_exit("a tap of Escape")

    @sanitizer_build_only
    def test_leak_check(self):
        """A scripted session of the sanitizer build under LeakSanitizer, ended by
        Escape and by the close button: no leak that the project owns."""
        with self.session(env={"ASAN_OPTIONS": "detect_leaks=0"}) as s:
            # The GL driver is loaded at run time and unloaded at exit, before the
            # leak report, which then cannot say whose memory it was. Loading the
            # same libraries from the start keeps them mapped, so what they hold
            # stays theirs and is named in the report.
            s.start()
            preload, ldd = runtime_libraries(s)
            s.hold_keys(["Escape"])
            s.wait_exit(20)
            asan = next((line.split("=>")[1].split()[0] for line in ldd.splitlines()
                         if "libasan" in line and "=>" in line), None)
            with open(s.path("tessolin"), "rb") as f:
                check(b"__asan_init" in f.read(),
                      "the sanitizer build's program has no AddressSanitizer")
            env = {"ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:exitcode=23",
                   "LSAN_OPTIONS": "suppressions=%s:print_suppressions=1"
                                   % self.options.suppressions,
                   # A shared sanitizer runtime must come first.
                   "LD_PRELOAD": " ".join(([asan] if asan else []) + preload)}
            for ending in ("Escape", "the close button"):
                s.start(env=env)
                scripted_session(s)
                if ending == "Escape":
                    s.hold_keys(["Escape"])
                else:
                    s.close_button()
                rc = s.wait_exit(60)
                report = s.stderr()
                check("ERROR: LeakSanitizer" not in report
                      and "ERROR: AddressSanitizer" not in report and rc == 0,
                      "ended by %s: status %d, report:\n%s" % (ending, rc, report[-6000:]))
                print("ended by %s: status 0, no leak reported (%d bytes of report)"
                      % (ending, len(report)))


class BadIcon(Scenario):
    """An icon that cannot be loaded or has another size: the column without
    it, or with the picture it has, and the last item still selectable."""

    prefix = "bad_icon."

    def check_case(self, case):
        icon, spoil, replacement = BAD_ICONS[case]
        with self.session() as s:
            pictures = im.standard_pictures(s.run_dir)
            names = list(im.PALETTE_ORDER)
            spoil(s.path(im.ICON_FILES[icon]))
            index = names.index(icon)
            if replacement is None:
                del names[index], pictures[index]
                message = "Failed to load image: %s\n" % im.ICON_FILES[icon]
            else:
                pictures[index] = replacement
                message = ""
            s.start()
            image = s.shot("column")
            expect_no_faults(im.palette_faults(image, pictures),
                             "%s %s: the column of %d items" % (case, icon, len(pictures)))
            expect_no_faults(im.grid_faults(image, im.MATERIALS["air"]),
                             "%s %s: the grid" % (case, icon))
            last = names[-1]
            s.select(last, items=names, button=3)
            s.click(*im.item_centre(len(names), count=len(names)))  # below the column
            s.settle(0.3)
            expect_no_faults(im.palette_faults(s.shot("last-selected"), pictures, selected=last,
                                               names=names),
                             "%s %s: selecting the last item, %s" % (case, icon, last))
            s.hold_keys(["Escape"])
            rc = s.wait_exit()
            check(rc == 0, "%s %s: exit status %d" % (case, icon, rc))
            check(s.stderr() == message, "%s %s: stderr %r, expected %r"
                  % (case, icon, s.stderr(), message))
            check(s.stdout() == "", "%s %s: stdout not empty" % (case, icon))


for _case in BAD_ICONS:
    setattr(BadIcon, "test_" + _case, lambda self, case=_case: self.check_case(case))


CONSOLE_CLEAR = b"\x1b[H\x1b[2J"


def start_alone(command, cwd, env, display=None, timeout=30.0):
    """Starts the program as the only client of a new X server and ends it by
    Escape once it has drawn its first frame; returns how it ended: 0, an exit
    status, or minus the number of the signal that ended it.

    Standard output is a terminal, so every frame begins with the console's
    clear: the first one shows that the window is up without another client
    on the server, which would keep the server from resetting. With
    `display` None the command is xvfb-run, whose program's display and
    authority file are read from its environment."""
    master, slave = pty.openpty()
    process = h.start_process(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=slave, stderr=slave)
    os.close(slave)
    output = b""
    try:
        deadline = time.monotonic() + timeout
        while CONSOLE_CLEAR not in output and process.poll() is None:
            check(time.monotonic() < deadline, "no first frame within %.0f s: %r"
                  % (timeout, output[-300:]))
            if select.select([master], [], [], 0.1)[0]:
                try:
                    output += os.read(master, 4096)
                except OSError:  # the terminal's last writer has gone
                    process.wait(timeout)
        if process.poll() is None:
            x_env = dict(env, DISPLAY=display) if display else program_display(process)
            subprocess.run(["xdotool", "keydown", "Escape"], env=x_env, timeout=10,
                           capture_output=True)
        rc = process.wait(timeout)
    finally:
        h.stop(process)
        os.close(master)
    # A shell such as xvfb-run reports a signal as 128 + its number.
    return -(rc - 128) if display is None and rc > 128 else rc


def program_display(xvfb_run):
    """The X environment that xvfb-run gave the program it started."""
    with open("/proc/%d/task/%d/children" % (xvfb_run.pid, xvfb_run.pid)) as f:
        children = [int(pid) for pid in f.read().split()]
    for pid in children:
        with open("/proc/%d/environ" % pid, "rb") as f:
            env = dict(entry.decode().split("=", 1) for entry in f.read().split(b"\0")
                       if b"=" in entry)
        if "XAUTHORITY" in env and "DISPLAY" in env:
            return dict(os.environ, DISPLAY=env["DISPLAY"], XAUTHORITY=env["XAUTHORITY"])
    raise h.CheckFailed("xvfb-run has no child with a display: %s" % children)


class Desktop(Scenario):
    """Tessolin among other programs, on a bare X server and under a window
    manager (label desktop)."""

    prefix = "desktop."

    def held_elsewhere(self, window_manager=None, desktop=h.XServer):
        """With another program's window focused over the grid (under Wine,
        Notepad beside the window), the keys and buttons held in it leave
        Tessolin running, unpaused, in its view and with its world unchanged;
        once Tessolin has the focus again (a click on it where something
        focuses windows on a click), its own keys work."""
        with self.session(window_manager=window_manager, desktop=desktop) as s:
            s.start()
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(s.run_dir))
            # A block of rock, cells 16-20 of rows 28-32, for a right button to
            # erase, with air to its right for a left button to paint sand into.
            s.select("rock")
            s.stamp(18, 30)
            s.select("sand")
            before = s.grid("before")
            check(im.cells_of(before, "rock") == im.footprint(18, 30), "the rock block is missing")
            left, top = s.origin()
            if self.options.wine_run:
                # Wine's Notepad, in the same Wine session, beside the window:
                # with no window manager, the window mapped last lies on top,
                # and a click on Tessolin under it would land in Notepad.
                other = h.Notepad(s, (0, 0, 400, 300))
            else:
                # Over cells 13-29 of rows 23-37: the rock and the brush's square.
                other = h.OtherWindow(s, (left + 13 * im.PITCH, top + 23 * im.PITCH, 187, 165))
            with other:
                other.focus()
                x, y, width, height = other.outer_box()
                covered = {(cx, cy) for cx in range(im.COLUMNS) for cy in range(im.ROWS)
                           if x <= left + cx * im.PITCH + im.CELL // 2 < x + width
                           and y <= top + cy * im.PITCH + im.CELL // 2 < y + height}
                if self.options.wine_run:
                    frame_left, frame_top, frame_width, frame_height = s.server.geometry(s.frame)
                    check(x + width <= frame_left or y + height <= frame_top
                          or frame_left + frame_width <= x or frame_top + frame_height <= y,
                          "Notepad at %s covers Tessolin's window" % ((x, y, width, height),))
                else:
                    check(im.footprint(21, 30) <= covered,
                          "the other window does not cover the brush")

                def uncovered(grid):
                    return [[None if (cx, cy) in covered else grid[cx][cy]
                             for cy in range(im.ROWS)] for cx in range(im.COLUMNS)]
                faults = []

                def look(after):
                    image = s.shot("after-" + after)
                    if im.paused_shown(image):
                        faults.append("paused after %s" % after)
                    if image.getpixel((5, 5)) != im.MATERIALS["air"]:
                        faults.append("not in the material view after %s" % after)
                    if uncovered(im.read_grid(image)) != uncovered(before):
                        faults.append("the grid beside the other window changed after %s"
                                      % after)

                # Held for about nine frames each; Space for five, so that its
                # half-second block would let it act only once.
                for key, seconds in (("2", 0.6), ("1", 0.6), ("space", 0.35), ("f", 0.6)):
                    s.hold_keys([key], seconds)
                    look(key)
                # Inside the other window, over cell (21, 30): the brush's square
                # holds rock and air; Notepad lies beside the grid.
                if covered:
                    s.move(*im.centre(21, 30))
                else:
                    s.move_screen(*other.centre())
                for button in (1, 3):
                    with s.held(buttons=[button]):
                        time.sleep(0.6)
                    look("button %d" % button)
                if covered:
                    s.move(*im.OFF_GRID)
                    screen_width, screen_height = (int(v) for v in s.screen.split("x")[:2])
                    other.move(screen_width - width - 20, screen_height - height - 40)
                    if s.grid("other-window-moved-away") != before:
                        faults.append("the world changed under the other window")
                s.hold_keys(["Escape"], 0.6)
                if s.process.poll() is not None:
                    faults.append("Escape held in the other window ended Tessolin with status %d"
                                  % s.process.returncode)
                else:
                    look("Escape")
                check(h.focused_window(s.server) == other.window, "the other window lost the focus")
                expect_no_faults(faults, "input held in another program's window")

                # The other window is still there; Tessolin gets the focus back.
                if not h.window_manager(s) and not self.options.wine_run:
                    # A bare server has nothing that focuses a window on a
                    # click; Wine activates its windows itself.
                    h.give_focus(s, s.window)
                s.select("water")
                check(h.focused_window(s.server) in (s.window, s.frame),
                      "Tessolin does not have the focus after the click on it")
                s.hold_keys(["2"])
                s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                            "the temperature map by Tessolin's own 2", label="own-keys")
                s.set_paused(True)
                s.hold_keys(["Escape"])
                s.expect_clean_exit("Escape with the focus")

    @not_under_wine("xvfb-run starts X11 programs")
    def test_starts_every_time(self):
        """Twenty starts under xvfb-run -a, as the no-display message advises,
        and twenty on a bare Xvfb that resets when its last client leaves:
        each one draws its first frame and ends by Escape with status 0."""
        starts = 20
        with self.session(need_display=False) as s:
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            env.pop("XAUTHORITY", None)

            def under_xvfb_run(_):
                return start_alone(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24 -nolisten tcp",
                                    s.path("tessolin")], s.run_dir, env)

            def on_bare_xvfb(_):
                server = h.XServer(reset=True)
                try:
                    return start_alone([s.path("tessolin")], s.run_dir, server.env,
                                       display=server.display)
                finally:
                    server.stop()
            # A few at a time: each start has a server of its own (xvfb-run -a
            # takes the next free display when another one takes its first).
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                results = {"xvfb-run -a": list(pool.map(under_xvfb_run, range(starts))),
                           "a bare Xvfb without -noreset":
                           list(pool.map(on_bare_xvfb, range(starts)))}
            print()
            for where, codes in results.items():
                print("%s: %d of %d starts ended with status 0, %d by a signal (%s)"
                      % (where, codes.count(0), starts, sum(1 for c in codes if c < 0),
                         ", ".join(str(c) for c in codes if c != 0) or "none other"))
            for where, codes in results.items():
                check(codes == [0] * starts, "%s: ended with %s" % (where, codes))

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_openbox(self):
        """Under openbox: the window is framed; after the window manager's
        resize, palette clicks and painting land under the pointer; the
        window manager's close ends it with status 0."""
        with self.session(window_manager=h.Openbox()) as s:
            s.start()
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(s.run_dir))
            extents = h.frame_extents(s.server, s.window)
            check(extents is not None and extents[2] > 0,
                  "the window has no frame with a title bar: _NET_FRAME_EXTENTS %s" % (extents,))
            parent = s.server.run("xwininfo", "-tree", "-id", s.window).decode()
            check("Parent window id: " in parent and "(the root window)" not in
                  parent.split("Parent window id: ", 1)[1].splitlines()[0],
                  "the window is not in a frame:\n%s" % parent)

            s.server.run("wmctrl", "-r", "Tessolin", "-e", "0,-1,-1,900,700")
            s.wait_shot(lambda img: (img.width, img.height) == (900, 700),
                        "the window at 900x700", label="resized", raw=True)
            for name in ("water", "sand"):
                s.select(name)
                expect_no_faults(im.palette_faults(s.shot(), im.scaled(im.standard_pictures(s.run_dir)),
                                                   selected=name),
                                 "at 900x700: the ring around %s only" % name)
            s.set_paused(True)
            s.stamp(30, 40)
            sand = im.cells_of(s.grid("painted"), "sand")
            check(sand == im.footprint(30, 40), "at 900x700 the brush should paint sand around "
                  "(30, 40), painted %s" % sorted(sand)[:8])

            s.server.run("wmctrl", "-c", "Tessolin")
            s.expect_clean_exit("the window manager's close")
    def test_focus(self):
        """Input held in another program's window, on a bare X server; under
        Wine, in Wine's Notepad."""
        self.held_elsewhere()

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_focus_openbox(self):
        """The same under openbox."""
        self.held_elsewhere(h.Openbox())

    def test_scale(self):
        """The desktop's scale at start: the window opens at 650 x 550 times
        it, whole pixels, a scale below 1 counting as 1, within the screen;
        on X11 the scale is Xft.dpi / 96, set with xrdb; under Wine, it is
        the LogPixels setting / 96."""
        if self.options.wine_run:
            # (LogPixels, the client area that the window opens with)
            cases = [(144, (975, 825))]
        else:
            # (the Xft.dpi line, the window's size); the last one is wider
            # than the screen, and gets the screen's width.
            cases = [("Xft.dpi: 192", (1300, 1100)), ("Xft.dpi:\t120", (813, 688)),
                     ("Xft.dpi: 48", (650, 550)), ("Xft.dpi: 288", (1600, 1354))]
        # Tall enough that SFML 2.5, which centres a new window vertically
        # by the screen's width, puts the 1300 x 1100 window wholly on it.
        with self.session(screen="1600x1400x24") as s:
            for setting, size in cases:
                if self.options.wine_run:
                    s.host.set_registry_dword(s.server, r"HKCU\Control Panel\Desktop", "LogPixels",
                                              setting)
                    what = "LogPixels %d" % setting
                else:
                    set_resources(s, setting)
                    what = setting.replace("\t", " ")
                # start() waits for the first frame: air at (5, 5), which
                # the grid's first cell keeps at every scale.
                s.start()
                image = s.shot("%dx%d" % size)
                geometry = s.server.geometry(s.window)
                print("%s: the window is %dx%d at (%d, %d)" % ((what,) + geometry[2:] + geometry[:2]))
                check(geometry[2:] == size,
                      "%s: the window opened at %dx%d, not %dx%d" % ((what,) + geometry[2:] + size))
                check(image.getpixel((5, 5)) == im.MATERIALS["air"],
                      "%s: the first frame shows no air at (5, 5)" % what)
                s.hold_keys(["Escape"])
                s.expect_clean_exit("Escape at %s" % what)

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_scale_openbox(self):
        """Under openbox with a panel of 200 pixels along the bottom of the
        screen, Xft.dpi 192 opens the window at the largest size of its
        shape that fits in the work area with its frame, and there whole."""
        with self.session(window_manager=h.Openbox()) as s:
            screen_width, screen_height = (int(v) for v in s.screen.split("x")[:2])
            with h.OtherWindow(s, (0, screen_height - 200, screen_width, 200)) as panel:
                s.server.run("xprop", "-id", panel.window, "-f", "_NET_WM_STRUT", "32c", "-set",
                             "_NET_WM_STRUT", "0, 0, 0, 200")

                def work_area():
                    out = s.server.run("xprop", "-root", "-notype", "_NET_WORKAREA").decode()
                    return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4]) \
                        if "=" in out else None
                area = h.wait_until(lambda: work_area() == (0, 0, screen_width, screen_height - 200)
                                    and work_area(), 10, "openbox's work area above the panel")
                set_resources(s, "Xft.dpi: 192")
                s.start()
                left, right, top, bottom = h.frame_extents(s.server, s.window)
                height = area[3] - top - bottom
                size = (round(650 * height / 550), height)
                x, y, width, window_height = s.server.geometry(s.window)
                print("work area %s, frame %s: the window is %dx%d at (%d, %d)"
                      % (area, (left, right, top, bottom), width, window_height, x, y))
                check((width, window_height) == size,
                      "the window opened at %dx%d, not %dx%d, the largest that fits in the work "
                      "area %s with the frame %s" % ((width, window_height) + size
                                                     + (area, (left, right, top, bottom))))
                inside = (x - left >= area[0] and y - top >= area[1]
                          and x + width + right <= area[0] + area[2]
                          and y + window_height + bottom <= area[1] + area[3])
                check(inside, "the framed window at (%d, %d) does not lie within the work "
                      "area %s" % (x - left, y - top, area))
                s.shot("in-work-area")
                s.hold_keys(["Escape"])
                s.expect_clean_exit("Escape")

    # The monitors side by side, where the pointer is at the start, and the
    # monitor (its index) that the window should open on.
    MONITOR_CASES = [
        (("1920x1080", "1920x1080"), (100, 100), 0),
        (("1920x1080", "1920x1080"), (2500, 500), 1),
        (("2560x1440", "1920x1080"), (100, 1300), 0),
        (("2560x1440", "1920x1080"), (3000, 100), 1),
        (("1920x1080", "2560x1440"), (100, 100), 0),
        (("1920x1080", "2560x1440"), (4000, 1300), 1),
    ]

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_two_monitors(self):
        """Two monitors joined by Xinerama, under openbox: the window opens
        centred in the work area of the monitor under the pointer, wholly
        on it; F11 fills that monitor and F11 again gives the window back
        where it was; on the right-hand monitor, maximised, F11 and back
        leave it maximised there."""
        for monitors, pointer, index in self.MONITOR_CASES:
            what = "%s, the pointer at %s" % (" beside ".join(monitors), pointer)
            desktop = lambda screen, monitors=monitors: h.Monitors(monitors)  # noqa: E731
            with self.session(window_manager=h.Openbox(), desktop=desktop) as s:
                mx, my, mw, mh = s.server.monitors[index]
                s.start(pointer=pointer)
                left, right, top, bottom = h.wait_until(lambda: h.frame_extents(s.server, s.window),
                                                        10, "the window's frame")
                expected = (mx + (mw - left - right - 650) // 2 + left,
                            my + (mh - top - bottom - 550) // 2 + top, 650, 550)
                box = s.server.geometry(s.window)
                print("%s: the window is at %s, its frame %s" % (what, box, (left, right, top, bottom)))
                check(box == expected, "%s: the window opened at %s, not %s, centred on monitor %d %s"
                      % (what, box, expected, index, s.server.monitors[index]))
                s.shot("first-frame")
                switch_full_screen(s, s.server.monitors[index])
                expect_grid(s, {}, "%s: full screen on monitor %d" % (what, index), label="full-screen")
                switch_full_screen(s, box)
                if index == 1:
                    # Maximised, openbox draws no border beside the window.
                    maximised = maximise(s, s.server.monitors[index])
                    switch_full_screen(s, s.server.monitors[index])
                    back = switch_full_screen(s, maximised)
                    print("%s: maximised at %s, back from full screen at %s, maximised: %s"
                          % (what, maximised, back, maximised_state(s)))
                    check(maximised_state(s), "%s: back from full screen, no longer maximised" % what)
                end_by_escape(s)

    @not_under_wine("Weston's Xwayland runs X11 programs")
    def test_two_monitors_wayland(self):
        """Weston with two outputs of 1600 x 1200 side by side, the pointer
        on the first: the window opens centred on that output (weston
        frames it below and right of the corner it asks for), not across
        the join."""
        outputs = lambda screen: h.Weston(screen, outputs=2)  # noqa: E731
        with self.session(desktop=outputs) as s:
            monitors = s.server.run("xrandr", "--listmonitors").decode()
            check(monitors.startswith("Monitors: 2"), "Xwayland lists %r" % monitors)
            # Pictures come from the first output only: the window is found
            # and measured, not looked at.
            s.start(wait_window=False)
            s.window = s.find_window()
            left, top, width, height = s.server.geometry(s.window)
            centred = ((1600 - width) // 2, (1200 - height) // 2)
            print("the window is at %s, centred would be %s" % ((left, top, width, height), centred))
            check((width, height) == (650, 550) and 0 <= left - centred[0] <= FRAME_SLACK
                  and 0 <= top - centred[1] <= FRAME_SLACK and left + width <= 1600,
                  "the window at %s is not centred on the first output, at %s or up to %d pixels "
                  "right and down in a frame" % ((left, top, width, height), centred, FRAME_SLACK))
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_start_held_back(self):
        """A window manager that does not show the window: openbox stopped
        (SIGSTOP) for the whole start makes the program say so on standard
        error and exit 1 within half a minute; one that misses the first
        request and answers the next shows the window, which then draws and
        closes by the close button."""
        with self.session(window_manager=h.Openbox()) as s:
            os.kill(s.window_manager.process.pid, signal.SIGSTOP)
            try:
                started = time.monotonic()
                s.start(wait_window=False)
                rc = s.wait_exit(30)
                took = time.monotonic() - started
            finally:
                os.kill(s.window_manager.process.pid, signal.SIGCONT)
            print("openbox stopped: status %d after %.1f s, stderr %r" % (rc, took, s.stderr()))
            check(rc == 1, "openbox stopped: exit status %d, not 1" % rc)
            check(s.stderr().startswith("Tessolin: the window was not shown") and
                  s.stderr().endswith("\n") and s.stderr().count("\n") == 1,
                  "openbox stopped: stderr %r" % s.stderr())
        late = h.MissesFirstMap()
        with self.session(window_manager=late) as s:
            s.start()
            check(list(late.requests.values()) == [2],
                  "the window asked to be shown %s times, not twice" % list(late.requests.values()))
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(s.run_dir))
            s.close_button()
            s.expect_clean_exit("the close button")

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_starts_with_openbox(self):
        """100 starts, each on a new X server with openbox started at the
        same moment as the program: every start either shows the window,
        which a close request then ends with status 0, or ends with status
        1 and the message that the window was not shown; none hangs."""
        starts = 100
        with self.session(need_display=False) as s:
            def one(_):
                server = h.XServer()
                manager = h.Openbox()
                try:
                    manager.process = h.start_process(
                        ["openbox", "--sm-disable", "--config-file", manager.CONFIG], env=server.env,
                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
                    err = tempfile_for(s)
                    program = h.start_process([s.path("tessolin")], cwd=s.run_dir, env=server.env,
                                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                              stderr=err)
                    try:
                        deadline = time.monotonic() + 30
                        found = []
                        while program.poll() is None and time.monotonic() < deadline:
                            found = server.run("xdotool", "search", "--onlyvisible", "--name",
                                               "^Tessolin$", check_rc=False).split()
                            if found:
                                time.sleep(0.3)
                                server.send_close_request(int(found[0]))
                                break
                            time.sleep(0.1)
                        try:
                            rc = program.wait(max(1.0, deadline - time.monotonic()))
                        except subprocess.TimeoutExpired:
                            return ("hang",)
                        err.seek(0)
                        return ("shown" if found else "not shown", rc, err.read().decode())
                    finally:
                        h.stop(program)
                        err.close()
                finally:
                    manager.stop()
                    server.stop()
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                results = list(pool.map(one, range(starts)))
            shown = [r for r in results if r[0] == "shown"]
            refused = [r for r in results if r[0] == "not shown"]
            print("\n%d starts: %d shown, %d not shown, %d hung" % (
                starts, len(shown), len(refused), sum(1 for r in results if r[0] == "hang")))
            faults = ["start %d: %s" % (i, r) for i, r in enumerate(results)
                      if not (r[0] == "shown" and r[1:] == (0, "")
                              or r[0] == "not shown" and r[1] == 1
                              and r[2].startswith("Tessolin: the window was not shown"))]
            expect_no_faults(faults, "starts with openbox started at the same moment")

    def test_minimised(self):
        """Minimised under openbox (under Wine, by the minimise button of
        Wine's caption), each frame still steps the world, at most once per
        frame of 1/15 s, and the window draws again once it is restored:
        sand falls no faster while minimised, and sand left minimised for
        long enough has come to rest on the bottom rows."""
        with self.session(window_manager=None if self.options.wine_run else h.Openbox()) as s:
            s.start()
            s.select("sand")

            def lowest_sand(grid):
                return max((y for _, y in im.cells_of(grid, "sand")), default=None)

            def minimised_for(seconds):
                """Unpauses, minimises the window for a while and restores
                it; returns the grids before and after and the seconds
                between the two pictures."""
                s.set_paused(False)
                before_time = time.monotonic()
                before = s.grid("before-minimised")
                s.minimise()
                time.sleep(seconds)
                s.restore()
                after = s.grid("restored")
                return before, after, time.monotonic() - before_time

            # A block of sand at the top, rows 0-4, falls one row per step.
            s.set_paused(True)
            s.stamp(25, 2)
            before, after, seconds = minimised_for(1.0)
            fallen = lowest_sand(after) - lowest_sand(before)
            print("minimised for 1 s: the sand fell %d rows in %.2f s" % (fallen, seconds))
            check(fallen <= 15 * seconds + 3,
                  "the sand fell %d rows in %.2f s: more than one step per frame of 1/15 s"
                  % (fallen, seconds))

            # Another block at the top, left minimised for 5 s, well over
            # the 3 s that it takes to fall to the bottom at 15 steps per
            # second: the first picture after the restore shows both blocks
            # at rest there.
            s.set_paused(True)
            s.stamp(10, 2)
            painted = len(im.cells_of(s.grid("second-block"), "sand"))
            before, after, seconds = minimised_for(5.0)
            sand = im.cells_of(after, "sand")
            print("minimised for 5 s: the sand's top row is %d" % min(y for _, y in sand))
            check(len(sand) == painted, "the sand cells changed from %d to %d"
                  % (painted, len(sand)))
            check(at_rest(after, "sand") and min(y for _, y in sand) >= 40,
                  "after 5 s minimised the sand is not at rest on the bottom rows: its top row "
                  "is %d" % min(y for _, y in sand))
            # Drawing goes on: the temperature view by Tessolin's own 2.
            s.hold_keys(["2"])
            s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                        "the temperature map after the restore", label="drawn-again")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape after the restore")

    @not_under_wine("Weston's Xwayland runs X11 programs")
    def test_focus_wayland(self):
        """The same on Wayland: an X11 program and the other window on
        Weston's Xwayland."""
        self.held_elsewhere(desktop=h.Weston)


# --- the picture at other sizes, and full screen --------------------------------------

AIR = im.MATERIALS["air"]
ICON_ITEMS = list(im.ICON_FILES)  # the palette's tools, shown by their icons


class FrameCounter(h.Native):
    """The program as built for this machine, with a terminal for its
    standard output: there it clears the console at the start of every
    frame, so counting the clears counts its frames. Everything else that it
    writes goes to the session's stdout file, as without the terminal."""

    def __init__(self):
        self.frames = 0
        self.reader = None

    def launch(self, argv, **options):
        copy = os.dup(options.pop("stdout").fileno())
        master, slave = pty.openpty()
        tty.setraw(slave)  # the bytes as written, no line endings added
        try:
            process = h.start_process(argv, stdout=slave, **options)
        finally:
            os.close(slave)
        self.frames = 0
        self.reader = threading.Thread(target=self._read, args=(master, copy), daemon=True)
        self.reader.start()
        return process

    def _read(self, master, copy):
        pending = b""
        try:
            while True:
                try:
                    part = os.read(master, 65536)
                except OSError:  # EIO: the terminal's last writer has gone
                    break
                if not part:
                    break
                pending += part
                self.frames += pending.count(CONSOLE_CLEAR)
                pending = pending.replace(CONSOLE_CLEAR, b"")
                # A clear may be split between two reads: its start waits.
                keep = next((k for k in range(len(CONSOLE_CLEAR) - 1, 0, -1)
                             if pending.endswith(CONSOLE_CLEAR[:k])), 0)
                os.write(copy, pending[:len(pending) - keep])
                pending = pending[len(pending) - keep:]
            os.write(copy, pending)
        finally:
            os.close(master)
            os.close(copy)

    def frame_rate(self, seconds):
        before = self.frames
        time.sleep(seconds)
        return (self.frames - before) / seconds

    def finish(self):
        """Waits until all that the ended program wrote has been read."""
        self.reader.join(10)


def screen_size(s):
    return tuple(int(v) for v in s.screen.split("x")[:2])


def park_pointer(s):
    """The pointer in the screen's bottom-right corner: outside a window, or
    in a full-screen window's right margin; no outline and no readout."""
    width, height = screen_size(s)
    s.move_screen(width - 1, height - 1)


def expect_grid(s, cells, what, label=None):
    """Waits for the grid of air and the painted cells (cell: colour) drawn
    at the window's scale, pixel by pixel, with black margins; fails with
    the pixels that are wrong."""
    def right(image):
        return not im.scaled_grid_faults(image, AIR, cells, limit=1)
    try:
        return s.wait_shot(right, what, timeout=8, label=label, raw=True)
    except h.CheckFailed:
        expect_no_faults(im.scaled_grid_faults(s.last_image, AIR, cells), what)
        raise


def paint_at(s, cells, name, cell, quick=False):
    """Selects a material of the palette by a click (s.select waits for the
    ring) and paints it around a cell of the paused world, by a press held
    for a few frames or by a quick click; the painted cells are added to
    `cells`, and the whole grid must show them."""
    s.select(name)
    if quick:
        s.click(*im.centre(*cell))
    else:
        s.press_at(*im.centre(*cell), 0.3)
    park_pointer(s)
    cells.update({c: im.MATERIALS[name] for c in im.footprint(*cell)})
    size = "%dx%d" % s.server.geometry(s.window)[2:]
    return expect_grid(s, cells, "%s: %s %s at cell %s should lie under the pointer"
                       % (size, name, "clicked" if quick else "painted", cell))


def expect_readout_changes(s, air, material, cell, label):
    """Waits for the readout's first line, which showed "air" in the
    picture `air`, to show something else: the name of the material at the
    cell under the pointer."""
    before = im.box_picture(air, im.READOUT_FIRST_LINE)
    return s.wait_shot(lambda img: im.readout_shown(img)
                       and im.box_picture(img, im.READOUT_FIRST_LINE) != before,
                       "the readout's first line to name the %s at cell %s instead of \"air\""
                       % (material, cell), label=label)


def expect_readout_and_outline(s, square, size, material):
    """Over the corner cell of a painted square the readout names its
    material instead of air and the brush outline is drawn around that
    cell; over the air cell beside it the readout shows air again, as it
    did."""
    cx, cy = square
    corner, beside = (cx + 2, cy + 2), (cx + 3, cy + 2)
    s.move(*im.centre(*beside))
    air = s.wait_shot(im.readout_shown, "the readout over the air at cell %s" % (beside,))
    s.move(*im.centre(*corner))
    image = expect_readout_changes(s, air, material, corner, "readout")
    expect_no_faults(im.outline_faults(image, *corner, size),
                     "the brush outline around cell %s" % (corner,))
    s.move(*im.centre(*beside))
    s.wait_shot(lambda img: im.box_picture(img, im.READOUT_FIRST_LINE)
                == im.box_picture(air, im.READOUT_FIRST_LINE),
                "the readout's first line to show \"air\" at cell %s again, as before" % (beside,))
    park_pointer(s)


def icon_colours(picture):
    """For each icon item: its mean colour and how many colours it shows.
    A texture lost in a switch of the window draws a plain square instead."""
    left, top = im.column_place(*im.PICTURE, len(im.PALETTE_ORDER))
    found = []
    for name in ICON_ITEMS:
        item_top = top + im.item_index(name) * im.ITEM_PITCH
        colours = [c for _, _, c in im.pixels(picture, (left, item_top, left + im.ITEM,
                                                        item_top + im.ITEM))]
        mean = tuple(sum(c[i] for c in colours) / len(colours) for i in range(3))
        found.append((mean, len(set(colours))))
    return found


def rounded(colour):
    return tuple(round(v) for v in colour)


def expect_icons(picture, reference, what):
    """The icons look as in the reference picture's: about the same mean
    colour, and many colours, not a plain square."""
    faults = []
    for name, (mean, count), (want, _) in zip(ICON_ITEMS, icon_colours(picture), reference):
        if count < 8 or any(abs(a - b) > 20 for a, b in zip(mean, want)):
            faults.append("the %s icon: mean colour %s in %d colours, not about %s"
                          % (name, rounded(mean), count, rounded(want)))
    expect_no_faults(faults, what)


def window_icon(s):
    """The window's icon as the taskbar reads it: _NET_WM_ICON of the
    top-level window, as xprop prints it."""
    out = s.server.run("xprop", "-id", s.frame, "_NET_WM_ICON", check_rc=False)
    check(b"Icon (" in out, "the window has no icon: %r" % out[:200])
    return out


def tessolin_frames(s):
    out = s.server.run("xdotool", "search", "--onlyvisible", "--name", "^Tessolin$",
                       check_rc=False)
    return [int(w) for w in out.split()]


def take_focus(s):
    """Gives the program's window the keyboard focus: as give_focus does,
    and under Wine, which activates its windows itself, by a click below
    the palette, where a click does nothing."""
    if isinstance(s.host, h.Wine):
        s.click(*im.OFF_GRID)
        h.wait_until(lambda: h.focused_window(s.server) in (s.window, s.frame), 10.0,
                     "the focus on Tessolin's window")
    else:
        h.give_focus(s, s.window)


def follow_window(s, predicate, what, timeout=15.0):
    """Waits until there is one Tessolin window, placed where the desktop
    puts it, and predicate(its box) holds, and makes it the session's
    window: a switch to or from full screen may keep the window or make a
    new one, as the system does it. Returns its box."""
    seen = []

    def found():
        s.expect_running()
        frames = tessolin_frames(s)
        try:
            window = s.host.client_area(s.server, frames[0]) if len(frames) == 1 else None
            if window is None:
                return None
            # Placed first: a box read before the desktop moved the window
            # would be taken for where it is.
            placed = s.server.placed(window)
            seen[:] = [s.server.geometry(window)]
            if not placed:
                return None
        except h.CheckFailed:  # a window that was replaced has gone since the search
            return None
        return (frames[0], window) if predicate(seen[0]) else None
    try:
        s.frame, s.window = h.wait_until(found, timeout, what)
    except h.CheckFailed:
        raise h.CheckFailed("the window is at %s, not %s" % (seen[0] if seen else None, what))
    return seen[0]


def switch_full_screen(s, box=None, timeout=15.0):
    """F11 with the focus on the window. Waits until the window lies at
    `box` (x, y, width, height), or without a box until it has moved or
    changed its size (follow_window); then gives it the focus (on a bare
    server nothing else would) and returns its box."""
    take_focus(s)
    before = s.server.geometry(s.window)
    s.x("key", "F11")
    if box is not None:
        follow_window(s, lambda g: g == tuple(box), "at %s after F11" % (tuple(box),), timeout)
    else:
        follow_window(s, lambda g: g != before, "elsewhere than %s after F11" % (before,), timeout)
    take_focus(s)
    return s.server.geometry(s.window)


def maximise(s, area):
    """Maximises the window through the window manager and waits until the
    window with its frame fills `area` (x, y, width, height). Openbox may
    give the window its new size before its new place, so a box of the
    area's width alone can be one still on its way. Returns its box."""
    s.server.run("wmctrl", "-r", "Tessolin", "-b", "add,maximized_vert,maximized_horz")

    def fills(box):
        extents = h.frame_extents(s.server, s.window)
        if extents is None or not maximised_state(s):
            return False
        left, right, top, bottom = extents
        x, y, width, height = box
        return (x - left, y - top, width + left + right, height + top + bottom) == tuple(area)
    return wait_geometry(s, fills, "maximised, filling %s with its frame" % (tuple(area),))


def maximised_state(s):
    """Whether the window manager has the window maximised both ways
    (_NET_WM_STATE)."""
    out = s.server.run("xprop", "-id", s.window, "_NET_WM_STATE", check_rc=False).decode()
    return "_NET_WM_STATE_MAXIMIZED_VERT" in out and "_NET_WM_STATE_MAXIMIZED_HORZ" in out


def tempfile_for(s):
    """A file for a program's standard error in the session's artifacts,
    read back once it has ended."""
    return tempfile.TemporaryFile(dir=s.artifacts)


def expect_frame_limit(s, what, seconds=3.0):
    """Frames per second as the program counts them to its terminal: at
    most a little over 15, and some."""
    rate = s.host.frame_rate(seconds)
    print("%s: %.1f frames per second" % (what, rate))
    check(2.0 <= rate <= 20.0, "%s: %.1f frames per second, not about 15" % (what, rate))


def end_by_escape(s):
    s.hold_keys(["Escape"])
    s.wait_exit()
    if isinstance(s.host, FrameCounter):
        s.host.finish()
    s.expect_clean_exit("Escape")


def wait_geometry(s, predicate, what, timeout=10.0):
    seen = []

    def matches():
        seen[:] = [s.server.geometry(s.window)]
        return predicate(seen[0])
    try:
        h.wait_until(matches, timeout, what)
    except h.CheckFailed:
        raise h.CheckFailed("the window is at %s, not %s" % (seen[0], what))
    return seen[0]


def margin_pixels(box):
    """Window pixels just outside the picture's box, left and right of it,
    at the height of cell rows 1 and 27 and of palette item 2; none when the
    picture fills the window's width. A left one lies half a unit left of
    unit 0: a mapping that let the margins in and rounded towards zero would
    put it on the grid's first column."""
    left, top, width, height = box
    if left == 0:
        return []
    rows = [im.unit_pixel(box, 0, im.centre(0, row)[1])[1] for row in (1, 27)]
    rows.append(im.unit_pixel(box, 0, im.item_centre(2)[1])[1])
    return [(x, y) for x in (left - 1, left + width) for y in rows]


# The window sizes of the scaled scenario: (size, the cell of a rock square
# pressed with a held button, the cell of a sand square painted by a quick
# click). Exactly 2x, no margins; and 1x with margins of 175 pixels left and
# right, where the rock square in the grid's first columns lies in the row of
# a margin pixel, for a right button there to erase if the margins counted.
SCALED_SIZES = [
    ((1300, 1100), (2, 20), (20, 40)),
    ((1000, 550), (2, 27), (30, 40)),
]


# Seen under Wine 8 without a window manager: xdotool windowsize resizes the
# X windows of Wine's frame and of the client area, but the program keeps its
# 650 x 550 client area and draws its picture at 1x in the corner of the
# larger X window, black beside and below; xdotool windowmove is ignored.
WINE_KEEPS_ITS_SIZE = ("Wine ignores sizes and places set from outside: after xdotool windowsize "
                       "the program still draws its 650 x 550 picture at 1x")


class Scaling(Scenario):
    """The picture at other window sizes and in full screen."""

    prefix = "scale."

    def counted_session(self, **settings):
        """A session whose program's frames are counted (FrameCounter); under
        Wine, whose console is no terminal, a plain one."""
        if self.options.wine_run:
            return self.session(**settings)
        options, name = self.options, self.name()
        return h.Session(name, options.program, options.run_dir,
                         os.path.join(options.artifacts, name), keep=options.keep,
                         host=FrameCounter(), **settings)

    @not_under_wine(WINE_KEEPS_ITS_SIZE)
    def test_sizes(self):
        """At 2x and at 1x between margins left and right: a click on each
        palette item selects it, painting by a held button and by a quick
        click lands under the pointer, the readout names the cell under the
        pointer and the outline is drawn around it, every grid pixel is where
        the scale puts it, and presses and held buttons in the margins change
        nothing and show no outline or readout."""
        with self.session() as s:
            s.start()
            pictures = im.scaled(im.standard_pictures(s.run_dir))
            s.server.move_window(s.window, 20, 30)
            wait_geometry(s, lambda g: g[:2] == (20, 30), "at (20, 30)")
            take_focus(s)
            s.set_paused(True)
            cells = {}
            for (width, height), rock, sand in SCALED_SIZES:
                size = "%dx%d" % (width, height)
                s.resize(width, height)
                park_pointer(s)
                wait_geometry(s, lambda g: g[2:] == (width, height), size)
                expect_grid(s, cells, "%s: the grid at its scale, margins black" % size, label=size)
                box = im.fit(width, height)
                for name in im.PALETTE_ORDER:
                    s.select(name)
                    expect_no_faults(im.palette_faults(s.shot(), pictures, selected=name),
                                     "%s: after a click on %s, its ring only" % (size, name))
                paint_at(s, cells, "rock", rock)
                paint_at(s, cells, "sand", sand, quick=True)
                expect_readout_and_outline(s, rock, 5, "rock")

                margins = margin_pixels(box)
                if not margins:
                    continue
                for pixel in margins:
                    s.move_pixel(*pixel)
                    with s.held(buttons=[1]):
                        time.sleep(0.3)
                        image = s.shot()
                        check(not im.red_pixels(image) and not im.readout_shown(image),
                              "%s: an outline or a readout with the pointer in the margin at %s"
                              % (size, pixel))
                    with s.held(buttons=[3]):
                        time.sleep(0.3)
                park_pointer(s)
                expect_grid(s, cells, "%s: presses in the margins at %s changed the grid"
                            % (size, margins), label=size + "-margins-pressed")
                expect_no_faults(im.palette_faults(s.shot(), pictures, selected="sand"),
                                 "%s: presses in the margins changed the selection" % size)
            end_by_escape(s)

    def test_full_screen(self):
        """The first window wholly on a 1920 x 1080 screen; F11 and back, from
        a window of another size and place than the first: in full screen the window covers the
        screen and shows the picture at 1080 / 550, a palette click and
        painting land under the pointer, the icons and the window's icon
        are still there and the frame rate stays limited; F11 again gives
        back the window's size and place, the picture at 1x, and the same."""
        with self.counted_session(screen="1920x1080x24") as s:
            s.start()
            # Wholly on a screen wider than tall too.
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(s.run_dir))
            pictures = im.scaled(im.standard_pictures(s.run_dir))
            if self.options.wine_run:
                # Wine ignores sizes and places set from outside: the
                # window as it opens.
                windowed = s.server.geometry(s.window)
            else:
                windowed = (100, 150, 1000, 550)
                s.resize(*windowed[2:])
                s.server.move_window(s.window, *windowed[:2])
                wait_geometry(s, lambda g: g == windowed, "%s" % (windowed,))
            take_focus(s)
            s.set_paused(True)
            cells = {}
            paint_at(s, cells, "rock", (10, 40))
            picture = s.shot("windowed")
            icons, icon = icon_colours(picture), window_icon(s)

            check(im.fit(1920, 1080) == (322, 0, 1276, 1080), "1920x1080 fits %s"
                  % (im.fit(1920, 1080),))
            selected = "rock"
            for where, box, name, square in (("full screen", (0, 0, 1920, 1080), "water", (30, 20)),
                                             ("back from full screen", windowed, "sand", (25, 10))):
                switch_full_screen(s, box)
                park_pointer(s)
                expect_grid(s, cells, "%s: the picture at the window's scale" % where,
                            label=where.replace(" ", "-"))
                picture = s.shot()
                expect_no_faults(im.palette_faults(picture, pictures, selected=selected),
                                 "%s: the palette, its selection kept" % where)
                expect_icons(picture, icons, "%s: the palette's icons" % where)
                check(window_icon(s) == icon, "%s: the window's icon changed" % where)
                paint_at(s, cells, name, square)
                selected = name
                expect_readout_and_outline(s, square, 5, name)
                if isinstance(s.host, FrameCounter):
                    expect_frame_limit(s, where)
            end_by_escape(s)

    # What the storm resizes the window to, in turn, from its corner at
    # (0, 0) of the 1600 x 1200 screen: 2x, half, margins either way, a
    # single pixel and nearly the whole screen.
    STORM_SIZES = [(1300, 1100), (325, 275), (1000, 550), (1, 1), (800, 600), (650, 1100),
                   (1599, 1199), (650, 550)]

    @not_under_wine(WINE_KEEPS_ITS_SIZE)
    def test_storm(self):
        """50 resizes and 4 switches to and from full screen within about
        10 s while the left button, held over the grid, paints sand: the
        program keeps running, a rock square painted before it is still
        whole after it, F11 then fills the screen and F11 again gives the
        window back, and Escape ends the program with status 0 and nothing
        on stderr."""
        with self.session() as s:
            s.start()
            s.server.move_window(s.window, 0, 0)
            wait_geometry(s, lambda g: g[:2] == (0, 0), "at (0, 0)")
            take_focus(s)
            rock = (13, 40)
            paint_at(s, {}, "rock", rock)
            s.select("sand")
            # Over the grid at every size but the single pixel.
            s.move_screen(150, 120)
            switches = (10, 22, 34, 46)
            steps, pace = 50, 0.18
            started = time.monotonic()

            def each_window(*command):
                # The window of the moment: a switch may replace it, maybe
                # between the search and the command, which then fails.
                for window in tessolin_frames(s):
                    s.server.run("xdotool", *command[:1], window, *command[1:], check_rc=False)
            with s.held(buttons=[1]):
                for step in range(steps):
                    if step in switches:
                        each_window("windowfocus")
                        s.x("key", "F11")
                    each_window("windowsize", *self.STORM_SIZES[step % len(self.STORM_SIZES)])
                    s.expect_running()
                    time.sleep(max(0.0, started + (step + 1) * pace - time.monotonic()))
            print("%d resizes and %d switches in %.1f s" % (steps, len(switches),
                                                           time.monotonic() - started))
            def one_window():
                s.expect_running()
                ids = tessolin_frames(s)
                return ids[0] if len(ids) == 1 else None
            s.frame = h.wait_until(one_window, 10, "one Tessolin window after the storm")
            s.window = s.host.client_area(s.server, s.frame)
            s.resize(650, 550)
            park_pointer(s)
            wait_geometry(s, lambda g: g[2:] == (650, 550), "650x550")
            # The gaps of a 650 x 550 grid, not a frame drawn for another size.
            gaps = [(x, y) for x in range(im.CELL, im.GRID_PIXELS, im.PITCH) for y in (3, 300)]
            grid = im.read_grid(s.wait_shot(lambda img: all(img.getpixel(p) == im.BLACK
                                                            for p in gaps),
                                            "the picture at 650x550", label="after-storm"))
            faults = ["cell %s is %s" % (c, grid[c[0]][c[1]]) for c in sorted(im.footprint(*rock))
                      if grid[c[0]][c[1]] != "rock"]
            expect_no_faults(faults, "the rock square after the storm")
            check(im.cells_of(grid, "sand"), "the held button painted no sand during the storm")
            # An even number of switches leaves the window windowed: F11
            # fills the screen, and F11 again gives the window back as it is.
            windowed = s.server.geometry(s.window)
            switch_full_screen(s, (0, 0) + screen_size(s))
            switch_full_screen(s, windowed)
            end_by_escape(s)


class DesktopScaling(Scenario):
    """Full screen and a maximised window under a window manager (label
    desktop)."""

    prefix = "desktop."

    @not_under_wine("openbox manages X11 windows, not Wine's")
    def test_full_screen_openbox(self):
        """Under openbox on a 1920 x 1080 screen: F11 and back gives a moved
        window its place and size again; maximised, the picture fills the
        screen's height and a click and painting land under the pointer;
        F11 from there shows the picture at 1080 / 550, where painting lands
        too, and F11 again the window maximised as it was; un-maximised, it
        has its size and place from before."""
        with self.session(window_manager=h.Openbox(), screen="1920x1080x24") as s:
            s.start()
            cells = {}
            first = s.server.geometry(s.window)
            s.server.move_window(s.window, 200, 100)
            moved = wait_geometry(s, lambda g: g[:2] != first[:2], "moved from %s" % (first,))
            take_focus(s)
            s.set_paused(True)
            switch_full_screen(s, (0, 0, 1920, 1080))
            expect_grid(s, cells, "full screen under openbox", label="full-screen")
            switch_full_screen(s, moved)
            expect_grid(s, cells, "back from full screen under openbox", label="back")

            maximised = maximise(s, (0, 0, 1920, 1080))
            width, height = maximised[2:]
            check(im.fit(width, height)[3] == height,
                  "maximised: the picture %s does not fill the window's height %d"
                  % (im.fit(width, height), height))
            expect_grid(s, cells, "maximised", label="maximised")
            paint_at(s, cells, "sand", (20, 30))
            paint_at(s, cells, "water", (35, 30), quick=True)

            switch_full_screen(s, (0, 0, 1920, 1080))
            expect_grid(s, cells, "full screen from maximised", label="full-screen-from-maximised")
            paint_at(s, cells, "rock", (10, 12))
            back = switch_full_screen(s, maximised)
            print("maximised at %s; back from full screen at %s" % (maximised, back))
            check(maximised_state(s), "back from full screen the window is no longer maximised")
            expect_grid(s, cells, "back from full screen, maximised", label="back-maximised")
            # Un-maximised, it has the size and place from before it was
            # maximised.
            s.server.run("wmctrl", "-r", "Tessolin", "-b", "remove,maximized_vert,maximized_horz")
            wait_geometry(s, lambda g: g == moved, "%s, as before it was maximised" % (moved,))
            expect_grid(s, cells, "un-maximised", label="unmaximised")
            end_by_escape(s)

    @only_under_wine("with no window manager, Wine draws and maximises its windows itself")
    def test_full_screen_maximised(self):
        """Under Wine on a 1920 x 1080 screen: maximised by the caption's
        button, F11 fills the screen, and F11 again gives the window back
        maximised, where painting lands under the pointer; restored by the
        same button, it has its size and place from before."""
        with self.session(screen="1920x1080x24") as s:
            s.start()
            first = s.server.geometry(s.window)
            s.host.maximise(s)
            maximised = wait_geometry(s, lambda g: g[2] > first[2] and g[3] > first[3], "maximised")
            take_focus(s)
            s.set_paused(True)
            cells = {}
            switch_full_screen(s, (0, 0, 1920, 1080))
            back = switch_full_screen(s, maximised)
            print("first at %s, maximised at %s, back from full screen at %s"
                  % (first, maximised, back))
            park_pointer(s)
            paint_at(s, cells, "sand", (20, 30))
            s.host.maximise(s)
            wait_geometry(s, lambda g: g == first, "%s, as before it was maximised" % (first,))
            expect_grid(s, cells, "restored", label="restored")
            end_by_escape(s)

    @not_under_wine("Weston's Xwayland runs X11 programs")
    def test_full_screen_wayland(self):
        """Under weston: five times F11 and back; in full screen the window
        covers the output, and each time back it has its size and place
        again, to within 2 pixels in all."""
        with self.session(desktop=h.Weston) as s:
            s.start()
            first = s.server.geometry(s.window)
            h.give_focus(s, s.window)
            width, height = screen_size(s)
            places = []
            for _ in range(5):
                s.x("key", "F11")
                follow_window(s, lambda g: g == (0, 0, width, height), "full screen")
                s.x("key", "F11")
                back = follow_window(s, lambda g: g[2:] == first[2:], "at its size again")
                places.append(back[:2])
                h.give_focus(s, s.window)
            print("first at %s; back from full screen at %s" % (first[:2], places))
            drift = abs(places[-1][0] - first[0]) + abs(places[-1][1] - first[1])
            check(drift <= 2, "after five round trips the window moved from %s to %s"
                  % (first[:2], places[-1]))
            park_pointer(s)
            expect_grid(s, {}, "back from full screen under weston", label="back")
            end_by_escape(s)


# --- running ----------------------------------------------------------------------

def scenarios():
    """Every scenario, by name."""
    loader = unittest.TestLoader()
    tests = [case(method) for case in (Scenarios, BadIcon, Desktop, Scaling, DesktopScaling)
             for method in loader.getTestCaseNames(case)]
    return {test.name(): test for test in tests}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenarios", nargs="*", metavar="NAME", help="the scenarios to run")
    parser.add_argument("--list", action="store_true",
                        help="print the names of the scenarios that apply to this build")
    parser.add_argument("--program", help="the built tessolin")
    parser.add_argument("--run-dir", help="the folder with ARIAL.TTF and the icons")
    parser.add_argument("--artifacts", default="e2e-artifacts",
                        help="screenshots and output of failed scenarios go below here")
    parser.add_argument("--keep", action="store_true",
                        help="keep the screenshots of a scenario that passes, too")
    parser.add_argument("--sanitize", default="OFF", help="the build's TESSOLIN_SANITIZE")
    parser.add_argument("--suppressions", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "lsan.supp"))
    parser.add_argument("--wine-run", help="scripts/wine-run, to run a Windows build under Wine")
    parser.add_argument("--wine-dir", help="the folder for Wine's files (with --wine-run)")
    options = parser.parse_args()
    if options.wine_run and not options.wine_dir:
        parser.error("--wine-run needs --wine-dir")
    options.sanitize_build = options.sanitize.upper() in ("ON", "1", "TRUE", "YES")
    Scenario.options = options
    every = scenarios()
    if options.list:
        for name, test in every.items():
            if not why_not_here(test, options):
                print(name)
        return 0
    unknown = [name for name in options.scenarios if name not in every]
    if unknown or not options.program or not options.run_dir:
        parser.error("give --program, --run-dir and none or more of: " + ", ".join(every))
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit("stopped by SIGTERM"))
    suite = unittest.TestSuite(every[name] for name in options.scenarios or every)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
