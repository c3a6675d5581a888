#!/usr/bin/python3
"""Prints the DLLs each Windows executable imports, and fails when one is not
part of Windows: the mingw runtimes (libstdc++, libgcc, libwinpthread) and
libjpeg must be linked in, as a pupil's PC has none of them.

usage: pe-imports.py PROGRAM.exe...
"""
import sys

import pefile  # Debian's python3-pefile, hence /usr/bin/python3 above

# Windows' own DLLs that our programs may use; anything else is a DLL we
# would have to ship.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "winmm.dll",
    "msvcrt.dll", "ucrtbase.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "comdlg32.dll", "uxtheme.dll", "imm32.dll", "shlwapi.dll",
    "version.dll", "ws2_32.dll", "bcrypt.dll", "ntdll.dll", "dwmapi.dll",
    "oleacc.dll",
}


def imported_dlls(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"],
    ])
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    return sorted({e.dll.decode("ascii", "replace") for e in entries}, key=str.lower)


def is_system(dll):
    name = dll.lower()
    return name in SYSTEM_DLLS or name.startswith(("api-ms-win-", "ext-ms-win-"))


def main(paths):
    if not paths:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        dlls = imported_dlls(path)
        foreign = [d for d in dlls if not is_system(d)]
        print(f"{path}: {', '.join(dlls)}")
        if foreign:
            print(f"{path}: imports DLLs that Windows does not have: {', '.join(foreign)}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
