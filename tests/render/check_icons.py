#!/usr/bin/python3
"""Checks that the committed icons are what make_icons draws now: each PNG
file of the icons folder against the tool's fresh output, pixel by pixel, and
each size in tessolin.ico against the application icon of that size.

    check_icons.py --tool build/test/assets/make_icons --icons assets/icons

Exit status 0 when every picture matches; otherwise one line per mismatch,
and scripts/make-icons remakes the committed files.
"""

import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

ICO = "tessolin.ico"


def pixels(image):
    return image.size, list(image.convert("RGBA").getdata())


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--icons", required=True)
    args = parser.parse_args()
    faults = []
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([args.tool, fresh], check=True)
        drawn = sorted(os.listdir(fresh))
        committed = sorted(name for name in os.listdir(args.icons) if name.endswith(".png"))
        if drawn != committed:
            faults.append("the tool draws %s, the folder holds %s" % (drawn, committed))
        for name in drawn:
            path = os.path.join(args.icons, name)
            if not os.path.exists(path):
                continue
            with Image.open(os.path.join(fresh, name)) as new, Image.open(path) as old:
                if pixels(new) != pixels(old):
                    faults.append("%s is not what the tool draws" % name)
        sizes = [int(name[len("tessolin-"):-len(".png")]) for name in drawn
                 if name.startswith("tessolin-")]
        with Image.open(os.path.join(args.icons, ICO)) as ico:
            held = sorted(size for size, _ in ico.ico.sizes())
            if held != sorted(sizes):
                faults.append("%s holds the sizes %s, not %s" % (ICO, held, sorted(sizes)))
            for size in set(sizes) & set(held):
                with Image.open(os.path.join(fresh, "tessolin-%d.png" % size)) as new:
                    if pixels(ico.ico.getimage((size, size))) != pixels(new):
                        faults.append("%s's %d x %d picture is not the tool's" % (ICO, size, size))
    for fault in faults:
        print(fault)
    if faults:
        print("scripts/make-icons remakes the committed icons")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
