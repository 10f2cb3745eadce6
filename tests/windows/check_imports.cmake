# Fails when PROGRAM imports a DLL beyond KERNEL32 and the C runtime: the
# program must run on a bare Windows with nothing installed beside it.
#   cmake -DOBJDUMP=... -DPROGRAM=... -P check_imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" name "${import}")
  string(TOLOWER "${name}" name)
  if(NOT name MATCHES "^(kernel32|msvcrt)\\.dll$")
    message(FATAL_ERROR "${PROGRAM} imports ${name}")
  endif()
endforeach()
message(STATUS "imports: ${imports}")
