// Built into sanitizer builds only. The system libraries behind Qt keep a
// few allocations for the life of the process (font configuration, X and
// D-Bus connections); they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:libglib\n"
           "leak:libpulse\n";
}
