#!/usr/bin/python3
"""The source archive builds where there is no git.

    source_archive.py --source DIR --news-epoch SECONDS [--jobs N]

Makes the archive of the checkout's tracked files as they are now
(scripts/source-archive, of `git stash create`'s commit when there are
changes), unpacks it into an empty folder outside any git checkout,
configures it with the test preset, builds it and runs its world and render
unit tests. Its packages' time stamps must then be NEWS.md's date, and
SOURCE_DATE_EPOCH's when that is set.

Exit status 0 when every check holds; each failure is a line on standard
error.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile


def run(argv, **options):
    print("+ " + " ".join(argv), flush=True)
    return subprocess.run(argv, capture_output=True, text=True, **options)


def packages_epoch(build):
    """The time stamp that cpack gives the packages of a configured build."""
    with open(os.path.join(build, "CPackProject.cmake")) as f:
        found = re.search(r'set\(ENV\{SOURCE_DATE_EPOCH\} "(\d*)"\)', f.read())
    return int(found.group(1)) if found and found.group(1) else None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True)
    parser.add_argument("--news-epoch", type=int, required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()

    faults = []
    commit = run(["git", "-C", args.source, "stash", "create"], check=True).stdout.strip()
    with tempfile.TemporaryDirectory(prefix="tessolin-archive-") as folder:
        made = run([os.path.join(args.source, "scripts", "source-archive"), folder,
                    commit or "HEAD"], check=True).stdout.strip()
        empty = os.path.join(folder, "unpacked")
        os.mkdir(empty)
        run(["tar", "-xzf", made, "-C", empty], check=True)
        (top,) = os.listdir(empty)
        source = os.path.join(empty, top)
        if os.path.lexists(os.path.join(source, ".git")):
            faults.append("the archive holds a .git")
        inside = run(["git", "-C", source, "rev-parse", "--git-dir"])
        if inside.returncode == 0:
            faults.append("%s is inside a git checkout (%s)" % (source, inside.stdout.strip()))

        environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        build = os.path.join(source, "build", "test")
        steps = [["cmake", "--preset", "test"],
                 ["cmake", "--build", "--preset", "test", "-j", str(args.jobs)],
                 ["ctest", "--preset", "test", "-L", "^(world|render)$", "-j", str(args.jobs)]]
        for step in steps:
            result = run(step, cwd=source, env=environment)
            print(result.stdout[-3000:], end="")
            if result.returncode != 0:
                faults.append("%s failed in %s:\n%s" % (" ".join(step), source, result.stderr))
                break
            if step[1] == "--preset" and step[0] == "cmake":
                epoch = packages_epoch(build)
                if epoch != args.news_epoch:
                    faults.append("without git or SOURCE_DATE_EPOCH the packages' time stamp is "
                                  "%s, not NEWS.md's date (%d)" % (epoch, args.news_epoch))
        if not faults:
            ran = re.search(r"(\d+) tests? failed out of (\d+)", result.stdout)
            if not ran or int(ran.group(2)) == 0:
                faults.append("ctest ran no world or render test")
            stamped = run(["cmake", "--preset", "test"], cwd=source,
                          env=dict(environment, SOURCE_DATE_EPOCH="1000000000"))
            if stamped.returncode != 0 or packages_epoch(build) != 1000000000:
                faults.append("with SOURCE_DATE_EPOCH=1000000000 the packages' time stamp is %s"
                              % packages_epoch(build))
        print("%s: %s" % (os.path.basename(made), "built and tested in " + source
                          if not faults else "FAILED"))
        leftovers = glob.glob(os.path.join(build, "Testing", "Temporary", "LastTest*.log"))
        if faults and leftovers:
            with open(leftovers[0]) as f:
                print(f.read()[-5000:])

    for fault in faults:
        print("FAILED: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
