# The platform this build is for, picked here and nowhere else. Its folder
# holds its units and their tests, CMakeLists.txt (the library
# pivrak_platform, and any program of its own) and build.cmake, which the
# top level includes at once: what the platform sets for the whole build,
# and the two functions that the program's folder and the tests' call,
#   pivrak_platform_program(TARGET)  how the program is linked and installed
#   pivrak_platform_tests(TARGET)    its units joining the unit tests, how
#                                    those run, and its end-to-end tests
# It may name in PIVRAK_PLATFORM_PACKAGING a file that the top level
# includes last, once the program exists. Adding a platform is its folder
# and one entry here.
if(EMSCRIPTEN)
  set(PIVRAK_PLATFORM web)  # a page in the browser (make web)
elseif(WIN32)
  set(PIVRAK_PLATFORM windows)  # the Windows console (make windows, cmake/mingw-w64.cmake)
else()
  set(PIVRAK_PLATFORM posix)  # Linux, macOS, the BSDs (POSIX.1-2008)
endif()
set(PIVRAK_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR}/${PIVRAK_PLATFORM})
include(${PIVRAK_PLATFORM_DIR}/build.cmake)
