# Usage: cmake -DPAGE=FOLDER -DTEMPLATE=FILE "-DFILES=NAME NAME..." -P stamp_service_worker.cmake
#
# Writes FOLDER/service_worker.js from the template: the names of the page's
# files in FOLDER, and the build's hash, the SHA-256 over one line
# "NAME SHA256-OF-CONTENTS\n" for each in their order (the worker checks the
# same hash over the files it fetches). The same files give the same bytes.
foreach(variable PAGE TEMPLATE FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "stamp_service_worker.cmake: ${variable} is not set")
  endif()
endforeach()

separate_arguments(names UNIX_COMMAND "${FILES}")
set(listing "")
foreach(name IN LISTS names)
  file(SHA256 "${PAGE}/${name}" digest)
  string(APPEND listing "${name} ${digest}\n")
endforeach()
string(SHA256 PAGE_BUILD "${listing}")
list(JOIN names " " PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE}/service_worker.js" @ONLY)
