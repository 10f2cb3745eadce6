# Windows' part of the Makefile, beside what its line of platforms.list gives
# it (make windows, test-windows, package-windows, lint-windows): its tests
# under wine (one prefix in the build folder, its wine server ended after
# the tests) beside the Linux build, its zip, and what CI installs for it.

# The redirected runs are compared with the Linux build's.
WINDOWS_TEST_NEEDS := build
WINDOWS_TEST_ENV = PIVRAK_LINUX_BINARY=$(CURDIR)/$(BUILD)/app/pivrak

# pivrak.exe, README.txt and the manual as pivrak.txt, in a folder pivrak/.
# The zip is named with the project's version, as CMake has it.
WINDOWS_VERSION = $(shell sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WINDOWS_BUILD)/CMakeCache.txt)
WINDOWS_ZIP ?= $(WINDOWS_BUILD)/pivrak-$(WINDOWS_VERSION)-windows.zip
WINDOWS_PACKING = python3 platform/windows/package_zip.py $(WINDOWS_BUILD)/app/pivrak.exe . $(WINDOWS_ZIP)

# The mingw-w64 cross compiler, wine, mandoc (or groff) for the manual as
# text, and a display with a way to type into it for the test of a console
# window of the game's own.
WINDOWS_PACKAGES := $(windows.compiler)=g++-mingw-w64-x86-64-posix wine=wine,wine64 \
  mandoc|groff=mandoc Xvfb=xvfb xdotool=xdotool
