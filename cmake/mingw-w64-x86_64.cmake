# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
set(VT_MINGW_TRIPLE x86_64-w64-mingw32)
set(VT_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
