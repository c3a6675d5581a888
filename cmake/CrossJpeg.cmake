# libjpeg for a cross build (Windows with mingw-w64, WebAssembly with
# emscripten), built once per build tree from Debian's libjpeg-turbo source
# by build-libjpeg with this build's toolchain file. After include(),
# find_package(JPEG) finds it and gives JPEG::JPEG as on Linux.
if(NOT CMAKE_TOOLCHAIN_FILE)
  message(FATAL_ERROR "CrossJpeg.cmake needs the cross build's toolchain file (cmake/mingw-w64-*.cmake, cmake/emscripten.cmake)")
endif()

set(VT_CROSS_JPEG_DIR ${CMAKE_BINARY_DIR}/libjpeg-cross)
if(NOT EXISTS ${VT_CROSS_JPEG_DIR}/install/lib/libjpeg.a)
  message(NOTICE "Building libjpeg for ${CMAKE_SYSTEM_NAME} from Debian's source (once per build tree)")
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/build-libjpeg ${CMAKE_TOOLCHAIN_FILE} ${VT_CROSS_JPEG_DIR}
    RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "libjpeg for ${CMAKE_SYSTEM_NAME} could not be built")
  endif()
endif()

set(JPEG_INCLUDE_DIR ${VT_CROSS_JPEG_DIR}/install/include CACHE PATH "libjpeg headers of the cross build" FORCE)
set(JPEG_LIBRARY ${VT_CROSS_JPEG_DIR}/install/lib/libjpeg.a CACHE FILEPATH "static libjpeg of the cross build" FORCE)
