# Cross-builds the Windows console program with mingw-w64 (the POSIX-threads
# flavour, whose libstdc++ has std::thread and friends). The program links
# statically, so pivrak.exe needs nothing beyond KERNEL32 and the C runtime.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The C++ compiler is named once, as platforms.list's compiler of Windows,
# where the Makefile and CI look for it too; the other tools, and the target
# triple that names the folder of its headers and libraries, follow from it.
include(${CMAKE_CURRENT_LIST_DIR}/platforms_list.cmake)
pivrak_platform_field(windows compiler PIVRAK_MINGW_CXX)
string(REGEX REPLACE "-g\\+\\+(-posix)?$" "" PIVRAK_MINGW_TRIPLE ${PIVRAK_MINGW_CXX})
set(CMAKE_CXX_COMPILER ${PIVRAK_MINGW_CXX})
string(REPLACE "-g++" "-gcc" CMAKE_C_COMPILER ${PIVRAK_MINGW_CXX})
set(CMAKE_RC_COMPILER ${PIVRAK_MINGW_TRIPLE}-windres)
string(REPLACE "-g++" "-gcc-ar" PIVRAK_MINGW_AR ${PIVRAK_MINGW_CXX})
string(REPLACE "-g++" "-gcc-ranlib" PIVRAK_MINGW_RANLIB ${PIVRAK_MINGW_CXX})
set(CMAKE_AR ${PIVRAK_MINGW_AR} CACHE FILEPATH "")
set(CMAKE_RANLIB ${PIVRAK_MINGW_RANLIB} CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PIVRAK_MINGW_TRIPLE})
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
