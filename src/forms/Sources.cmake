# The framework's backend-neutral sources, listed once for every build that
# compiles them: the program's (src/forms) and the fuzzers' (fuzz/).
#
# forms_add_core() defines
#   forms_media    the decoders of pictures and sound: plain C++, fuzzed alone
#   forms_headers  what compiling against the framework needs (include path)
#   forms_core     everything else that knows no backend
# forms_add_framework(<name> <backend>) defines <name>: core + that backend.
# A backend is a static library that links forms_headers and defines the
# native:: functions (native/*.h); see native/qt/CMakeLists.txt.

set(FORMS_MEDIA_SOURCES
  media/Jpeg.cpp
  media/Bmp.cpp
  media/Inflate.cpp
  media/Png.cpp
  media/Wave.cpp
  media/DeferredBitmap.cpp
)
set(FORMS_CORE_SOURCES
  Types.cpp
  Text.cpp
  Component.cpp
  Control.cpp
  Label.cpp
  Shape.cpp
  Picture.cpp
  PictureScale.cpp
  Image.cpp
  Button.cpp
  GroupBox.cpp
  TrackBar.cpp
  Timer.cpp
  Announcer.cpp
  Published.cpp
  Form.cpp
  Layout.cpp
  Application.cpp
  Frame.cpp
  Inbound.cpp
  Exit.cpp
  Design.cpp
  Resources.cpp
  Sound.cpp
)
list(TRANSFORM FORMS_MEDIA_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM FORMS_CORE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
get_filename_component(FORMS_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(forms_add_core)
  find_package(JPEG REQUIRED)
  if(NOT TARGET nlohmann_json::nlohmann_json)
    find_package(nlohmann_json REQUIRED)
  endif()

  add_library(forms_media STATIC ${FORMS_MEDIA_SOURCES})
  target_include_directories(forms_media PUBLIC ${FORMS_INCLUDE_DIR})
  target_link_libraries(forms_media PRIVATE JPEG::JPEG)

  add_library(forms_headers INTERFACE)
  target_include_directories(forms_headers INTERFACE ${FORMS_INCLUDE_DIR})
  target_link_libraries(forms_headers INTERFACE forms_media)

  add_library(forms_core STATIC ${FORMS_CORE_SOURCES})
  target_link_libraries(forms_core PUBLIC forms_headers PRIVATE nlohmann_json::nlohmann_json)
endfunction()

# Core and backend go in whole: the classes register themselves from static
# initializers nothing references, and whole archives need no link order
# between the core and the backend that calls back into it.
function(forms_add_framework name backend)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,forms_core>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${backend}>")
endfunction()
