#!/usr/bin/python3
"""NEWS.md against what carries its version, date and notes.

    release_notes.py --news NEWS.md --version VERSION --metainfo FILE
                     --manual FILE --changelog FILE [--os-release FILE]

NEWS.md's top entry is project()'s VERSION; the metainfo has a <release>
for every entry, newest first, each with its date and its notes as the
description's items; the manual page carries the top entry's date and the
version; the Debian changelog has an entry for every entry, with Debian's
form of its date, its notes, and on Debian N the revision 1~debNu1 and N's
code name (dpkg-parsechangelog reads it back where it is installed).

Exit status 0 when every check holds; each failure is a line on standard
error.
"""

import argparse
import datetime
import email.utils
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HEADING = re.compile(r"^## (\d+(?:\.\d+)*) \((\d{4}-\d\d-\d\d)\)$")


def read_news(path):
    """[(version, date, [note, ...])], newest first, each note's lines joined."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            heading = HEADING.match(line)
            if heading:
                entries.append((heading.group(1), heading.group(2), []))
            elif entries and line.startswith("- "):
                entries[-1][2].append(line[2:])
            elif entries and line.startswith("  ") and entries[-1][2]:
                entries[-1][2][-1] += " " + line.strip()
    return entries


def debian_date(date):
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    return email.utils.format_datetime(day).replace("-0000", "+0000")


def expected_revision(os_release):
    fields = {}
    with open(os_release) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            fields[key] = value.strip('"')
    if fields.get("ID") == "debian" and fields.get("VERSION_ID", "").isdigit():
        return "1~deb%su1" % fields["VERSION_ID"], fields.get("VERSION_CODENAME")
    return None, None


def check_metainfo(path, entries):
    faults = []
    releases = ET.parse(path).getroot().findall("./releases/release")
    found = [(r.get("version"), r.get("date"),
              [" ".join(li.text.split()) for li in r.findall("./description/ul/li")])
             for r in releases]
    if found != entries:
        faults.append("the metainfo's releases are %r, NEWS.md's entries %r" % (found, entries))
    return faults


def check_manual(path, version, date):
    with open(path, encoding="utf-8") as f:
        header = f.readline().strip()
    want = '.TH TESSOLIN 6 %s "Tessolin %s" "Games"' % (date, version)
    return [] if header == want else ["the manual page's header is %r, not %r" % (header, want)]


def check_changelog(path, entries, revision, distribution):
    faults = []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    heads = re.findall(r"^tessolin \(([^)]*)\) (\S+); urgency=medium$", text, re.M)
    trailers = re.findall(r"^ -- (.+ <.+>)  (.+)$", text, re.M)
    if len(heads) != len(entries) or len(trailers) != len(entries):
        return ["the changelog has %d entries and %d trailers for NEWS.md's %d entries"
                % (len(heads), len(trailers), len(entries))]
    blocks = re.split(r"^tessolin \(", text, flags=re.M)[1:]
    for (version, date, notes), (package_version, dist), (_, when), block in zip(
            entries, heads, trailers, blocks):
        upstream, _, debian = package_version.partition("-")
        if upstream != version or not debian:
            faults.append("changelog entry %s is not %s-REVISION" % (package_version, version))
        if revision and (debian, dist) != (revision, distribution):
            faults.append("changelog entry %s for %s: this system wants the revision %s for %s"
                          % (package_version, dist, revision, distribution))
        if when != debian_date(date):
            faults.append("changelog entry %s is dated %r, not %r"
                          % (package_version, when, debian_date(date)))
        items = [" ".join(item.split()) for item in re.findall(r"^  \* (.*(?:\n    .*)*)",
                                                                block, re.M)]
        if items != notes:
            faults.append("changelog entry %s has the notes %r, not %r"
                          % (package_version, items, notes))
    long_lines = [line for line in text.splitlines() if line.startswith("  ") and len(line) > 80]
    if long_lines:
        faults.append("changelog notes longer than 80 columns: %r" % long_lines)
    if shutil.which("dpkg-parsechangelog"):
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", path, "-S", "Timestamp"],
                                capture_output=True, text=True)
        top = datetime.datetime.strptime(entries[0][1], "%Y-%m-%d").replace(
            tzinfo=datetime.timezone.utc)
        if parsed.returncode != 0 or parsed.stderr or \
                parsed.stdout.strip() != str(int(top.timestamp())):
            faults.append("dpkg-parsechangelog reads the time %r (%s), not %d"
                          % (parsed.stdout.strip(), parsed.stderr.strip(), top.timestamp()))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("news", "version", "metainfo", "manual", "changelog"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--os-release", default="/etc/os-release")
    args = parser.parse_args()

    faults = []
    entries = read_news(args.news)
    if not entries or entries[0][0] != args.version:
        faults.append("NEWS.md's top entry is %s, project()'s version %s"
                      % (entries[0][0] if entries else "missing", args.version))
    if any(not notes for _, _, notes in entries):
        faults.append("NEWS.md has an entry without notes")
    if entries:
        faults += check_metainfo(args.metainfo, entries)
        faults += check_manual(args.manual, args.version, entries[0][1])
        faults += check_changelog(args.changelog, entries, *expected_revision(args.os_release))
    for fault in faults:
        print("FAILED: " + fault, file=sys.stderr)
    if not faults:
        print("NEWS.md's %d entries, the top one %s of %s, in the metainfo, the manual page "
              "and the changelog" % (len(entries), entries[0][0], entries[0][1]))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
