# WebAssembly with Debian's emscripten (package emscripten, set up by
# scripts/setup), run under Node.js:
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/emscripten.cmake
# The tools are called through the wrappers in emscripten/, which give them a
# Node they can use; tests run through the same Node.
set(VT_EMSCRIPTEN_TOOLS ${CMAKE_CURRENT_LIST_DIR}/emscripten)
set(CMAKE_C_COMPILER ${VT_EMSCRIPTEN_TOOLS}/emcc)
set(CMAKE_CXX_COMPILER ${VT_EMSCRIPTEN_TOOLS}/em++)
set(CMAKE_AR ${VT_EMSCRIPTEN_TOOLS}/emar CACHE FILEPATH "emscripten's ar")
set(CMAKE_RANLIB ${VT_EMSCRIPTEN_TOOLS}/emranlib CACHE FILEPATH "emscripten's ranlib")
set(CMAKE_CROSSCOMPILING_EMULATOR ${VT_EMSCRIPTEN_TOOLS}/node CACHE FILEPATH "Node for the tests")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# libc++ 13 lacks std::bit_cast: every C++ unit gets it from here.
set(CMAKE_CXX_FLAGS_INIT "-include ${VT_EMSCRIPTEN_TOOLS}/libcxx-compat.h")
