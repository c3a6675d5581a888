#!/usr/bin/python3
"""Prints what a Windows shortcut (.lnk) holds, one "field<TAB>value" line
each: target (the local path of its link information), description, workdir,
arguments, icon. Only what the tests ask of the shell link format."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def read(path):
    data = open(path, "rb").read()
    if data[:4] != b"\x4c\x00\x00\x00" or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        sys.exit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    fields = {}
    pos = 76
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, pos)
        local_base = struct.unpack_from("<I", data, pos + 16)[0]
        if header >= 0x24:
            unicode_base = struct.unpack_from("<I", data, pos + 28)[0]
            end = data.index(b"\0\0", pos + unicode_base)
            fields["target"] = data[pos + unicode_base:end + 1].decode("utf-16-le")
        elif local_base:
            # The system's ANSI code page; í is the same byte in 1250 and 1252.
            end = data.index(b"\0", pos + local_base)
            fields["target"] = data[pos + local_base:end].decode("cp1252")
        pos += size
    width = 2 if flags & IS_UNICODE else 1
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"),
                       (HAS_WORKING_DIR, "workdir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            raw = data[pos + 2:pos + 2 + count * width]
            fields[name] = raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
            pos += 2 + count * width
    return fields


for key, value in read(sys.argv[1]).items():
    print(f"{key}\t{value}")
