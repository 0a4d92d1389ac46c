#!/usr/bin/python3
"""Soak: the real Tessolin under its own Xvfb for a long run of random input,
with its resident memory sampled.

    tests/e2e/soak.py --program build/test/run/tessolin --run-dir build/test/run
    tests/e2e/soak.py ... --minutes 30 --seed 7
    tests/e2e/soak.py --program build/windows/run/tessolin.exe --run-dir build/windows/run \
        --wine-run scripts/wine-run --wine-dir build/windows/wine

The Windows build runs under Wine (as the end-to-end scenarios run it; the
template of its Wine sessions must exist: `scripts/wine-run --init
build/windows/wine/template`). There the pointer stays inside the window:
without a window manager, a drag that starts outside it would take hold of
the frame that Wine draws and resize the window, and Wine ignores sizes set
from outside, so the soak does not resize it either.

It stops by itself after --minutes (10 by default). It fails when the program
ends or crashes during the run, when Escape does not end it cleanly, or when
its resident memory (VmRSS) at the end exceeds the level reached after the
warm-up by more than --bound-mib (8 MiB by default). The warm-up (the first
minute) runs every kind of input at least once, so caches, the driver's
buffers and the allocator's arenas have all been grown before the baseline is
taken. The samples are written to samples.csv in the artifacts folder, which
is kept.
"""

import argparse
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e_harness as h  # noqa: E402
from e2e_image import OFF_GRID, PALETTE, centre, item_centre, paused_shown  # noqa: E402


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise h.CheckFailed("no VmRSS for process %d" % pid)


class Soak:
    def __init__(self, session, rng, inside_only=False):
        self.s = session
        self.rng = rng
        self.size = (650, 550)
        self.actions = {}
        self.inside_only = inside_only
        self.kinds = dict(self.KINDS)
        if inside_only:
            del self.kinds["resize"]

    def count(self, kind):
        self.actions[kind] = self.actions.get(kind, 0) + 1

    def somewhere(self):
        """A pointer position: mostly over the grid, sometimes anywhere, even
        far outside the window."""
        roll = self.rng.random()
        if roll < 0.7:
            return self.rng.randrange(0, 551), self.rng.randrange(0, 551)
        if roll < 0.9 or self.inside_only:
            return self.rng.randrange(0, self.size[0]), self.rng.randrange(0, self.size[1])
        return self.rng.randrange(-400, 1200), self.rng.randrange(-400, 900)

    def inside(self, x, y):
        """A position of a drag's path: kept inside the window where it must be."""
        if self.inside_only:
            return min(max(x, 0), self.size[0] - 1), min(max(y, 0), self.size[1] - 1)
        return x, y

    # the kinds of input

    def move(self):
        self.s.move(*self.somewhere())
        time.sleep(self.rng.uniform(0.02, 0.3))

    def paint(self):
        keys = self.rng.choice([(), (), ("Shift_L",), ("Control_L",), ("Shift_L", "Control_L")])
        button = self.rng.choice([1, 1, 1, 3])
        start = self.somewhere()
        self.s.move(*start)
        with self.s.held(keys, [button]):
            x, y = start
            for _ in range(self.rng.randrange(1, 12)):
                x, y = self.inside(x + self.rng.randrange(-30, 31), y + self.rng.randrange(-30, 31))
                self.s.move(x, y)
                time.sleep(self.rng.uniform(0.03, 0.15))

    def select(self):
        index = self.rng.randrange(len(PALETTE))
        self.s.move(*item_centre(index, *self.size))
        self.s.x("click", self.rng.choice([1, 2, 3]))

    def wheel(self):
        self.s.move(*self.somewhere())
        self.s.wheel(self.rng.choice([-1, 1]) * self.rng.randrange(1, 15))

    def view(self):
        self.s.hold_keys(self.rng.choice([["1"], ["2"], ["1", "2"]]), 0.2)

    def pause_and_step(self):
        self.s.tap("space")
        for _ in range(self.rng.randrange(0, 4)):
            self.s.tap("f")
            time.sleep(0.3)
        if self.rng.random() < 0.3:
            self.s.hold_keys(["f"], self.rng.uniform(0.5, 1.5))
        self.paint()
        self.s.tap("space")
        time.sleep(0.6)

    def resize(self):
        if self.size != (650, 550) and self.rng.random() < 0.5:
            self.size = (650, 550)
        else:
            self.size = (self.rng.randrange(1, 1300), self.rng.randrange(1, 1000))
        self.s.resize(*self.size)
        time.sleep(0.3)

    def font(self):
        font, kept = self.s.path("ARIAL.TTF"), self.s.path("font.keep")
        self.s.move(*centre(self.rng.randrange(50), self.rng.randrange(50)))
        os.rename(font, kept)
        time.sleep(self.rng.uniform(0.2, 1.0))
        os.replace(kept, font)

    def keys_together(self):
        keys = ["space", "f", "1", "2", "Shift_L", "Control_L", "a", "q", "Return"]
        self.s.move(*self.somewhere())
        self.s.hold_keys(self.rng.sample(keys, self.rng.randrange(2, len(keys))), 0.3)
        time.sleep(1.2)  # Space and F may have blocked twice
        # Resume when the status text shows the pause (it is readable at the
        # usual size), so the simulation keeps running most of the time.
        if self.size == (650, 550) and paused_shown(self.s.shot()):
            self.s.tap("space")

    KINDS = {"move": 30, "paint": 30, "select": 10, "wheel": 10, "view": 6, "pause_and_step": 5,
             "resize": 4, "font": 2, "keys_together": 3}

    def act(self, kind=None):
        kind = kind or self.rng.choices(list(self.kinds), weights=list(self.kinds.values()))[0]
        getattr(self, kind)()
        self.count(kind)
        self.s.expect_running()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built tessolin")
    parser.add_argument("--run-dir", required=True, help="the folder with ARIAL.TTF and the icons")
    parser.add_argument("--artifacts", default="soak-artifacts")
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--warmup-minutes", type=float, default=1.0)
    parser.add_argument("--bound-mib", type=float, default=8.0,
                        help="allowed growth of resident memory after the warm-up")
    parser.add_argument("--sample-seconds", type=float, default=5.0)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--wine-run", help="scripts/wine-run, to run a Windows build under Wine")
    parser.add_argument("--wine-dir", help="the folder for Wine's files (with --wine-run)")
    args = parser.parse_args()
    if args.wine_run and not args.wine_dir:
        parser.error("--wine-run needs --wine-dir")
    host = h.Wine(args.wine_run, args.wine_dir, "soak") if args.wine_run else h.Native()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print("soak of %.1f minutes, seed %d" % (args.minutes, seed), flush=True)

    samples = []  # (seconds since start, KiB)
    try:
        with h.Session("soak", args.program, args.run_dir, args.artifacts, keep=True,
                       host=host) as s:
            s.start()
            pid = host.program_pid(s)
            soak = Soak(s, rng, inside_only=isinstance(host, h.Wine))
            began = time.monotonic()
            end = began + args.minutes * 60
            quiet = end - 20  # the last seconds: window back at 650x550, no resizes
            next_sample = began

            def sample():
                nonlocal next_sample
                now = time.monotonic()
                if now >= next_sample:
                    samples.append((now - began, rss_kib(pid)))
                    next_sample = now + args.sample_seconds

            sample()
            for kind in soak.kinds:  # every kind once, early in the warm-up
                soak.act(kind)
                sample()
            while time.monotonic() < end:
                if time.monotonic() >= quiet:
                    if soak.size != (650, 550):
                        soak.size = (650, 550)
                        s.resize(650, 550)
                    soak.act(rng.choice(["move", "paint", "select", "wheel", "view"]))
                else:
                    soak.act()
                sample()
            s.move(*OFF_GRID)
            time.sleep(args.sample_seconds)
            next_sample = 0
            sample()
            s.shot("last-frame")
            s.hold_keys(["Escape"])
            s.expect_clean_exit("Escape at the end of the soak", timeout=30)
            actions = soak.actions
    finally:
        if samples:
            with open(os.path.join(args.artifacts, "samples.csv"), "w") as out:
                out.write("seconds,rss_kib\n")
                out.writelines("%.1f,%d\n" % sample for sample in samples)

    warm = [kib for t, kib in samples if t >= args.warmup_minutes * 60]
    h.check(len(warm) >= 3, "too few samples after the warm-up: make --minutes longer")
    baseline = statistics.median(warm[:3])
    final = statistics.median([kib for _, kib in samples[-3:]])
    growth = (final - baseline) / 1024
    print("resident memory: start %.1f MiB, after warm-up %.1f MiB, end %.1f MiB, "
          "highest after warm-up %.1f MiB; growth %.2f MiB (bound %.1f MiB)"
          % (samples[0][1] / 1024, baseline / 1024, final / 1024, max(warm) / 1024, growth,
             args.bound_mib))
    print("%d input actions: %s" % (sum(actions.values()),
                                    ", ".join("%s %d" % kv for kv in sorted(actions.items()))))
    print("%d samples in %s" % (len(samples), os.path.join(args.artifacts, "samples.csv")))
    h.check(growth <= args.bound_mib, "resident memory grew by %.2f MiB after the warm-up" % growth)
    print("soak passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except h.CheckFailed as failure:
        print("SOAK FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
