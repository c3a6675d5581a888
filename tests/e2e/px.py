#!/usr/bin/env python3
"""Pixel questions about a binary 8-bit PPM screenshot (import -depth 8 ppm:).

  px.py pixel FILE X Y                 -> R,G,B
  px.py other FILE X Y W H R,G,B       -> how many pixels in the box are not R,G,B, and the first one
  px.py dark FILE X Y W H              -> how many pixels in the box are dark (every channel < 100)
  px.py diff FILE1 FILE2 X Y W H       -> how many pixels in the box differ between the two
  px.py bbox FILE R,G,B                -> X Y W H of all pixels of that colour (nothing if none)
  px.py mad FILE1 FILE2 X Y W H        -> mean absolute difference of the two in the box, per channel (0..255)
  px.py mad-at FILE X Y PICTURE        -> the same between PICTURE (a PPM) and FILE's box of its size at X Y

Coordinates are screen pixels; boxes are clipped to the picture.
"""
import sys


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"px.py: {path} is not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1 : at + 1 + width * height * 3]


def box(width, height, x, y, w, h):
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    return x0, y0, x1, y1


def rgb(text):
    return tuple(int(v) for v in text.split(","))


def two_shots(argv):
    """CMD A B X Y W H: both screenshots' pixels and the box in them."""
    width, height, a = load(argv[2])
    width2, height2, b = load(argv[3])
    if (width, height) != (width2, height2):
        sys.exit("px.py: the screenshots differ in size")
    return width, a, b, box(width, height, *map(int, argv[4:8]))


def main(argv):
    cmd = argv[1]
    if cmd == "pixel":
        width, _, px = load(argv[2])
        x, y = int(argv[3]), int(argv[4])
        at = (y * width + x) * 3
        print("%d,%d,%d" % tuple(px[at : at + 3]))
    elif cmd == "other":
        width, height, px = load(argv[2])
        x0, y0, x1, y1 = box(width, height, *map(int, argv[3:7]))
        want = bytes(rgb(argv[7]))
        count, first = 0, None
        for y in range(y0, y1):
            for x in range(x0, x1):
                at = (y * width + x) * 3
                if px[at : at + 3] != want:
                    count += 1
                    if first is None:
                        first = "(%d,%d)=%d,%d,%d" % ((x, y) + tuple(px[at : at + 3]))
        print(count, first or "")
    elif cmd == "dark":
        width, height, px = load(argv[2])
        x0, y0, x1, y1 = box(width, height, *map(int, argv[3:7]))
        count = 0
        for y in range(y0, y1):
            row = px[(y * width + x0) * 3 : (y * width + x1) * 3]
            count += sum(1 for i in range(0, len(row), 3) if max(row[i : i + 3]) < 100)
        print(count)
    elif cmd == "diff":
        width, a, b, (x0, y0, x1, y1) = two_shots(argv)
        count = 0
        for y in range(y0, y1):
            s, e = (y * width + x0) * 3, (y * width + x1) * 3
            ra, rb = a[s:e], b[s:e]
            if ra != rb:
                count += sum(1 for i in range(0, len(ra), 3) if ra[i : i + 3] != rb[i : i + 3])
        print(count)
    elif cmd == "mad":
        width, a, b, (x0, y0, x1, y1) = two_shots(argv)
        total = 0
        for y in range(y0, y1):
            s, e = (y * width + x0) * 3, (y * width + x1) * 3
            total += sum(abs(p - q) for p, q in zip(a[s:e], b[s:e]))
        print("%.2f" % (total / max(1, 3 * (x1 - x0) * (y1 - y0))))
    elif cmd == "mad-at":
        width, height, a = load(argv[2])
        x, y = int(argv[3]), int(argv[4])
        w, h, b = load(argv[5])
        if x < 0 or y < 0 or x + w > width or y + h > height:
            sys.exit("px.py: the picture does not fit in the screenshot there")
        total = 0
        for row in range(h):
            s = ((y + row) * width + x) * 3
            total += sum(abs(p - q) for p, q in zip(a[s : s + w * 3], b[row * w * 3 : (row + 1) * w * 3]))
        print("%.2f" % (total / (3 * w * h)))
    elif cmd == "bbox":
        width, height, px = load(argv[2])
        want = bytes(rgb(argv[3]))
        xs, ys = [], []
        for y in range(height):
            row = px[y * width * 3 : (y + 1) * width * 3]
            first = row.find(want)
            while first != -1 and first % 3:
                first = row.find(want, first + 1)
            if first == -1:
                continue
            last = row.rfind(want)
            while last != -1 and last % 3:
                last = row.rfind(want, 0, last + 2)
            ys.append(y)
            xs += [first // 3, last // 3]
        if ys:
            print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    else:
        sys.exit(f"px.py: unknown command {cmd}")


if __name__ == "__main__":
    main(sys.argv)
