#!/usr/bin/python3
"""Compares the readings and cross-sections of two screenshots of the
Windows program at the end of a run: one in a prefix with "Arial Narrow",
one with the program's carried stand-in.

  standin.py WITH.ppm WX WY WITHOUT.ppm NX NY

The stand-in is the very font file the prefix maps "Arial Narrow" to, drawn
by the same renderer: every text region must agree pixel for pixel. A wider
face would push a text's ink out of its place ("100 °(" under the rod) and
fail here even where tests/e2e/compare.py's tolerances between two renderers would
let it pass.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from compare import TEXTS, ink, load, pixels  # noqa: E402


def main(a, ax, ay, b, bx, by):
    with_, without = load(a), load(b)
    failed = 0
    for box in TEXTS:
        name, x, y, w, h = box
        differ = sum(1 for p, q in zip(pixels(with_, ax, ay, x, y, w, h), pixels(without, bx, by, x, y, w, h)) if p[2] != q[2])
        n1, at1 = ink(with_, ax, ay, box)
        n2, at2 = ink(without, bx, by, box)
        ok = n1 > 0 and differ == 0
        print(f"{name}: {differ} of {w * h} pixels differ; ink {at1} with Arial Narrow, {at2} without"
              f"{'' if ok else ' -- differ'}")
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__.strip().splitlines()[4].strip())
    args = sys.argv[1:]
    sys.exit(main(args[0], int(args[1]), int(args[2]), args[3], int(args[4]), int(args[5])))
