#!/usr/bin/python3
"""Checks the Windows zip as a user gets it: one folder with exactly the
program, its font and icons (the same bytes as the run folder's), the README
with Windows line ends, our licence and the licences of what the program
bundles; a program that imports no DLL beyond those that every 64-bit
Windows ships, stripped and without a time stamp in its header; and its
resources as Explorer reads them: the application
icon at every size (read back with wrestool, from Debian's icoutils), the
version information and the one manifest, which declares per-monitor DPI
awareness.

    check_windows_zip.py --zip build/windows/Tessolin-...zip --run-dir build/windows/run \\
                         --objdump x86_64-w64-mingw32-objdump --license LICENSE \\
                         --icons assets/icons --version 0.1.0

Exit status 0 when every check holds.
"""

import argparse
import io
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

from PIL import Image

RUN_FILES = ["ARIAL.TTF", "heat_element.png", "cool_element.png", "none_element.png"]
# A word or phrase that each licence's text holds, so an empty or wrong file
# is caught.
LICENCES = {
    "licences/font-Liberation-Sans.txt": "SIL Open Font License",
    "licences/SFML.md": "Laurent Gomila",
    "licences/FreeType-FTL.txt": "The FreeType Project LICENSE",
    "licences/MinGW-w64-runtime.txt": "winpthreads",
}
# DLLs in the System32 folder of every 64-bit Windows.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll",
               "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
               "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
               "ws2_32.dll", "dinput8.dll", "hid.dll"}


def imported_dlls(objdump, program):
    out = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True)
    return [line.split(":", 1)[1].strip() for line in out.stdout.splitlines()
            if line.strip().startswith("DLL Name:")]


def header_faults(objdump, program):
    """A program without a time stamp in its header and without a symbol
    table, as the zip should hold it."""
    faults = []
    header = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                            check=True).stdout
    stamp = [line for line in header.splitlines() if line.startswith("Time/Date")]
    if not stamp or not stamp[0].endswith("1970"):
        faults.append("tessolin.exe's header has a time stamp: %s" % stamp)
    symbols = subprocess.run([objdump, "-t", program], capture_output=True, text=True,
                             check=True).stdout
    if "no symbols" not in symbols:
        faults.append("tessolin.exe has a symbol table")
    return faults


def resource_faults(program, icons, version):
    """What is wrong with the program's icon and version resources."""
    faults = []
    listing = subprocess.run(["wrestool", "--list", program], capture_output=True, text=True,
                             check=True).stdout
    if "[type=group_icon" not in listing or "[type=version" not in listing:
        return ["tessolin.exe has no icon or no version resource: %s" % listing.strip()]
    ico = subprocess.run(["wrestool", "--extract", "--type=group_icon", program],
                         capture_output=True, check=True).stdout
    with Image.open(io.BytesIO(ico)) as icon:
        sizes = sorted(size for size, _ in icon.ico.sizes())
        wanted = sorted(int(name[len("tessolin-"):-len(".png")]) for name in os.listdir(icons)
                        if name.startswith("tessolin-") and name.endswith(".png"))
        if sizes != wanted:
            faults.append("the program's icon has the sizes %s, not %s" % (sizes, wanted))
        for size in set(sizes) & set(wanted):
            with Image.open(os.path.join(icons, "tessolin-%d.png" % size)) as png:
                if (list(icon.ico.getimage((size, size)).convert("RGBA").getdata())
                        != list(png.convert("RGBA").getdata())):
                    faults.append("the program's %d x %d icon is not tessolin-%d.png"
                                  % (size, size, size))
    info = subprocess.run(["wrestool", "--extract", "--raw", "--type=version", program],
                          capture_output=True, check=True).stdout.decode("utf-16-le", "replace")
    for key, value in (("ProductName", "Tessolin"), ("ProductVersion", version),
                       ("FileVersion", version), ("OriginalFilename", "tessolin.exe")):
        if key + "\0" not in info or value not in info.split(key + "\0", 1)[1][:64]:
            faults.append("the version resource lacks %s %s" % (key, value))
    if "FileDescription" not in info:
        faults.append("the version resource has no FileDescription")
    faults += manifest_faults(program, listing)
    return faults


SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def manifest_faults(program, listing):
    """What is wrong with the program's manifest: there must be one (a second
    one, such as a toolchain's default, makes Windows' choice uncertain), of
    name 1, declaring per-monitor DPI awareness v2 with the fallbacks."""
    manifests = [line for line in listing.splitlines() if line.startswith("--type=24 ")]
    if len(manifests) != 1 or "--name=1 " not in manifests[0]:
        return ["tessolin.exe should have one manifest, of name 1: %s" % manifests]
    blob = subprocess.run(["wrestool", "--extract", "--raw", "--type=24", program],
                          capture_output=True, check=True).stdout
    try:
        root = ET.fromstring(blob)
    except ET.ParseError as error:
        return ["the manifest is not well-formed XML: %s" % error]
    wanted = {SETTINGS_2016 + "dpiAwareness": "PerMonitorV2, PerMonitor",
              SETTINGS_2005 + "dpiAware": "true/pm"}
    found = {element.tag: (element.text or "").strip() for element in root.iter()
             if element.tag in wanted}
    return ["the manifest's %s is %r, not %r" % (tag.split("}")[1], found.get(tag), value)
            for tag, value in wanted.items() if found.get(tag) != value]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    faults = []
    top = os.path.basename(args.zip)[:-len(".zip")]
    with zipfile.ZipFile(args.zip) as archive:
        files = {name for name in archive.namelist() if not name.endswith("/")}
        wanted = {top + "/" + name for name in
                  ["tessolin.exe", "README.txt", "LICENSE"] + RUN_FILES + list(LICENCES)}
        if files != wanted:
            faults.append("the zip holds %d files; missing %s, extra %s"
                          % (len(files), sorted(wanted - files), sorted(files - wanted)))
        for name in RUN_FILES:
            path = top + "/" + name
            with open(os.path.join(args.run_dir, name), "rb") as f:
                if path in files and archive.read(path) != f.read():
                    faults.append("%s differs from the run folder's" % name)
        with open(args.license, "rb") as f:
            if top + "/LICENSE" in files and archive.read(top + "/LICENSE") != f.read():
                faults.append("LICENSE is not the project's licence")
        for name, phrase in LICENCES.items():
            path = top + "/" + name
            if path in files and phrase not in archive.read(path).decode(errors="replace"):
                faults.append("%s does not hold %r" % (name, phrase))
        readme = archive.read(top + "/README.txt").decode() if top + "/README.txt" in files else ""
        if readme.count("\n") < 10 or readme.count("\r\n") != readme.count("\n"):
            faults.append("README.txt is short or has lines not ended by CR LF")
        if "@" in readme:
            faults.append("README.txt has an unfilled placeholder")
        if top + "/tessolin.exe" in files:
            with tempfile.TemporaryDirectory() as folder:
                program = archive.extract(top + "/tessolin.exe", folder)
                dlls = imported_dlls(args.objdump, program)
                faults += header_faults(args.objdump, program)
                faults += resource_faults(program, args.icons, args.version)
            foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
            if not dlls or foreign:
                faults.append("tessolin.exe imports %s; not shipped with Windows: %s"
                              % (dlls, foreign))
            else:
                print("tessolin.exe imports only %s" % ", ".join(dlls))
    for fault in faults:
        print("FAILED: " + fault, file=sys.stderr)
    if not faults:
        print("%s: %d files, as a Windows user should get them" % (os.path.basename(args.zip),
                                                                 len(files)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
