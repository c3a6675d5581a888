# shellcheck shell=bash
# Sourced by tests/web/run, run-page and run-offline, from the top folder:
# configures their one web build (with the page) and sets `dir` to it.
#   build folder: $WEB_BUILD_DIR/web, default build/web
web_configure() {
    dir=${WEB_BUILD_DIR:-build}/web
    cmake -S . -B "$dir" -G Ninja --log-level=NOTICE -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake" -DVT_WEB_PAGE=ON
}
