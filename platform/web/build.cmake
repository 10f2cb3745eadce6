# The page's part of the build. Its exceptions are JavaScript's, which work
# beside asyncify (this emscripten's wasm exceptions do not): every unit is
# compiled and linked for them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The program is the page, a static folder of index.html, pivrak.js and
# pivrak.wasm. Asyncify lets the game's loops sleep while the browser runs.
function(pivrak_platform_program target)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(web ${PROJECT_SOURCE_DIR}/web)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 -sENVIRONMENT=web
    "SHELL:--pre-js ${web}/spoken.js" "SHELL:--pre-js ${web}/page.js")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${page}
    LINK_DEPENDS "${web}/spoken.js;${web}/page.js")
  configure_file(${web}/index.html ${page}/index.html COPYONLY)
endfunction()

# The unit tests under node (the cross-compiling emulator) as one test,
# since each listed test would start node again; node's fetch would try the
# .wasm file as a URL. Then the page itself in chromium.
function(pivrak_platform_tests target)
  target_sources(${target} PRIVATE
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/browser_keys_test.cpp)
  add_test(NAME unit_tests_node COMMAND ${target})
  set_tests_properties(unit_tests_node PROPERTIES
    ENVIRONMENT "NODE_OPTIONS=--no-experimental-fetch" TIMEOUT 300)
  add_test(NAME web.browser COMMAND node ${PROJECT_SOURCE_DIR}/tests/web/browser_test.mjs
           ${CMAKE_BINARY_DIR}/page)
  set_tests_properties(web.browser PROPERTIES TIMEOUT 300)
endfunction()
