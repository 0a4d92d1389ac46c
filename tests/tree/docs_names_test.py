#!/usr/bin/python3
"""The guide's name check on a page of its own, against this tree: it must
report the names, paths and tests that exist nowhere, and only those.

    docs_names_test.py --source DIR
"""

import argparse
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import docs_names  # noqa: E402

source = None

# (the span on the page, whether it names something that exists)
SPANS = [
    ("`world/world.hpp`", True),
    ("`render/grid_renderer.cpp`", True),
    ("`tests/e2e/`", True),
    ("`movement.cpp`", True),
    ("`elementNames`", True),
    ("`TESSOLIN_DATA_FILES`", True),
    ("`-DTESSOLIN_DEPS_DIR=/that/folder`", True),
    ("`e2e.resize`", True),
    ("`e2e.desktop.focus_openbox`", True),
    ("`package.installer_silent_install`", True),
    ("`build/test/run/tessolin`", True),     # made by a build
    ("`/usr/games/tessolin`", True),         # outside the tree
    ("`icons/`", True),                      # a folder named in its context
    ("`scripts/test --sfml3`", True),
    ("`actOnHeldInput`", False),
    ("`SfmlHost::toSfml`", False),
    ("`app/frame_inputs.hpp`", False),
    ("`world/gone.cpp`", False),
    ("`TESSOLIN_NO_SUCH_OPTION`", False),
    ("`e2e.no_such_scenario`", False),
    ("`package.installer_no_such_case`", False),
]


class DocsNames(unittest.TestCase):

    def test_reports_what_exists_nowhere(self):
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "page.md")
            with open(page, "w") as f:
                f.write("".join("line %d: %s\n" % (n, span) for n, (span, _) in enumerate(SPANS, 1)))
            faults = docs_names.missing(source, [page])
        reported = {int(fault.split(":")[1]) for fault in faults}
        wanted = {n for n, (_, exists) in enumerate(SPANS, 1) if not exists}
        self.assertEqual(reported, wanted, "reported: %s\nnot reported: %s\nwrongly reported: %s"
                         % ("\n".join(faults),
                            [SPANS[n - 1][0] for n in sorted(wanted - reported)],
                            [SPANS[n - 1][0] for n in sorted(reported - wanted)]))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    args, rest = parser.parse_known_args()
    source = args.source
    unittest.main(argv=[sys.argv[0]] + rest)
