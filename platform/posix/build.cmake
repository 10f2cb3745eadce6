# POSIX's part of the build: the program installed as bin/pivrak, and
# beside it the Debian package and the manual page; the unit tests listed
# one by one, the end-to-end tests in tmux and with redirected streams.

set(PIVRAK_PLATFORM_PACKAGING ${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)

function(pivrak_platform_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(pivrak_platform_tests target)
  target_sources(${target} PRIVATE
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/output_writer_test.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/stream_io_test.cpp
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/terminal_keys_test.cpp)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  # Libraries that give the program a hostile system (LD_PRELOAD, glibc's
  # entry points), which the end-to-end tests take where they are built.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/preload ${CMAKE_CURRENT_BINARY_DIR}/preload)
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/e2e ${CMAKE_CURRENT_BINARY_DIR}/e2e)
endfunction()
