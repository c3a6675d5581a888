#!/usr/bin/python3
"""Checks a built program the way Windows will see it: its format and
processor, that it is a windowed (GUI) program, and that it carries every
resource of the program's list, byte for byte, besides its icon, version
and manifest, that the manifest runs it as invoker and declares that it
draws at each monitor's DPI itself, and that its version resource carries
the copyright line with the licence.

usage: program-check.py PROGRAM.exe x86_64|i686 RESOURCE-LIST
"""
import os
import sys
import xml.etree.ElementTree as ET

import pefile

MACHINES = {"x86_64": (0x8664, "PE32+"), "i686": (0x14C, "PE32")}
RT = {"RCDATA": 10, "ICON": 3, "GROUP_ICON": 14, "VERSION": 16, "MANIFEST": 24}


def read_list(path):
    base = os.path.dirname(path)
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            kind, name, file = line.split(None, 2)
            yield kind, name, os.path.normpath(os.path.join(base, file))


def resources(pe):
    """(type, name) -> bytes; named types and names in capitals, as the
    resource compiler stores them."""
    found = {}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        kind = str(t.name) if t.name is not None else t.id
        for n in t.directory.entries:
            name = str(n.name) if n.name is not None else n.id
            for lang in n.directory.entries:
                d = lang.data.struct
                found[(kind, name)] = pe.get_data(d.OffsetToData, d.Size)
    return found


def manifest_problems(manifest):
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as e:
        return [f"the manifest is not XML: {e}"]
    level = root.find(".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")
    problems = []
    if level is None or level.get("level") != "asInvoker":
        problems.append("the manifest does not run the program as invoker")
    # Windows 8.1 reads the first, 10 (1607 on) the second and ignores the
    # first; a misspelt namespace is ignored silently by both.
    settings = "{urn:schemas-microsoft-com:asm.v3}application/{urn:schemas-microsoft-com:asm.v3}windowsSettings/"
    aware = root.find(settings + "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
    if aware is None or aware.text.strip().lower() != "true/pm":
        problems.append("the manifest does not declare per-monitor DPI awareness (dpiAware true/pm)")
    awareness = root.find(settings + "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
    first = awareness.text.split(",")[0].strip().lower() if awareness is not None and awareness.text else ""
    if first != "permonitorv2":
        problems.append("the manifest does not ask for PerMonitorV2 first (dpiAwareness)")
    return problems


def legal_copyright(pe):
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                value = table.entries.get(b"LegalCopyright")
                if value:
                    return value.decode("utf-8")
    return ""


def main(path, arch, listing):
    pe = pefile.PE(path)
    problems = []
    machine, magic = MACHINES[arch]
    if pe.FILE_HEADER.Machine != machine:
        problems.append(f"machine {pe.FILE_HEADER.Machine:#x}, not {arch}")
    if (pe.OPTIONAL_HEADER.Magic == 0x20B) != (magic == "PE32+"):
        problems.append(f"not {magic}")
    if pe.OPTIONAL_HEADER.Subsystem != 2:
        problems.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the Windows GUI (2)")
    found = resources(pe)
    for kind, name, file in read_list(listing):
        key = (RT.get(kind, kind.upper()), name.upper())
        want = open(file, "rb").read()
        got = found.get(key)
        if got is None:
            problems.append(f"no {kind} resource {name}")
        elif got != want:
            problems.append(f"{kind} {name} is {len(got)} bytes, not the {len(want)} of {file}")
        else:
            print(f"{path}: {kind} {name}: {len(got)} bytes")
    for kind in ("GROUP_ICON", "VERSION", "MANIFEST"):
        if not any(k == RT[kind] for k, _ in found):
            problems.append(f"no {kind} resource")
    copyright = legal_copyright(pe)
    if not ("The Vedení tepla developers" in copyright and "GPL" in copyright):
        problems.append(f"the version resource's copyright line is {copyright!r}, without the authors and the licence")
    manifest = next((v for (k, _), v in found.items() if k == RT["MANIFEST"]), b"")
    problems += manifest_problems(manifest)
    for p in problems:
        print(f"{path}: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[2] not in MACHINES:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(*sys.argv[1:]))
