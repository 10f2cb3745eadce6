# The page's part of the build. Its exceptions are JavaScript's, which work
# beside asyncify (this emscripten's wasm exceptions do not): every unit is
# compiled and linked for them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The program is the page, a static folder of index.html, pivrak.js and
# pivrak.wasm. Asyncify lets the game's loops sleep while the browser runs.
# Beside them, what lets the page be installed and play offline: its app
# manifest, the icons drawn for it, offline.js, which registers the service
# worker, and the worker, written last with the hash of all the others.
function(pivrak_platform_program target)
  set(page ${CMAKE_BINARY_DIR}/page)
  set(web ${PROJECT_SOURCE_DIR}/web)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 -sENVIRONMENT=web
    "SHELL:--pre-js ${web}/spoken.js" "SHELL:--pre-js ${web}/page.js")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${page}
    LINK_DEPENDS "${web}/spoken.js;${web}/page.js")
  set(copied index.html offline.js manifest.webmanifest)
  foreach(name IN LISTS copied)
    configure_file(${web}/${name} ${page}/${name} COPYONLY)
  endforeach()
  list(TRANSFORM copied PREPEND ${page}/ OUTPUT_VARIABLE copied_files)

  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(icons icon-192.png icon-512.png)
  list(TRANSFORM icons PREPEND ${page}/ OUTPUT_VARIABLE icon_files)
  add_custom_command(OUTPUT ${icon_files}
    COMMAND ${Python3_EXECUTABLE} ${here}/draw_icons.py ${page} 192 512
    DEPENDS ${here}/draw_icons.py VERBATIM)

  # The files the worker keeps, in the order its hash lists them: the
  # program's two straight after index.html, then the rest as copied.
  set(kept ${copied} ${icons})
  list(INSERT kept 1 pivrak.js pivrak.wasm)
  list(JOIN kept " " kept_names)
  add_custom_command(OUTPUT ${page}/service_worker.js
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DTEMPLATE=${web}/service_worker.js
            "-DFILES=${kept_names}" -P ${here}/stamp_service_worker.cmake
    DEPENDS ${target} $<TARGET_FILE:${target}> ${copied_files} ${icon_files}
            ${web}/service_worker.js ${here}/stamp_service_worker.cmake
    VERBATIM)
  add_custom_target(${target}_offline ALL DEPENDS ${page}/service_worker.js)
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
