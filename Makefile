# Thin driver over CMake.
#   make run      build if needed, start the game
#   make test     build, run every test
#   make test-libcxx  the unit tests with clang and libc++
#   make bench    whole-process benchmarks of the built binary
#   make fuzz     run each fuzz target for FUZZ_SECONDS (clang, libFuzzer)
#   make lint     clang-format check and clang-tidy over the project's sources
#   make package  the packages of the release build (the Debian package here)
#   make test-package  build the Debian package, lintian it, install it in a scratch root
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

# The project's own sources, for lint.
LINT_DIRS := app bench console fuzz game platform tests
LINT_SOURCES = $(shell find $(LINT_DIRS) -name '*.cpp' -o -name '*.h' | sort)
LINT_PATTERN := ^$(CURDIR)/($(shell echo $(LINT_DIRS) | tr ' ' '|'))/

# Every package `make package` makes: the Debian package and the Windows zip.
PACKAGES := package-deb package-windows
PACKAGE_DIR = $(BUILD)/packages

.PHONY: all build run test test-sanitize test-libcxx bench fuzz lint install clean
.PHONY: package package-deb test-package

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/pivrak

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DPIVRAK_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The unit tests and fuzz replays with clang and libc++, as a macOS build has
# them: GoogleTest from its sources with the same library, never an installed
# one built for libstdc++. The end-to-end tests need nothing of this build.
test-libcxx:
	cmake -S . -B $(LIBCXX_BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build $(LIBCXX_BUILD) -j $(JOBS)
	@if ldd $(LIBCXX_BUILD)/tests/pivrak_unit_tests | grep -q 'libstdc++'; then \
	  echo "test-libcxx: the unit tests link libstdc++" >&2; exit 1; fi
	ctest --test-dir $(LIBCXX_BUILD) --output-on-failure -j $(JOBS) -E '^e2e\.'

bench: build
	cmake --build $(BUILD) --target pivrak_bench_tools -j $(JOBS)
	python3 bench/run_bench.py --build $(BUILD)
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory bench-web; \
	  else echo "bench-web skipped: no emscripten"; fi

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DPIVRAK_FUZZ=ON -DPIVRAK_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Layout as .clang-format has it, then clang-tidy with .clang-tidy over every
# translation unit of the project in the release build's compile_commands.json
# (its headers come with them). Any finding fails.
lint: $(BUILD)/CMakeCache.txt
	clang-format --dry-run --Werror $(LINT_SOURCES)
	sed -n 's/^ *"file": "\(.*\)",\{0,1\}$$/\1/p' $(BUILD)/compile_commands.json | \
	  grep -E '$(LINT_PATTERN)' | sort -u | \
	  xargs -r -n 1 -P $(JOBS) clang-tidy -p $(BUILD) --quiet --warnings-as-errors='*'

package: $(PACKAGES)

package-deb: build
	rm -f $(PACKAGE_DIR)/*.deb
	cpack --config $(BUILD)/CPackConfig.cmake -G DEB -B $(PACKAGE_DIR)

test-package: package-deb
	cmake/check_deb_package.sh $(wildcard $(PACKAGE_DIR)/*.deb)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(LIBCXX_BUILD)

# web: the game as a static page (emscripten), in $(WEB_BUILD)/page.
#   make web        build index.html, pivrak.js, pivrak.wasm
#   make web-run    serve the page on 127.0.0.1:$(WEB_PORT)
#   make test-web   the unit tests under node, then the page in chromium
#   make bench-web  the page's CPU while it waits (web/bench_idle.mjs)
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# Debian's emscripten finds acorn among Debian's node modules; CMake's
# emulator for the tests is plain node.
WEB_ENV := NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}

.PHONY: web web-run test-web bench-web clean-web

$(WEB_BUILD)/CMakeCache.txt:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=node

web: $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	@echo "PIVRAK at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

test-web: web
	@[ -d web/node_modules/playwright-core ] || (cd web && npm ci)
	ctest --test-dir $(WEB_BUILD) --output-on-failure

bench-web: web
	@[ -d web/node_modules/playwright-core ] || (cd web && npm ci)
	node web/bench_idle.mjs $(WEB_BUILD)/page

clean: clean-web
clean-web:
	rm -rf $(WEB_BUILD)

# windows: the mingw-w64 cross build, its tests under wine (one prefix in the
# build folder, its wine server ended after the tests), and the .zip.
WINDOWS_BUILD ?= build-windows
# The zip is named with the project's version, as CMake has it.
WINDOWS_VERSION = $(shell sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WINDOWS_BUILD)/CMakeCache.txt)
WINDOWS_ZIP ?= $(WINDOWS_BUILD)/pivrak-$(WINDOWS_VERSION)-windows.zip
.PHONY: windows test-windows package-windows clean-windows

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -G "$(CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The redirected runs are compared with the Linux build's.
test-windows: windows build
	PIVRAK_LINUX_BINARY=$(CURDIR)/$(BUILD)/app/pivrak \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

# pivrak.exe, README.txt and the manual as pivrak.txt, in a folder pivrak/.
package-windows: windows
	python3 platform/windows/package_zip.py $(WINDOWS_BUILD)/app/pivrak.exe . $(WINDOWS_ZIP)

clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_BUILD)
