#!/usr/bin/python3
"""Paints a small scene into the real program under a private Xvfb, with real
input, and saves the window in the material view and in the temperature view.

    screenshots.py --program build/release/run/tessolin --run-dir build/release/run \\
                   --out assets/screenshots

The scene: a rock basin holding water, a sand heap beside it, and a second
basin whose water is heated until it boils and steam rises. The simulation is
paused before the pictures, so both views show the same moment, with the
pointer resting on the steam so that the readout names it. scripts/screenshots
builds the program and runs this; the end-to-end harness does the driving.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402

MAX_BYTES = 100 * 1024


def basin(left, right, top, bottom=48):
    """Rock strokes of a basin, walls from `top` down, drawn with brush 3:
    the left wall, the floor, the right wall."""
    return [[(left, top), (left, bottom)], [(left, bottom), (right, bottom)],
            [(right, bottom), (right, top)]]


def stroke(session, cells, pause=0.12):
    session.drag([im.centre(*cell) for cell in cells], pause=pause)
    session.move(*im.OFF_GRID)


def along(a, b):
    """The cells of a straight horizontal or vertical stroke, one every cell."""
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0))
    return [(x0 + (x1 - x0) * i // max(n, 1), y0 + (y1 - y0) * i // max(n, 1)) for i in range(n + 1)]


def set_brush(session, change):
    session.move(*im.OFF_GRID)
    session.wheel(change)
    time.sleep(h.FRAME_LAG)


def paint_scene(s):
    s.set_paused(True)
    # Rock, with a brush of 3: a basin at the left and one at the right.
    set_brush(s, -2)
    s.select("rock")
    for part in basin(3, 13, 37) + basin(33, 47, 35):
        stroke(s, along(*part))
    # Water, with a brush of 5, into both basins; it settles once running.
    set_brush(s, 2)
    s.select("water")
    stroke(s, along((7, 42), (9, 42)))
    stroke(s, along((37, 40), (43, 40)))
    stroke(s, along((37, 36), (43, 36)))
    s.set_paused(False)
    # Sand poured with a brush of 3 between the basins heaps on the floor.
    s.select("sand")
    set_brush(s, -2)
    s.press_at(*im.centre(23, 38), 1.2)
    s.move(*im.OFF_GRID)
    set_brush(s, 2)
    s.settle(3.0)


def glowing(image, cells):
    """The temperature view shows one of the cells at about 1400 degrees or
    more: orange to yellow."""
    for cell in cells:
        r, g, b = image.getpixel(im.centre(*cell))
        if r == 255 and b == 0 and g >= 100:
            return True
    return False


def boil(s):
    """Holds the heat tool with Shift, brush 5, over the top of the right pool
    until its water boils and some of the steam glows orange on the
    temperature map, then lets go and pauses at once."""
    s.select("heat")
    where = (40, 38)
    s.move(*im.centre(*where))
    with s.held(["Shift_L"], [1]):
        s.wait_shot(lambda img: len(im.cells_of(im.read_grid(img), "steam")) >= 4,
                    "steam over the heated pool", timeout=15)
        s.tap("2")
        s.wait_shot(lambda img: glowing(img, im.footprint(*where)), "the steam over the heated pool glowing",
                    timeout=15)
    s.set_paused(True)
    s.tap("1")
    s.settle(2.2)  # the frame rate readout counts again at the full rate


def save(image, path):
    """Writes the picture as an 8-bit RGB PNG at the strongest compression,
    with no metadata."""
    image.save(path, "PNG", compress_level=9)
    size = os.path.getsize(path)
    print("%s: %d x %d, %d bytes" % (path, image.width, image.height, size))
    return size


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built tessolin")
    parser.add_argument("--run-dir", required=True, help="the folder with ARIAL.TTF and the icons")
    parser.add_argument("--out", required=True, help="folder for materials.png and temperature.png")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="tessolin-screenshots-")
    try:
        with h.Session("screenshots", args.program, args.run_dir, scratch) as s:
            s.start()
            paint_scene(s)
            boil(s)
            # Rest the pointer on steam, with the smallest brush, so the
            # readout names it and the outline marks one cell.
            steam = sorted(im.cells_of(s.grid(), "steam"), key=lambda c: (c[1], c[0]))
            set_brush(s, -4)
            s.move(*im.centre(*(steam[len(steam) // 2] if steam else (39, 45))))
            materials = s.shot()
            s.tap("2")
            temperature = s.wait_shot(lambda img: img.getpixel((5, 5)) == im.TEMPERATURE_20,
                                      "the temperature view")
            sizes = [save(materials, os.path.join(args.out, "materials.png")),
                     save(temperature, os.path.join(args.out, "temperature.png"))]
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")
    except h.CheckFailed as failure:
        # The harness has kept what it saw in the scratch folder and named it.
        print("screenshots failed: %s" % failure, file=sys.stderr)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    if max(sizes) > MAX_BYTES:
        print("a picture is larger than %d bytes" % MAX_BYTES, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
