#!/usr/bin/python3
"""The Windows installer under Wine, as a Windows user runs it, each case in
a fresh Wine prefix (a copy of the template that scripts/wine-run makes):

    windows_installer.py CASE --installer build/windows/Tessolin-0.1.0-win64.exe \\
        --older build/windows/older/Tessolin-0.0.9-win64.exe --zip-folder DIR \\
        --wine-run scripts/wine-run --wine-dir build/windows/wine --objdump OBJDUMP \\
        --version 0.1.0 --older-version 0.0.9 [--epoch SECONDS] --artifacts DIR

The cases:
    silent_install     /S into Program Files: a 64-bit installer and an
                       uninstaller with the application's icon; the zip's
                       files and the uninstaller in the folder; the Start-menu
                       shortcut's target, working folder and icon (lnkinfo);
                       the Uninstall key's values in the 64-bit registry view
    shortcut           the program started through its shortcut with
                       `wine start`: its window with the palette's icons and
                       the status text, painting, and status 0 after Escape
    silent_uninstall   the Uninstall key's QuietUninstallString: nothing that
                       the installer made is left (files, folders, shortcuts,
                       keys); NSIS's temporary copy of the uninstaller is named
    over_itself        this version installed over itself
    over_older         this version over an older one in another folder
                       (/D=): nothing of the older one is left, and the
                       uninstall then leaves nothing either

Exit status 0 when the case passes.
"""

import argparse
import io
import os
import re
import shutil
import subprocess
import sys
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2e_harness as h  # noqa: E402
from e2e_harness import check  # noqa: E402
from installed import expect_installed_program  # noqa: E402

FOLDER = r"C:\Program Files\Tessolin"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Tessolin"
SHORTCUTS = {"Tessolin.lnk", "Uninstall.lnk"}
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessolin"
VENDOR_KEY = r"HKLM\Software\The Tessolin developers"
PUBLISHER = "The Tessolin developers"
UNINSTALLER = "Uninstall.exe"
# Where NSIS's uninstaller copies itself to run from, so that it can delete
# the original: a folder ~nsuN.tmp in the user's Temp.
UNINSTALLER_COPY = re.compile(r"^drive_c/users/[^/]+/Temp/~nsu[^/]*\.tmp(/[^/]+)?$")
# Where Windows keeps the files that it deletes when it starts next.
PENDING = ("system.reg:System\\\\CurrentControlSet\\\\Control\\\\Session Manager",
           "PendingFileRenameOperations")

options = None


def relative_files(top):
    """The files below a folder, by their paths relative to it."""
    found = set()
    for folder, _, files in os.walk(top):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), top))
    return found


def tree(top):
    """Every file and folder below a folder, relative to it."""
    found = set()
    for folder, folders, files in os.walk(top):
        for name in folders + files:
            found.add(os.path.relpath(os.path.join(folder, name), top))
    return found


def registry(prefix):
    """The keys of a prefix's saved registry and the lines of their values,
    from system.reg and user.reg (the session must have ended)."""
    keys = {}
    for hive in ("system.reg", "user.reg"):
        key = None
        with open(os.path.join(prefix, hive), encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("["):
                    key = hive + ":" + line[1:line.index("]")]
                    keys[key] = []
                elif key and line and not line.startswith("#"):
                    keys[key].append(line)
    return keys


class Prefix:
    """A Wine session of a case's own, in a fresh copy of the template."""

    def __init__(self, name, server=None):
        self.folder = os.path.abspath(os.path.join(options.wine_dir, "installed", name))
        self.env = dict(server.env if server else os.environ)
        if not server:
            # Nothing here opens a window; the session binds to no display.
            self.env.pop("DISPLAY", None)
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, *argv, timeout=120):
        template = os.path.join(options.wine_dir, "template")
        return subprocess.run([options.wine_run, "--from", template, self.folder] + list(argv),
                              env=self.env, capture_output=True, text=True, timeout=timeout,
                              stdin=subprocess.DEVNULL)

    def stop(self):
        subprocess.run([options.wine_run, "--stop", self.folder], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def path(self, windows_path):
        """The Unix path of a path on drive C:."""
        check(windows_path[:3].upper() == "C:\\", "not on drive C: %s" % windows_path)
        return os.path.join(self.folder, "prefix", "drive_c", *windows_path[3:].split("\\"))

    def install(self, installer, folder=None):
        argv = [installer, "/S"] + (["/D=" + folder] if folder else [])
        done = self.run(*argv)
        check(done.returncode == 0, "%s: status %d, %s" % (" ".join(argv), done.returncode,
                                                          done.stderr.strip()))

    def values(self, key, view=None):
        """The values of a registry key as (type, data) by name, from `reg
        query` (view "32" for the 32-bit view); None when there is no key."""
        done = self.run("reg", "query", key, *(["/reg:" + view] if view else []))
        if done.returncode != 0:
            return None
        found = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^ {4}(.+?) {4}(REG_\w+)(?: {4}(.*))?$", line)
            if match:
                found[match.group(1)] = (match.group(2), match.group(3) or "")
        return found

    def uninstall(self):
        """Runs the Uninstall key's QuietUninstallString, as a tool that
        removes programs does, and waits for the uninstaller's copy, which
        runs on after the uninstaller has started it and ended."""
        values = self.values(UNINSTALL_KEY)
        check(values and "QuietUninstallString" in values, "no QuietUninstallString: %s" % values)
        quoted = re.match(r'^"([^"]+)" (.*)$', values["QuietUninstallString"][1])
        check(quoted, "QuietUninstallString %r" % values["QuietUninstallString"][1])
        h.adopt_orphans()
        done = self.run(quoted.group(1), *quoted.group(2).split())
        check(done.returncode == 0, "the uninstaller: status %d" % done.returncode)

        def copies():
            return [pid for pid in os.listdir("/proc") if pid.isdigit() and
                    h.parent_of(int(pid)) == os.getpid() and
                    "\\~nsu" in " ".join(h.command_line(int(pid)) or [])]
        for pid in copies():
            h.Adopted(int(pid)).wait(120)


def expect_installed(prefix, folder, version):
    """What a silent install into `folder` leaves: the zip's files with their
    bytes and time stamps and the uninstaller; the Start-menu shortcuts; the
    Uninstall key's values in the 64-bit view and none in the 32-bit one."""
    unix = prefix.path(folder)
    zipped = relative_files(options.zip_folder)
    installed = relative_files(unix)
    check(installed == zipped | {UNINSTALLER},
          "the install folder holds %s, not the zip's files and %s: missing %s, more %s"
          % (folder, UNINSTALLER, sorted(zipped | {UNINSTALLER} - installed),
             sorted(installed - zipped - {UNINSTALLER})))
    for name in sorted(zipped):
        with open(os.path.join(unix, name), "rb") as a, \
                open(os.path.join(options.zip_folder, name), "rb") as b:
            check(a.read() == b.read(), "%s differs from the zip's" % name)
        if options.epoch is not None:
            # NSIS keeps a packed file's time to two seconds, as DOS did.
            mtime = os.path.getmtime(os.path.join(unix, name))
            check(options.epoch - 2 < mtime <= options.epoch,
                  "%s has the time %d, not SOURCE_DATE_EPOCH %d" % (name, mtime, options.epoch))

    menu = prefix.path(START_MENU)
    check(os.path.isdir(menu) and set(os.listdir(menu)) == SHORTCUTS,
          "the Start-menu folder %s holds %s, not %s"
          % (START_MENU, sorted(os.listdir(menu)) if os.path.isdir(menu) else None,
             sorted(SHORTCUTS)))
    link = subprocess.run(["lnkinfo", os.path.join(menu, "Tessolin.lnk")], capture_output=True,
                          text=True, check=True).stdout
    fields = dict(re.findall(r"^\t(Local path|Working directory|Icon location)\s*: (.*)$",
                             link, re.M))
    program = folder + "\\tessolin.exe"
    wanted = {"Local path": program, "Working directory": folder, "Icon location": program}
    check(fields == wanted, "the shortcut has %s, not %s" % (fields, wanted))

    values = prefix.values(UNINSTALL_KEY)
    check(values is not None, "no key %s" % UNINSTALL_KEY)
    uninstaller = '"%s\\%s"' % (folder, UNINSTALLER)
    wanted = {
        "DisplayName": ("REG_SZ", "Tessolin"),
        "DisplayVersion": ("REG_SZ", version),
        "Publisher": ("REG_SZ", PUBLISHER),
        "DisplayIcon": ("REG_SZ", program),
        "InstallLocation": ("REG_SZ", folder),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
        "UninstallString": ("REG_SZ", uninstaller),
        "QuietUninstallString": ("REG_SZ", uninstaller + " /S"),
    }
    wrong = {name: values.get(name) for name, value in wanted.items() if values.get(name) != value}
    check(not wrong, "the Uninstall key has %s where %s is wanted"
          % (wrong, {name: wanted[name] for name in wrong}))
    kind, size = values.get("EstimatedSize", (None, "0"))
    files = relative_files(unix)
    total = sum(os.path.getsize(os.path.join(unix, name)) for name in files) / 1024
    check(kind == "REG_DWORD" and abs(int(size, 16) - total) <= len(files),
          "EstimatedSize is %s %s, for %.0f KiB of files" % (kind, size, total))
    check(prefix.values(UNINSTALL_KEY, view="32") is None,
          "the Uninstall key is in the 32-bit view of the registry")
    return values


def expect_application_icon(program):
    """The program's icon (read back with wrestool) has the pictures of
    tessolin.ico, at each of its sizes."""
    blob = subprocess.run(["wrestool", "--extract", "--type=group_icon", program],
                          capture_output=True, check=True).stdout
    check(blob, "%s has no icon" % program)
    with Image.open(io.BytesIO(blob)) as icon, \
            Image.open(os.path.join(options.icons, "tessolin.ico")) as wanted:
        sizes = sorted(wanted.ico.sizes())
        check(sorted(icon.ico.sizes()) == sizes, "%s's icon has the sizes %s, not %s"
              % (program, sorted(icon.ico.sizes()), sizes))
        for size in sizes:
            check(icon.ico.getimage(size).tobytes() == wanted.ico.getimage(size).tobytes(),
                  "%s's icon at %s is not tessolin.ico's" % (program, size))


def expect_nothing_left(prefix):
    """After the uninstall: the prefix's files and registry as the template's,
    but for NSIS's temporary copy of the uninstaller (printed when it stays)."""
    for what, path in (("the install folder", FOLDER), ("the Start-menu folder", START_MENU)):
        check(not os.path.exists(prefix.path(path)), "%s %s is left" % (what, path))
    check(prefix.values(UNINSTALL_KEY) is None, "the key %s is left" % UNINSTALL_KEY)
    check(prefix.values(VENDOR_KEY) is None, "the key %s is left" % VENDOR_KEY)
    prefix.stop()  # Wine saves the registry when its session ends

    template = os.path.join(options.wine_dir, "template", "prefix")
    here = os.path.join(prefix.folder, "prefix")
    new = sorted(tree(os.path.join(here, "drive_c")) - tree(os.path.join(template, "drive_c")))
    new = ["drive_c/" + path for path in new]
    copies = [path for path in new if UNINSTALLER_COPY.match(path)]
    check(new == copies, "left behind in C: %s" % [p for p in new if p not in copies])
    before, after = registry(template), registry(here)
    # The copy stays, to be deleted when Windows starts next.
    pending = "".join(line for line in after.get(PENDING[0], [])
                      if line.startswith('"%s"' % PENDING[1]))
    for path in copies:
        windows = "C:\\" + path[len("drive_c/"):].replace("/", "\\")
        check(windows.replace("\\", "\\\\") in pending,
              "%s stays and is not to be deleted at the next start: %r" % (windows, pending))
    if copies:
        print("NSIS's temporary copy of the uninstaller stays until Windows starts next "
              "(PendingFileRenameOperations): %s" % ", ".join(copies))
    left = {key: [line for line in lines if "tessolin" in line.lower()]
            for key, lines in after.items()}
    left = {key: lines for key, lines in left.items()
            if lines or ("tessolin" in key.lower() and key not in before)}
    check(not left, "the registry still names Tessolin: %s" % left)


class Installer(unittest.TestCase):

    def prefix(self, server=None):
        return Prefix(self._testMethodName[len("test_"):], server)

    def test_silent_install(self):
        header = subprocess.run([options.objdump, "-f", options.installer], capture_output=True,
                                text=True, check=True).stdout
        check("pei-x86-64" in header, "the installer is not a 64-bit program: %s" % header)
        expect_application_icon(options.installer)
        prefix = self.prefix()
        try:
            prefix.install(options.installer)
            values = expect_installed(prefix, FOLDER, options.version)
            expect_application_icon(prefix.path(FOLDER + "\\" + UNINSTALLER))
            print("installed into %s: %s" % (FOLDER, ", ".join(sorted(
                relative_files(prefix.path(FOLDER))))))
            print("%s:\n%s" % (UNINSTALL_KEY, "\n".join(
                "  %s %s %s" % (name, kind, data) for name, (kind, data) in sorted(values.items()))))
        finally:
            prefix.stop()

    def test_shortcut(self):
        name = "installer_shortcut"
        host = h.WineShortcut(options.wine_run, options.wine_dir, name, FOLDER + "\\tessolin.exe")
        shortcut = START_MENU + "\\Tessolin.lnk"
        # From /, a folder without the program's files: the shortcut's working
        # folder is where it finds them. The program's console opens as a
        # window of its own in the screen's top left corner; on a screen this
        # large it does not cover any of the centred program window.
        with h.Session(name, shortcut, "/", os.path.join(options.artifacts, name), copy=False,
                       host=host, keep=options.keep, screen="2400x1800x24") as s:
            prefix = Prefix(name, s.server)
            prefix.install(options.installer)
            s.start()
            expect_installed_program(s, prefix.path(FOLDER), options.icons)

    def test_silent_uninstall(self):
        prefix = self.prefix()
        try:
            prefix.install(options.installer)
            prefix.uninstall()
            expect_nothing_left(prefix)
        finally:
            prefix.stop()

    def test_over_itself(self):
        prefix = self.prefix()
        try:
            prefix.install(options.installer)
            prefix.install(options.installer)
            expect_installed(prefix, FOLDER, options.version)
        finally:
            prefix.stop()

    def test_over_older(self):
        # No space: Wine would quote the argument, and NSIS takes /D= unquoted.
        older = r"C:\Tessolin-%s" % options.older_version
        prefix = self.prefix()
        try:
            prefix.install(options.older, older)
            expect_installed(prefix, older, options.older_version)
            prefix.install(options.installer)
            check(not os.path.exists(prefix.path(older)), "the older copy's folder %s is left: %s"
                  % (older, sorted(tree(prefix.path(older)))))
            expect_installed(prefix, FOLDER, options.version)
            prefix.uninstall()
            expect_nothing_left(prefix)
        finally:
            prefix.stop()


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=["silent_install", "shortcut", "silent_uninstall",
                                         "over_itself", "over_older"])
    parser.add_argument("--installer", required=True)
    parser.add_argument("--older", required=True, help="an installer of an older version")
    parser.add_argument("--version", required=True)
    parser.add_argument("--older-version", required=True)
    parser.add_argument("--zip-folder", required=True, help="the unpacked zip's folder")
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--wine-dir", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--icons", required=True, help="the committed icons (assets/icons)")
    parser.add_argument("--epoch", type=int, help="the packed files' time, SOURCE_DATE_EPOCH")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    options.installer = os.path.abspath(options.installer)
    options.older = os.path.abspath(options.older)
    suite = unittest.TestSuite([Installer("test_" + options.case)])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
