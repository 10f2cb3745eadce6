# Reads platform/platforms.list, the one list of the platforms (its head says
# what each field means), for platform/platforms.cmake and the toolchains:
#   pivrak_platform_names(OUT)                the platforms' names, in order
#   pivrak_platform_field(NAME FIELD OUT)     one field of NAME's line, with
#                                             "-" read as empty
include_guard(GLOBAL)
set(PIVRAK_PLATFORMS_LIST ${CMAKE_CURRENT_LIST_DIR}/../platform/platforms.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PIVRAK_PLATFORMS_LIST})

function(pivrak_platform_names out)
  file(STRINGS ${PIVRAK_PLATFORMS_LIST} lines REGEX "^[^# \t]")
  list(TRANSFORM lines REPLACE "[ \t].*" "")
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

function(pivrak_platform_field name field out)
  set(fields name system build toolchain compiler tidy test package artefacts)
  list(FIND fields ${field} index)
  file(STRINGS ${PIVRAK_PLATFORMS_LIST} line REGEX "^${name}[ \t]")
  string(REGEX REPLACE "[ \t]+" ";" values "${line}")
  list(LENGTH values count)
  list(LENGTH fields expected)
  if(index LESS 0 OR NOT count EQUAL expected)
    message(FATAL_ERROR "platforms.list has no field ${field} of a platform ${name}")
  endif()
  list(GET values ${index} value)
  if(value STREQUAL "-")
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
