#!/usr/bin/python3
"""Checks the site's zip as a host gets it: one folder, named as the zip is,
holding exactly the files of the built site with the same bytes, index.html
at its top, packed in the order of their names.

    site_zip.py --zip build/web/tessolin-0.1.0-web.zip --site build/web/site

Exit status 0 when every check holds.
"""

import argparse
import os
import sys
import zipfile


def site_files(site):
    """The site's files, as paths relative to its folder with / between names."""
    found = []
    for folder, _, names in os.walk(site):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/"))
    return sorted(found)


def faults(zip_path, site):
    top = os.path.basename(zip_path)[:-len(".zip")]
    found = []
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        files = [name for name in names if not name.endswith("/")]
        outside = [name for name in names if name.split("/")[0] != top]
        if outside:
            found.append("entries outside the folder %s/: %s" % (top, outside))
        wanted = [top + "/" + name for name in site_files(site)]
        if sorted(files) != wanted:
            found.append("the zip's files are not the site's: missing %s, extra %s"
                         % (sorted(set(wanted) - set(files)), sorted(set(files) - set(wanted))))
        if top + "/index.html" not in files:
            found.append("no index.html at the folder's top")
        if names != sorted(names):
            found.append("the entries are not in the order of their names: %s" % names)
        for name in set(files) & set(wanted):
            with open(os.path.join(site, name[len(top) + 1:]), "rb") as built:
                if archive.read(name) != built.read():
                    found.append("%s differs from the built site's" % name)
    return found, len(files)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    found, count = faults(args.zip, args.site)
    for fault in found:
        print("FAILED: " + fault, file=sys.stderr)
    if not found:
        print("%s: the site's %d files in one folder" % (os.path.basename(args.zip), count))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
