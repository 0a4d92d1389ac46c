#!/usr/bin/python3
"""Every name in the developer's guide that looks like code exists in the
tree. In its `code spans`: each path into one of the tree's folders, or
file name with a source file's extension, must name a file or folder that
git tracks (a lone folder, `icons/`, is left to its context); each name with an underscore, a capital after a small letter or
::, must appear in a tracked file other than the Markdown files and this
check's own; and each
test name (words joined by dots, such as e2e.resize) must be registered in
a CMakeLists.txt: literally, through a variable (`package.installer_${case}`
with the case listed), or as a scenario's method (test_<name>).

    docs_names.py --source DIR [FILE.md...]

Without FILEs it reads docs/*.md. Prints each name that exists nowhere,
with the file and line that names it; exit status 1 when there is one.
"""

import argparse
import glob
import os
import re
import subprocess
import sys

SPAN = re.compile(r"`([^`\n]+)`")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_][A-Za-z0-9_]*)*")
# A path: a word with a slash, or with a source file's extension; not one
# that goes on from another path (/usr/games, ../shared, ~/.local).
PATH = re.compile(r"(?<![\w/.~-])(?:[\w.-]*\w/[\w./-]*"
                  r"|[\w-]+\.(?:cpp|hpp|py|cmake|in|txt|sh|png|ico|nsh|rc|json|supp)\b)")
# A test's name: lowercase words joined by dots.
TEST = re.compile(r"(?<![\w.])[a-z][a-z0-9]*(?:\.[a-z0-9_]+)+(?![\w.])")


def looks_like_code(word):
    """A name in code, not an English word or a command's name: with an
    underscore, ::, or a capital after a small letter (camelCase)."""
    return "_" in word.strip("_") or "::" in word or re.search(r"[a-z][A-Z]", word) is not None


def names_in(path, top):
    """(line number, kind, name) of the code-looking names of a Markdown
    file; `top` holds the names of the tree's top-level files and folders."""
    found = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for span in SPAN.findall(line):
                if "<" in span or "\\" in span or "://" in span:
                    continue  # placeholders, Windows paths and addresses
                span = re.sub(r"(?<!\w)-D(?=[A-Z])", " ", span)  # -DNAME=: NAME
                for candidate in PATH.findall(span):
                    candidate = candidate.rstrip("/")
                    # A lone folder ("icons/") is named in the text's context.
                    if candidate.split("/")[0] in top if "/" in candidate else "." in candidate:
                        found.append((number, "path", candidate))
                rest = PATH.sub(" ", span)
                for test in TEST.findall(rest):
                    found.append((number, "test", test))
                for word in WORD.findall(TEST.sub(" ", rest)):
                    if looks_like_code(word):
                        found.append((number, "name", word))
    return found


def registered(test, cmake_text, words):
    """Whether a CMakeLists.txt registers a test of this name."""
    if test in cmake_text:
        return True
    last = test.rsplit(".", 1)[-1]
    if "test_" + last in words:
        return True
    # A name made from a variable: "package.installer_${case}" and the case.
    return any(test[:i] + "${" in cmake_text and test[i:] in words
               for i in range(1, len(test)))


def tracked_files(source):
    """The tree's files: those that git tracks or does not ignore; outside a
    git checkout (a source archive, a copy into another root), every file
    but the build folders and the node packages."""
    if os.path.exists(os.path.join(source, ".git")):
        out = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True, text=True, check=True)
        return [name for name in out.stdout.split("\0") if name]
    files = []
    for folder, subfolders, names in os.walk(source):
        if folder == source:
            subfolders[:] = [d for d in subfolders if d not in ("build", "dist", ".git")]
        subfolders[:] = [d for d in subfolders if d != "node_modules"]
        relative = os.path.relpath(folder, source)
        files += [name if relative == "." else os.path.join(relative, name) for name in names]
    return sorted(files)


def missing(source, markdown):
    """The names of the Markdown files that exist nowhere in the tree."""
    files = tracked_files(source)
    folders = {os.path.dirname(name) for name in files}
    folders |= {f[:i] for f in folders for i in range(len(f)) if f[i] == "/"}
    top = {name.split("/")[0] for name in files}
    text, cmake_text = [], []
    for name in files:
        # Not the pages themselves, nor this check and its test, whose
        # examples name what exists nowhere.
        if name.endswith(".md") or os.path.basename(name).startswith("docs_names"):
            continue
        try:
            with open(os.path.join(source, name), encoding="utf-8", errors="replace") as f:
                text.append(f.read())
        except (IsADirectoryError, FileNotFoundError):
            continue
        if os.path.basename(name) == "CMakeLists.txt":
            cmake_text.append(text[-1])
    all_text = "\n".join(text)
    words = set(WORD.findall(all_text))
    cmake_text = "\n".join(cmake_text)
    faults = []
    for path in markdown:
        shown = os.path.relpath(path, source)
        for number, kind, name in names_in(path, top):
            if kind == "path":
                here = os.path.normpath(os.path.join(os.path.dirname(shown), name))
                exists = (name in files or name in folders or here in files or here in folders
                          or any(f.endswith("/" + name) for f in files))
            elif kind == "test":
                # A dotted name that is no test may be a file's: samples.csv.
                exists = registered(name, cmake_text, words) or name in all_text
            else:
                # A scenario is named by its method's name without "test_".
                exists = (name in words or "test_" + name in words
                          or all(part in words for part in name.split("::")))
            if not exists:
                faults.append("%s:%d: %s %s exists nowhere in the tree" % (shown, number, kind,
                                                                           name))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True)
    parser.add_argument("markdown", nargs="*")
    args = parser.parse_args()
    markdown = args.markdown or sorted(glob.glob(os.path.join(args.source, "docs", "*.md")))
    faults = missing(args.source, markdown)
    for fault in faults:
        print(fault)
    print("%d Markdown files read, %d names that exist nowhere" % (len(markdown), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
