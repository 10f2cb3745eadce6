# The platform this build is for: the line of platforms.list whose system is
# CMake's CMAKE_SYSTEM_NAME, else the host's (the line without one). Its
# folder holds its units and their tests, CMakeLists.txt (the library
# pivrak_platform, and any program of its own), platform.mk (what the
# Makefile adds for it) and build.cmake, which the top level includes at
# once: what the platform sets for the whole build, and the two functions
# that the program's folder and the tests' call,
#   pivrak_platform_program(TARGET)  how the program is linked and installed
#   pivrak_platform_tests(TARGET)    its units joining the unit tests, how
#                                    those run, and its end-to-end tests
# It may name in PIVRAK_PLATFORM_PACKAGING a file that the top level
# includes last, once the program exists.
include(${PROJECT_SOURCE_DIR}/cmake/platforms_list.cmake)
function(pivrak_pick_platform out)
  pivrak_platform_names(names)
  foreach(name IN LISTS names)
    pivrak_platform_field(${name} system system)
    if(NOT system)
      set(host ${name})
    elseif(system STREQUAL CMAKE_SYSTEM_NAME)
      set(${out} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} ${host} PARENT_SCOPE)
endfunction()
pivrak_pick_platform(PIVRAK_PLATFORM)
set(PIVRAK_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR}/${PIVRAK_PLATFORM})
include(${PIVRAK_PLATFORM_DIR}/build.cmake)
