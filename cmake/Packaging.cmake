# The Debian package of the Linux build (make package-deb): the game and
# pivrak(6) under /usr, with the copyright file and the compressed changelog
# and manual page that Debian's tools look for. Dependencies come from
# dpkg-shlibdeps, so they follow whatever the binary links. The package has
# its own install component: Debian puts a game in /usr/games, while a plain
# install keeps bin/pivrak.

set(PIVRAK_PACKAGE_MAINTAINER "PIVRAK developers <pivrak@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package and its changelog")

find_program(PIVRAK_GZIP gzip REQUIRED)
set(PIVRAK_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pivrak)

# Compressed as Debian wants them: best compression, no name or time stamp,
# so that the same sources give the same bytes.
function(pivrak_gzip source output)
  get_filename_component(name ${output} NAME_WLE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}
    COMMAND ${PIVRAK_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()

configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.in @ONLY)
pivrak_gzip(${PROJECT_SOURCE_DIR}/doc/pivrak.6 ${CMAKE_CURRENT_BINARY_DIR}/packaging/pivrak.6.gz)
pivrak_gzip(${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.in
            ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(pivrak_packaging ALL
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/pivrak.6.gz
          ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/pivrak.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(TARGETS pivrak RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/pivrak.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${PIVRAK_PACKAGE_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# Only the package's own component, as one package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};pivrak;debian;/")
set(CPACK_PACKAGE_NAME pivrak)
set(CPACK_PACKAGE_VENDOR "The PIVRAK developers")
set(CPACK_PACKAGE_CONTACT "${PIVRAK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word puzzle for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Each run draws a word from a built-in list, scrambles its letters and lets\n"
    "the player put them back in order with a two-letter cursor, then reports\n"
    "the time taken, the moves made and the moves per second. It plays in an\n"
    "80 x 25 terminal and with redirected standard input and output.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's permissions whatever the umask of the machine that builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
