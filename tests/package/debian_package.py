#!/usr/bin/python3
"""Checks the Debian package as Debian's own tools and a user see it.

    debian_package.py lintian DEB
        lintian finds no error and no warning (overrides are shown)
    debian_package.py contents DEB --font FILE [--epoch SECONDS]
        exactly the files of Debian's layout for games, owned by root, with
        their modes and, with --epoch, that time stamp on every entry; ARIAL.TTF a
        link to FILE, whose package it depends on; the desktop entry, the
        metainfo and the manual page pass desktop-file-validate,
        appstreamcli validate and man --warnings
    debian_package.py reproducible DEB --source DIR --epoch SECONDS
        the same sources built again in another folder give the same bytes
    debian_package.py install DEB
        apt-get installs it, as a user does
    debian_package.py purge DEB
        apt-get purge removes it and leaves none of its files behind

Exit status 0 when every check holds; each failure is a line on standard
error.
"""

import argparse
import os
import re
import stat
import subprocess
import sys
import tarfile
import tempfile

import reproducible as again

APP_ID = "org.tessolin.Tessolin"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# The files of the package, by their mode: the launcher on the PATH, the
# program beside no data, the data folder, and what the desktop and Debian read.
EXECUTABLES = {"usr/games/tessolin", "usr/lib/games/tessolin/tessolin"}
FILES = {
    "usr/share/games/tessolin/heat_element.png",
    "usr/share/games/tessolin/cool_element.png",
    "usr/share/games/tessolin/none_element.png",
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/man/man6/tessolin.6.gz",
    "usr/share/doc/tessolin/copyright",
    "usr/share/doc/tessolin/changelog.Debian.gz",
    "usr/share/lintian/overrides/tessolin",
} | {"usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES}
# The link to the font, whose file the build names (--font).
FONT_LINK = "usr/share/games/tessolin/ARIAL.TTF"


def run(argv, **options):
    return subprocess.run(argv, capture_output=True, text=True, **options)


def lintian(args):
    # Lintian's notes on stderr (such as that it runs as root) are not about
    # the package. The verdict run does not show the overridden tags (with
    # them shown, lintian fails on them too), so a second run lists them.
    result = run(["lintian", "--fail-on", "error,warning", "--display-info", args.deb])
    print(result.stdout, end="")
    print(run(["lintian", "--show-overrides", args.deb]).stdout, end="")
    return ["lintian failed with status %d" % result.returncode] if result.returncode else []


def no_homepage():
    """Tessolin has no homepage yet (assets/debian/lintian-overrides), which
    AppStream 1.0 warns of: that one issue is still shown, as a note, and
    every other warning still fails. AppStream 0.16 does not know it."""
    version = run(["appstreamcli", "--version"]).stdout
    found = re.search(r"(\d+)\.\d+", version)
    return ["--override=url-homepage-missing=info"] if found and int(found.group(1)) >= 1 else []


def contents(args):
    faults = []
    listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", args.deb], check=True,
                             capture_output=True).stdout
    with tempfile.TemporaryDirectory() as folder:
        tar_path = os.path.join(folder, "data.tar")
        with open(tar_path, "wb") as f:
            f.write(listing)
        with tarfile.open(tar_path) as data:
            members = {m.name[2:] if m.name.startswith("./") else m.name: m
                       for m in data.getmembers()}
        wanted = EXECUTABLES | FILES | {FONT_LINK}
        files = {name for name, m in members.items() if not m.isdir()}
        if files != wanted:
            faults.append("the package holds %s it should not, and lacks %s"
                          % (sorted(files - wanted), sorted(wanted - files)))
        stamped = sorted(name for name, m in members.items() if m.mtime != args.epoch)
        if args.epoch is not None and stamped:
            faults.append("%d entries have a time stamp other than %d: %s"
                          % (len(stamped), args.epoch, stamped[:5]))
        for name, m in members.items():
            if (m.uid, m.gid) != (0, 0):
                faults.append("%s is owned by %d:%d, not root" % (name, m.uid, m.gid))
            mode = stat.S_IMODE(m.mode)
            want = 0o755 if m.isdir() or name in EXECUTABLES else 0o644
            if not m.issym() and mode != want:
                faults.append("%s has the mode %o, not %o" % (name, mode, want))
        m = members.get(FONT_LINK)
        resolved = m and os.path.normpath(os.path.join("/" + os.path.dirname(FONT_LINK),
                                                       m.linkname))
        if not m or not m.issym() or resolved != args.font or m.linkname.startswith("/"):
            faults.append("%s is not a relative link to %s" % (FONT_LINK, args.font))
        # The package depends on the one that holds the font.
        owner = run(["dpkg-query", "--search", args.font]).stdout.split(":")[0]
        depends = run(["dpkg-deb", "--field", args.deb, "Depends"]).stdout
        if not owner or owner not in re.split(r"[,|]\s*|\s+\(.*?\)", depends.strip()):
            faults.append("the package depends on %r, not on %r, which holds %s"
                          % (depends.strip(), owner, args.font))

        root = os.path.join(folder, "root")
        subprocess.run(["dpkg-deb", "--extract", args.deb, root], check=True)
        validators = [
            ["desktop-file-validate", "usr/share/applications/%s.desktop" % APP_ID],
            ["appstreamcli", "validate", "--no-net", "--pedantic"] + no_homepage() +
            ["usr/share/metainfo/%s.metainfo.xml" % APP_ID],
        ]
        for command in validators:
            result = run(command[:-1] + [os.path.join(root, command[-1])])
            print(result.stdout, end="")
            if result.returncode != 0 or (command[0] == "desktop-file-validate" and result.stdout):
                faults.append("%s: %s%s" % (" ".join(command[:-1]), result.stdout, result.stderr))
        manual = run(["man", "--warnings", "-E", "UTF-8", "-l",
                      os.path.join(root, "usr/share/man/man6/tessolin.6.gz")],
                     env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
        text = re.sub(".\b", "", manual.stdout)  # without the overstrike of bold letters
        if manual.returncode != 0 or manual.stderr or "EXIT STATUS" not in text:
            faults.append("the manual page does not render cleanly: %s" % manual.stderr)
    return faults


def reproducible(args):
    """The same sources built again in another folder, as this build was made."""
    return again.faults([args.deb], args.source, args.epoch, "package")


def apt_get(*arguments):
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    result = run(sudo + ["apt-get", "--yes", "--quiet"] + list(arguments),
                 env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    print(result.stdout, end="")
    if result.returncode != 0:
        return ["apt-get %s failed: %s" % (" ".join(arguments), result.stderr)]
    return []


def install(args):
    return apt_get("install", "--no-install-recommends", os.path.abspath(args.deb))


def purge(args):
    listed = run(["dpkg-query", "--listfiles", "tessolin"])
    if listed.returncode != 0:
        return ["tessolin is not installed: %s" % listed.stderr.strip()]
    faults = apt_get("purge", "tessolin")
    left = [path for path in listed.stdout.splitlines()
            if os.path.lexists(path) and not os.path.isdir(path)]
    left += [path for path in listed.stdout.splitlines()
             if os.path.isdir(path) and "tessolin" in path]
    if left:
        faults.append("purged, and still there: %s" % left)
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("check", choices=["lintian", "contents", "reproducible", "install",
                                          "purge"])
    parser.add_argument("deb")
    parser.add_argument("--epoch", type=int)
    parser.add_argument("--source")
    parser.add_argument("--font", help="with contents: the font file that ARIAL.TTF links to")
    args = parser.parse_args()
    faults = globals()[args.check](args)
    for fault in faults:
        print("FAILED: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
