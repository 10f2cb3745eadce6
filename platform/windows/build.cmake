# Windows' part of the build: pivrak.exe installed as bin/pivrak.exe (the
# zip is make package-windows); the unit tests as one run under wine, and
# pivrak.exe's imports, its end-to-end tests under wine and its zip.

function(pivrak_platform_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The unit tests as one test (one wine process for all of them), the
# end-to-end tests of pivrak.exe in tmux and in a console window. One wine
# prefix inside the build folder, with an X display of its own where Xvfb is
# at hand, is made before them, and its wine server and display are ended
# after them.
function(pivrak_platform_tests target)
  set(units ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests)
  target_sources(${target} PRIVATE
    ${units}/cell_painter_test.cpp
    ${units}/console_key_map_test.cpp
    ${units}/console_keys_test.cpp
    ${units}/last_screen_hold_test.cpp
    ${units}/stream_io_test.cpp)

  set(scripts ${PROJECT_SOURCE_DIR}/tests/windows)
  add_test(NAME windows.imports COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
           -DPROGRAM=$<TARGET_FILE:pivrak> -P ${scripts}/check_imports.cmake)

  set(wine ${scripts}/wine.sh)
  set(wine_environment "PIVRAK_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")

  add_test(NAME windows.wine_prefix COMMAND ${wine} --prepare)
  # An X display of the prefix's own, for the console window's test; none
  # where the machine has no Xvfb. Ended with the wine server.
  add_test(NAME windows.wine_display COMMAND ${wine} --start-display)
  add_test(NAME windows.wine_stop COMMAND ${wine} --stop)
  set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(windows.wine_display PROPERTIES FIXTURES_SETUP wine TIMEOUT 60
    DEPENDS windows.wine_prefix)
  set_tests_properties(windows.wine_stop PROPERTIES FIXTURES_CLEANUP wine)

  add_test(NAME windows.unit COMMAND ${wine} $<TARGET_FILE:${target}>)
  set_tests_properties(windows.unit PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)

  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME windows.e2e COMMAND ${Python3_EXECUTABLE} -m unittest -v test_windows
           WORKING_DIRECTORY ${scripts})
  set_tests_properties(windows.e2e PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
    ENVIRONMENT "PIVRAK_WINDOWS_BINARY=$<TARGET_FILE:pivrak>;PIVRAK_WINE=${wine};${PIVRAK_TEST_KIT};PYTHONDONTWRITEBYTECODE=1")
  # The zip's contents and name; no wine needed.
  add_test(NAME windows.package COMMAND ${Python3_EXECUTABLE} -m unittest -v test_package
           WORKING_DIRECTORY ${scripts})
  set_tests_properties(windows.package PROPERTIES ENVIRONMENT
    "PIVRAK_WINDOWS_BINARY=$<TARGET_FILE:pivrak>;PIVRAK_WINDOWS_BUILD=${CMAKE_BINARY_DIR};PIVRAK_VERSION=${PROJECT_VERSION};${PIVRAK_TEST_KIT};PYTHONDONTWRITEBYTECODE=1")

  foreach(test windows.wine_prefix windows.wine_display windows.wine_stop windows.unit windows.e2e)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${wine_environment})
  endforeach()
endfunction()
