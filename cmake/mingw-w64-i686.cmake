# 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686-posix). Its
# programs run only under a Wine that can run 32-bit programs (wine32),
# which we do not install: see cmake/wine-run.
set(VT_MINGW_TRIPLE i686-w64-mingw32)
set(VT_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
