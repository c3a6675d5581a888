#!/usr/bin/python3
"""Compares two builds' windows at the same moment of a run, region by
region: the Linux program's with the Windows program's (tests/windows) or
with the web page's (tests/web).

  compare.py A.ppm AX AY B.ppm BX BY [A-NAME B-NAME]

AX AY and BX BY are each window's place on its screenshot. Pictures, rods
and bars must agree to the pixel. Texts are drawn by two font renderers
(Qt's and Wine's GDI, or Qt's and the browser's) from the same font files,
whose antialiasing differs in weight: the box their ink covers must agree
within 2 pixels on every side, and the ink's total darkness within 25 %.
Native widgets (buttons, group box, sliders) are the systems' own and are
not compared.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from px import load  # noqa: E402

# name, x, y, w, h in window pixels
EXACT = [
    ("title", 8, 8, 373, 26),
    ("close glyph", 786, 8, 10, 10),
    ("commentary button", 696, 40, 94, 27),
    ("stop button", 696, 80, 25, 27),
    ("upper rod and bar", 78, 203, 593, 65),
    ("lower rod and bar", 78, 331, 593, 65),
]
TEXTS = [
    ("upper temperature", 679, 203, 110, 31),
    ("upper time", 679, 235, 110, 31),
    ("lower temperature", 678, 331, 110, 31),
    ("lower time", 678, 363, 110, 31),
    ("upper source", 8, 219, 69, 31),
    ("lower source", 8, 348, 69, 31),
    ("upper cross-section", 40, 168, 100, 31),
    ("lower cross-section", 32, 299, 100, 31),
]


def pixels(img, x0, y0, x, y, w, h):
    width, height, data = img
    for j in range(y, y + h):
        for i in range(x, x + w):
            at = ((y0 + j) * width + (x0 + i)) * 3
            yield i, j, tuple(data[at : at + 3])


def ink(img, x0, y0, box):
    """Total darkness and the box of the visible ink, in window pixels."""
    _, x, y, w, h = box
    total, seen = 0, []
    for i, j, p in pixels(img, x0, y0, x, y, w, h):
        darkness = 255 - min(p)
        if darkness > 60:
            total += darkness
            seen.append((i, j))
    if not seen:
        return 0, None
    xs, ys = [i for i, _ in seen], [j for _, j in seen]
    return total, (min(xs), min(ys), max(xs), max(ys))


def main(a, ax, ay, b, bx, by, name_a="A", name_b="B"):
    first, second = load(a), load(b)
    failed = 0
    for box in EXACT:
        name, x, y, w, h = box
        pa = list(pixels(first, ax, ay, x, y, w, h))
        pb = list(pixels(second, bx, by, x, y, w, h))
        differ = sum(1 for p, q in zip(pa, pb) if p[2] != q[2])
        print(f"{name}: {differ} of {w * h} pixels differ")
        failed += differ > 0
    for box in TEXTS:
        n1, at1 = ink(first, ax, ay, box)
        n2, at2 = ink(second, bx, by, box)
        ok = n1 > 0 and n2 > 0 and abs(n1 - n2) <= 0.25 * max(n1, n2) and \
            all(abs(u - v) <= 2 for u, v in zip(at1, at2))
        print(f"{box[0]}: ink {at1}, darkness {n1} on {name_a}; {at2}, {n2} on {name_b}{'' if ok else ' -- differ'}")
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) not in (7, 9):
        sys.exit(__doc__.strip().splitlines()[4].strip())
    args = sys.argv[1:]
    sys.exit(main(args[0], int(args[1]), int(args[2]), args[3], int(args[4]), int(args[5]), *args[6:8]))
