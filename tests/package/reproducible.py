#!/usr/bin/python3
"""Two builds of one commit give the same packages: the sources (the files
that git tracks or does not ignore, as they are now; outside a git checkout
every file but build/) are copied to another
folder and built there with a configure preset, with SOURCE_DATE_EPOCH set,
and the packages that `cpack --preset` makes there are compared byte for
byte with this build's. The other folder is on another kind of file system
than this build's where there is one (a tmpfs such as /dev/shm beside an
ext4 disk), since file systems differ in the order in which they list a
folder and in the sizes they report for folders.

    reproducible.py PACKAGE... --source DIR --epoch SECONDS --preset NAME [--define VAR=VALUE]...

--define passes a cache setting to the second configure step (for example
one that leaves the tests out of a build whose packages hold none of them).
Exit status 0 when every package has the same bytes.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def file_system(path):
    """The kind of file system that holds a path, as stat names it (tmpfs,
    ext2/ext3 for ext2 to ext4, ...)."""
    return run(["stat", "--file-system", "--format=%T", path]).stdout.strip()


def other_file_system(path):
    """A folder for temporary files on a file system of another kind than
    the one that holds `path`, or None when every candidate is of its kind."""
    own = file_system(path)
    candidates = [tempfile.gettempdir(), "/dev/shm", "/var/tmp", os.path.expanduser("~")]
    for folder in candidates:
        if os.path.isdir(folder) and os.access(folder, os.W_OK) and file_system(folder) != own:
            return folder
    return None


def faults(packages, source, epoch, preset, defines=()):
    """What differs between these packages and those of a second build."""
    first = os.path.dirname(os.path.abspath(packages[0]))
    place = other_file_system(first)
    if place:
        print("the first build in %s on %s, the second on %s"
              % (first, file_system(first), file_system(place)))
    else:
        print("no folder for the second build on another file system than %s's %s: "
              "the second build is on the same kind" % (first, file_system(first)))
    with tempfile.TemporaryDirectory(prefix="tessolin-again-", dir=place) as folder:
        copy = os.path.join(folder, "sources")
        tracked = shutil.which("git") and run(["git", "-C", source, "ls-files", "-z",
                                               "--cached", "--others", "--exclude-standard"])
        if tracked and tracked.returncode == 0:
            for name in tracked.stdout.split("\0"):
                if name and os.path.lexists(os.path.join(source, name)):
                    os.makedirs(os.path.dirname(os.path.join(copy, name)), exist_ok=True)
                    shutil.copy2(os.path.join(source, name), os.path.join(copy, name),
                                 follow_symlinks=False)
        else:
            # Outside a git checkout (an unpacked source archive): every file but build/.
            shutil.copytree(source, copy, symlinks=True,
                            ignore=lambda folder, names: ["build"] if folder == source else [])
        environment = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
        for command in (["cmake", "--preset", preset] + ["-D" + d for d in defines],
                        ["cmake", "--build", "--preset", preset, "-j",
                         str(len(os.sched_getaffinity(0)))],
                        ["cpack", "--preset", preset]):
            result = run(command, cwd=copy, env=environment)
            if result.returncode != 0:
                return ["%s failed in %s:\n%s%s" % (" ".join(command), copy, result.stdout,
                                                     result.stderr)]
        found = []
        for package in packages:
            again = os.path.join(copy, "build", preset, os.path.basename(package))
            with open(package, "rb") as first, open(again, "rb") as second:
                blob = first.read()
                if blob != second.read():
                    found.append("a second build in %s gives another %s: %s" % (
                        copy, os.path.basename(package), run(["cmp", package, again]).stdout))
                    continue
            print("%s: the same %d bytes (SHA-256 %s) from a second build in %s"
                  % (os.path.basename(package), len(blob), hashlib.sha256(blob).hexdigest(),
                     copy))
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("packages", nargs="+")
    parser.add_argument("--source", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--preset", required=True)
    parser.add_argument("--define", action="append", default=[])
    args = parser.parse_args()
    found = faults(args.packages, args.source, args.epoch, args.preset, args.define)
    for fault in found:
        print("FAILED: " + fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
