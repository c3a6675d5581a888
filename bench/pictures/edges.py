#!/usr/bin/env python3
"""How wide the title's letter edges are, in device pixels, at a scale.

  bench/pictures/edges.py [--scales 2 4]
      the title as the programs draw it at each scale: the 1x picture scaled
      up smoothly (bilinear, as Qt's smooth transform, the Windows backend's
      resampling and the browser's smoothing do: what they drew before the
      larger drawings existed) beside the drawing made for that scale
  bench/pictures/edges.py --shot FILE X Y W H [--shot ...]
      the same figures for boxes of screenshots (any format ImageMagick reads)

An edge is a run of pixels between the ink and the background along a row
or a column: it starts after a pixel within 10 % of the background's
lightness and ends before one within 10 % of the ink's (or the other way
round). Its width is the run's length: 0 for a hard edge, 1 for one
smoothed pixel between ink and background. Printed: the
median, the mean and the 90th percentile over every edge found.
"""
import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
BG = (247, 247, 239)  # the window's colour (assets/make-pictures)
INK = (24, 32, 72)    # dark navy


def grey(path, crop=None, resize=None):
    args = ["convert", path]
    if crop:
        x, y, w, h = crop
        args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    if resize:
        args += ["-filter", "Triangle", "-resize", f"{resize * 100}%"]
    size = subprocess.run(args + ["-format", "%w %h", "info:"], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split())
    rgb = subprocess.run(args + ["-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return w, h, rgb


def lightness(rgb, i):
    return 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]


def edges(w, h, rgb):
    lo, hi = lightness(INK, 0), lightness(BG, 0)
    # 0: ink, 2: background, 1: between
    cls = [0 if (l := lightness(rgb, 3 * i)) <= lo + 0.1 * (hi - lo) else 2 if l >= hi - 0.1 * (hi - lo) else 1
           for i in range(w * h)]
    found = []
    for line in [[y * w + x for x in range(w)] for y in range(h)] + [[y * w + x for y in range(h)] for x in range(w)]:
        last, start = None, None  # the last pure pixel's class, where the run began
        for n, i in enumerate(line):
            c = cls[i]
            if c == 1:
                if start is None:
                    start = n
                continue
            if last is not None and c != last:
                found.append(n - (start if start is not None else n))
            last, start = c, None
    return found


def report(name, found):
    if not found:
        print(f"{name:34} no edges")
        return
    found.sort()
    p90 = found[int(0.9 * (len(found) - 1))]
    print(f"{name:34} median {statistics.median(found):4.1f}  mean {statistics.mean(found):5.2f}  p90 {p90:3d}  ({len(found)} edges)")


def one_file(stem):
    for f in sorted(os.listdir(ASSETS)):
        if f.startswith(stem + "."):
            return os.path.join(ASSETS, f)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--scales", type=int, nargs="+", default=[2, 4])
    ap.add_argument("--shot", nargs=5, action="append", metavar=("FILE", "X", "Y", "W", "H"))
    a = ap.parse_args()
    if a.shot:
        for f, *box in a.shot:
            report(f"{os.path.basename(f)} {'x'.join(box[2:])}+{box[0]}+{box[1]}", edges(*grey(f, crop=tuple(map(int, box)))))
        return
    report("1x title at 1x", edges(*grey(one_file("title"))))
    for s in a.scales:
        report(f"{s}x: 1x scaled up (before)", edges(*grey(one_file("title"), resize=s)))
        drawing = one_file(f"title_{s}x")
        if drawing:
            report(f"{s}x: title_{s}x (after)", edges(*grey(drawing)))
        else:
            print(f"{s}x: no title_{s}x drawing", file=sys.stderr)


if __name__ == "__main__":
    main()
