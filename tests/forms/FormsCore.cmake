# The framework itself: components, controls, layouts, application, timer.
# One process with one QApplication on the offscreen platform.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
add_executable(forms_core_test
  FormsMainTest.cpp
  FormsLayoutTest.cpp
  FormsComponentTest.cpp
  FormsEventsTest.cpp
  FormsKeyboardTest.cpp
  PictureScaleTest.cpp
)
find_package(ZLIB REQUIRED)  # packs the pictures of PictureScaleTest
target_link_libraries(forms_core_test PRIVATE forms Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest ZLIB::ZLIB)
# Helpers shared by the test programs (support/).
target_include_directories(forms_core_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests(forms_core_test DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
