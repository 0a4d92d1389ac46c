#!/usr/bin/python3
"""Tessolin as installed, started as a user starts it, under its own Xvfb.

    installed.py debian --artifacts DIR --icons assets/icons
        the installed Debian package: `tessolin` started from /, a folder
        that holds none of its files, shows the palette's icons and readable
        text, carries the window icon, paints, and ends with status 0 on
        Escape; the desktop entry's Exec line starts it the same way with
        root's PATH, which has no /usr/games, and its StartupWMClass is the
        window's class
    installed.py tree --build DIR --artifacts DIR --icons assets/icons
        `cmake --install` of a build into a prefix, the whole tree then moved
        to another folder: it still starts from a folder that holds none of
        its files, and works as above, its window's class the desktop
        entry's StartupWMClass; an incomplete or missing data folder gets
        one line that names the folder, and status 1

Each check is a test of unittest's; exit status 0 when all pass.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2e_harness as h  # noqa: E402
import e2e_image as im  # noqa: E402
from e2e_harness import check  # noqa: E402
from scenarios import expect_first_frame  # noqa: E402

DESKTOP_ENTRY = "/usr/share/applications/org.tessolin.Tessolin.desktop"
DEBIAN_DATA = "/usr/share/games/tessolin"
# The PATH of a desktop session on Debian, which has the games in it, and
# root's (login.defs' ENV_SUPATH), which has not.
SESSION_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"
ROOT_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
WINDOW_ICON_SIZE = 64

options = None


def window_icon(s):
    """The first picture of the window's _NET_WM_ICON: (width, height, RGBA pixels)."""
    out = s.server.run("xprop", "-id", s.frame, "-notype", "-f", "_NET_WM_ICON", "32c",
                       " = $0+\n", "_NET_WM_ICON").decode()
    check("=" in out and "not found" not in out, "the window has no icon: %r" % out.strip())
    values = [int(v) for v in out.split("=", 1)[1].split(",")]
    width, height = values[0], values[1]
    argb = values[2:2 + width * height]
    check(len(argb) == width * height, "the window icon's %dx%d pixels are cut short"
          % (width, height))
    return width, height, [((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255)
                           for p in argb]


def entry_values(path, key):
    """The values of a key in a desktop entry, one per line that sets it."""
    with open(path) as f:
        return [line.strip()[len(key) + 1:] for line in f if line.startswith(key + "=")]


def expect_window_class(s, entry):
    """A dock ties a window to its menu entry when the class of the window's
    WM_CLASS is the entry's StartupWMClass."""
    out = s.server.run("xprop", "-id", s.frame, "-notype", "WM_CLASS").decode().strip()
    names = re.findall(r'"([^"]*)"', out)
    check(len(names) == 2, "the window's WM_CLASS is not an instance and a class: %r" % out)
    print("the window's WM_CLASS: %s" % ", ".join('"%s"' % n for n in names))
    wanted = entry_values(entry, "StartupWMClass")
    check(wanted == [names[1]], "the desktop entry's StartupWMClass %s is not the window's "
          "class %r" % (wanted, names[1]))


def expect_installed_program(s, data_folder, icons):
    """What a user sees of the installed program: its first frame with the
    icons of its data folder and the status text, the application icon (of
    the committed icons) on the window, sand painted where the brush presses,
    and a clean end by Escape."""
    expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(data_folder))
    width, height, pixels = window_icon(s)
    with Image.open(os.path.join(icons, "tessolin-%d.png" % WINDOW_ICON_SIZE)) as png:
        check((width, height) == png.size and pixels == list(png.convert("RGBA").getdata()),
              "the window icon (%dx%d) is not tessolin-%d.png"
              % (width, height, WINDOW_ICON_SIZE))
    s.select("sand")
    s.set_paused(True)
    s.stamp(20, 20)
    grid = s.grid("painted")
    sand = im.cells_of(grid, "sand")
    check(sand == im.footprint(20, 20), "the brush should paint sand around (20, 20), painted %s"
          % sorted(sand)[:8])
    s.hold_keys(["Escape"])
    s.expect_clean_exit("Escape")


class Debian(unittest.TestCase):

    def session(self, name, program, path=SESSION_PATH):
        return h.Session(name, program, "/", os.path.join(options.artifacts, name), copy=False,
                         env={"PATH": path}, keep=options.keep)

    def test_started_from_root(self):
        with self.session("installed_from_root", "tessolin") as s:
            s.start()
            expect_installed_program(s, DEBIAN_DATA, options.icons)

    def test_desktop_entry(self):
        execs = entry_values(DESKTOP_ENTRY, "Exec")
        check(len(execs) == 1, "the desktop entry has %d Exec lines" % len(execs))
        # The entry's field codes (%f, %u, ...) stand for files it is given: none here.
        argv = [word for word in shlex.split(execs[0]) if not word.startswith("%")]
        check(len(argv) == 1, "the Exec line %r passes arguments" % execs[0])
        # The menu entry starts the program for every user, root too.
        found = shutil.which(argv[0], path=ROOT_PATH)
        check(found, "the desktop entry's Exec=%s is not found on root's PATH %s"
              % (execs[0], ROOT_PATH))
        with self.session("desktop_entry", argv[0], path=ROOT_PATH) as s:
            s.start()
            expect_first_frame(s, s.shot("first-frame"), im.standard_pictures(DEBIAN_DATA))
            expect_window_class(s, DESKTOP_ENTRY)
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape")


class Tree(unittest.TestCase):
    """An installed tree under a prefix, moved after it was installed."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tessolin-tree-")
        first = os.path.join(self.folder, "first")
        subprocess.run(["cmake", "--install", options.build, "--prefix", first], check=True,
                       stdout=subprocess.DEVNULL)
        self.prefix = os.path.join(self.folder, "moved", "elsewhere")
        os.makedirs(os.path.dirname(self.prefix))
        os.rename(first, self.prefix)
        self.data = os.path.join(self.prefix, "share", "tessolin")
        self.elsewhere = os.path.join(self.folder, "working")
        os.mkdir(self.elsewhere)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def session(self, name):
        return h.Session(name, os.path.join(self.prefix, "bin", "tessolin"), self.elsewhere,
                         os.path.join(options.artifacts, name), copy=False, keep=options.keep)

    def test_moved_tree_starts(self):
        with self.session("moved_tree") as s:
            s.start()
            expect_window_class(s, os.path.join(self.prefix, "share", "applications",
                                                "org.tessolin.Tessolin.desktop"))
            expect_installed_program(s, self.data, options.icons)

    def test_incomplete_data_folder(self):
        # case: (what is taken away, what the line names)
        cases = {
            "font": (os.path.join(self.data, "ARIAL.TTF"), "ARIAL.TTF"),
            "folder": (self.data, ""),
        }
        with self.session("incomplete_data_folder") as s:
            for case, (path, named) in cases.items():
                if os.path.isdir(path):
                    shutil.rmtree(path)
                else:
                    os.remove(path)
                s.start(wait_window=False)
                rc = s.wait_exit(10)
                lines = s.stderr().splitlines()
                check(rc == 1, "%s removed: status %d, not 1" % (case, rc))
                check(len(lines) == 1 and self.data in lines[0] and named in lines[0],
                      "%s removed: expected one line naming %s, got %r"
                      % (case, self.data, s.stderr()))
                check(s.stdout() == "", "%s removed: stdout not empty" % case)


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("installation", choices=["debian", "tree"])
    parser.add_argument("--build", help="with tree: the build folder to install")
    parser.add_argument("--icons", required=True, help="the committed icons (assets/icons)")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    if options.installation == "tree" and not options.build:
        parser.error("tree needs --build")
    case = Debian if options.installation == "debian" else Tree
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
