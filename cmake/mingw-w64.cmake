# Cross-builds the Windows console program with mingw-w64 (the POSIX-threads
# flavour, whose libstdc++ has std::thread and friends). The program links
# statically, so pivrak.exe needs nothing beyond KERNEL32 and the C runtime.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PIVRAK_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "The mingw-w64 target triple")
set(CMAKE_C_COMPILER ${PIVRAK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PIVRAK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PIVRAK_MINGW_PREFIX}-windres)
set(CMAKE_AR ${PIVRAK_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PIVRAK_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PIVRAK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs beside the program. At the
# link-time optimisation mingw-w64's GCC 12 takes the length-checked
# std::string::assign in TextValue for an overflow of 2^63 bytes (a false
# positive its Linux build does not show); the warning is off for the link.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wno-stringop-overflow")
# A release carries no symbol table: a third of the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
