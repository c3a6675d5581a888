# libjpeg for Windows, built once per build tree from Debian's libjpeg-turbo
# source by build-libjpeg-windows with this build's toolchain file. After
# include(), find_package(JPEG) finds it and gives JPEG::JPEG as on Linux.
if(NOT CMAKE_TOOLCHAIN_FILE)
  message(FATAL_ERROR "WindowsJpeg.cmake needs a mingw-w64 toolchain file (cmake/mingw-w64-*.cmake)")
endif()

set(VT_WINDOWS_JPEG_DIR ${CMAKE_BINARY_DIR}/libjpeg-windows)
if(NOT EXISTS ${VT_WINDOWS_JPEG_DIR}/install/lib/libjpeg.a)
  message(NOTICE "Building libjpeg for Windows from Debian's source (once per build tree)")
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/build-libjpeg-windows ${CMAKE_TOOLCHAIN_FILE} ${VT_WINDOWS_JPEG_DIR}
    RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "libjpeg for Windows could not be built")
  endif()
endif()

set(JPEG_INCLUDE_DIR ${VT_WINDOWS_JPEG_DIR}/install/include CACHE PATH "libjpeg headers for Windows" FORCE)
set(JPEG_LIBRARY ${VT_WINDOWS_JPEG_DIR}/install/lib/libjpeg.a CACHE FILEPATH "static libjpeg for Windows" FORCE)
