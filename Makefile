# Thin driver over CMake.
#   make run      build if needed, start the game
#   make test     build, run every test
#   make test-libcxx  the unit tests with clang and libc++
#   make bench    whole-process benchmarks of the built binary
#   make fuzz     run each fuzz target for FUZZ_SECONDS (clang, libFuzzer)
#   make lint     clang-format check and clang-tidy over the project's sources
#   make package  the Debian package of the release build
#   make test-package  build the Debian package, lintian it, install it in a scratch root
#   make test-reproducible  build every artefact twice in two folders and compare them
#   make install  PREFIX=/usr/local DESTDIR=
#   make windows  cross-build pivrak.exe with mingw-w64 (test-windows, package-windows)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
LIBCXX_BUILD ?= build-libcxx
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
DESTDIR ?=
CMAKE_GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON: a warning in the project's own code fails the build (CI sets it).
WERROR ?= OFF
# More settings for every configure, e.g. CMAKE_ARGS=-DPIVRAK_TESTS=OFF.
CMAKE_ARGS ?=

# The times that the archives, the packages and pivrak.exe carry: the last
# commit's, so that a build can be repeated bit for bit; without git, a fixed
# date (the first release's).
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(or $(shell git log -1 --format=%ct 2>/dev/null),1797811200)
endif
export SOURCE_DATE_EPOCH

# $(call configure,FOLDER,SETTINGS[,WRAPPER]): cmake -S . -B FOLDER. A
# configure that fails takes its cache with it, so that the next one starts
# afresh instead of building on what it left.
define configure
$(3) cmake -S . -B $(1) -G "$(CMAKE_GENERATOR)" -DPIVRAK_WERROR=$(WERROR) $(2) $(CMAKE_ARGS) || \
  { rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; exit 1; }
endef

# The Python tests' kit (the game model, the /proc probe), for the benchmarks.
TEST_KIT := PYTHONPATH=$(CURDIR)/tests/lib

# The project's own sources, for lint.
LINT_DIRS := app bench console fuzz game platform tests
LINT_SOURCES = $(shell find $(LINT_DIRS) -name '*.cpp' -o -name '*.h' | sort)

PACKAGE_DIR = $(BUILD)/packages

.PHONY: all build run test test-sanitize test-libcxx bench fuzz lint install clean
.PHONY: package package-deb test-package test-reproducible

all: build

$(BUILD)/CMakeCache.txt:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX))

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/pivrak

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Debug -DPIVRAK_SANITIZE=ON)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The unit tests and fuzz replays with clang and libc++, as a macOS build has
# them: GoogleTest from its sources with the same library, never an installed
# one built for libstdc++. The end-to-end tests need nothing of this build.
test-libcxx:
	$(call configure,$(LIBCXX_BUILD),-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
	cmake --build $(LIBCXX_BUILD) -j $(JOBS)
	@if ldd $(LIBCXX_BUILD)/tests/pivrak_unit_tests | grep -q 'libstdc++'; then \
	  echo "test-libcxx: the unit tests link libstdc++" >&2; exit 1; fi
	ctest --test-dir $(LIBCXX_BUILD) --output-on-failure -j $(JOBS) -E '^e2e\.'

bench: build
	cmake --build $(BUILD) --target pivrak_bench_tools -j $(JOBS)
	$(TEST_KIT) python3 bench/run_bench.py --build $(BUILD)
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory bench-web; \
	  else echo "bench-web skipped: no emscripten"; fi

fuzz:
	$(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DPIVRAK_FUZZ=ON -DPIVRAK_TESTS=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Layout as .clang-format has it, then clang-tidy with .clang-tidy over every
# translation unit of the project in the release build's compile_commands.json
# (its headers come with them), then over those that only the Windows build
# or only the page compiles (lint-windows, lint-web: where mingw-w64 and
# emscripten are installed). Any finding fails.
lint: $(BUILD)/CMakeCache.txt
	clang-format --dry-run --Werror $(LINT_SOURCES)
	cmake/tidy.py --jobs $(JOBS) $(BUILD) $(LINT_DIRS)
	@if command -v $(MINGW_CXX) >/dev/null; then $(MAKE) --no-print-directory lint-windows; \
	  else echo "lint-windows skipped: no $(MINGW_CXX)"; fi
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory lint-web; \
	  else echo "lint-web skipped: no emscripten"; fi

package: package-deb

# The umask is Debian's, so that the package's modes do not follow the
# builder's.
package-deb: build
	rm -f $(PACKAGE_DIR)/*.deb
	umask 022 && cpack --config $(BUILD)/CPackConfig.cmake -G DEB -B $(PACKAGE_DIR)

test-package: package-deb
	cmake/check_deb_package.sh $(wildcard $(PACKAGE_DIR)/*.deb)

# The release build, the Debian package, pivrak.exe, its zip and the page,
# made twice from copies of the sources in two folders, and compared.
REPRODUCIBLE_BUILD ?= build-reproducible
test-reproducible:
	WERROR=$(WERROR) cmake/check_reproducible.sh $(REPRODUCIBLE_BUILD) $(JOBS)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(LIBCXX_BUILD)

# web: the game as a static page (emscripten), in $(WEB_BUILD)/page.
#   make web        build index.html, pivrak.js, pivrak.wasm and the offline files
#   make web-run    serve the page on 127.0.0.1:$(WEB_PORT)
#   make test-web   the unit tests under node, then the page in chromium
#   make bench-web  the page's CPU while it waits (bench/bench_idle.mjs)
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# Debian's emscripten finds acorn among Debian's node modules; CMake's
# emulator for the tests is plain node.
WEB_ENV := NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}

.PHONY: web web-run test-web bench-web lint-web clean-web

$(WEB_BUILD)/CMakeCache.txt:
	$(call configure,$(WEB_BUILD),-DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR=node,$(WEB_ENV) emcmake)

web: $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	@echo "PIVRAK at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

# The browser tests' modules (playwright-core, axe-core), from npm into
# tests/web/node_modules, again when one is missing or of another version.
WEB_TEST_MODULES := @(cd tests/web && npm ls >/dev/null 2>&1) || (cd tests/web && npm ci)

test-web: web
	$(WEB_TEST_MODULES)
	ctest --test-dir $(WEB_BUILD) --output-on-failure

bench-web: web
	$(WEB_TEST_MODULES)
	node bench/bench_idle.mjs $(WEB_BUILD)/page

lint-web: $(WEB_BUILD)/CMakeCache.txt $(BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake/tidy.py --jobs $(JOBS) --skip $(BUILD) $(WEB_BUILD) $(LINT_DIRS)

clean: clean-web
clean-web:
	rm -rf $(WEB_BUILD)

# windows: the mingw-w64 cross build, its tests under wine (one prefix in the
# build folder, its wine server ended after the tests), and the .zip.
WINDOWS_BUILD ?= build-windows
# The zip is named with the project's version, as CMake has it.
WINDOWS_VERSION = $(shell sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WINDOWS_BUILD)/CMakeCache.txt)
WINDOWS_ZIP ?= $(WINDOWS_BUILD)/pivrak-$(WINDOWS_VERSION)-windows.zip
.PHONY: windows test-windows package-windows lint-windows clean-windows
MINGW_CXX := x86_64-w64-mingw32-g++-posix

$(WINDOWS_BUILD)/CMakeCache.txt:
	$(call configure,$(WINDOWS_BUILD),-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The redirected runs are compared with the Linux build's.
test-windows: windows build
	PIVRAK_LINUX_BINARY=$(CURDIR)/$(BUILD)/app/pivrak \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

# pivrak.exe, README.txt and the manual as pivrak.txt, in a folder pivrak/.
package-windows: windows
	python3 platform/windows/package_zip.py $(WINDOWS_BUILD)/app/pivrak.exe . $(WINDOWS_ZIP)

lint-windows: $(WINDOWS_BUILD)/CMakeCache.txt $(BUILD)/CMakeCache.txt
	cmake/tidy.py --jobs $(JOBS) --skip $(BUILD) $(WINDOWS_BUILD) $(LINT_DIRS)

clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_BUILD)
