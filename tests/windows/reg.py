#!/usr/bin/python3
"""Prints the values of a registry export (regedit's format, as `reg export`
writes it) one "key<TAB>name<TAB>value" line each: strings as they are,
expandable and multi-strings decoded (the parts of a multi-string joined by
"|"), numbers as 0x…, the default value under the name "@"."""
import re
import sys

text = open(sys.argv[1], "rb").read().decode("utf-16")
# Long hex values go on over lines ending in a backslash.
text = re.sub(r"\\\r?\n\s*", "", text)
key = None
for line in text.splitlines():
    if line.startswith("[") and line.endswith("]"):
        key = line[1:-1]
        continue
    m = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
    if not m or key is None:
        continue
    name = "@" if m[1] == "@" else re.sub(r"\\(.)", r"\1", m[1][1:-1])
    raw = m[2]
    if raw.startswith('"'):
        value = re.sub(r"\\(.)", r"\1", raw[1:-1])
    elif raw.startswith("dword:"):
        value = "0x" + raw[6:]
    elif raw.startswith(("hex(2):", "hex(7):")):
        data = bytes(int(b, 16) for b in raw[7:].split(",") if b)
        value = "|".join(p for p in data.decode("utf-16-le").split("\0") if p)
    else:
        value = raw
    print(f"{key}\t{name}\t{value}")
