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
# Every other platform of platform/platforms.list has the targets NAME (its
# build), its test and package targets, lint-NAME and clean-NAME: make
# windows, test-windows, package-windows; make web, test-web (and web-run).

# The platforms, from platform/platforms.list: for each NAME and FIELD of its
# head, NAME.FIELD holds the field ("-" is empty). The host's is the one that
# names no system.
PLATFORM_FIELDS := name system build toolchain compiler tidy test package artefacts
PLATFORM_LINES := $(shell sed -n 's/[[:space:]]\{1,\}/|/g; /^[^#|]/p' platform/platforms.list)
# $(call read-fields,FIELDS,VALUES,NAME): NAME.FIELD := VALUE, pair by pair.
read-fields = $(if $(1),$(eval $(3).$(firstword $(1)) := $(filter-out -,$(firstword $(2))))$(call \
  read-fields,$(wordlist 2,99,$(1)),$(wordlist 2,99,$(2)),$(3)))
$(foreach line,$(PLATFORM_LINES),$(call \
  read-fields,$(PLATFORM_FIELDS),$(subst |, ,$(line)),$(firstword $(subst |, ,$(line)))))
PLATFORMS := $(foreach line,$(PLATFORM_LINES),$(firstword $(subst |, ,$(line))))
HOST_PLATFORM := $(firstword $(foreach name,$(PLATFORMS),$(if $($(name).system),,$(name))))
CROSS_PLATFORMS := $(filter-out $(HOST_PLATFORM),$(PLATFORMS))

BUILD ?= $($(HOST_PLATFORM).build)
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

# The project's own folders, for lint: those that .clang-tidy's header
# filter names, '/(app|bench|...)/'.
LINT_DIRS := $(shell sed -n "s/^HeaderFilterRegex: '\/(\([a-z_|]*\)).*/\1/p" .clang-tidy | tr '|' ' ')
LINT_SOURCES = $(shell find $(LINT_DIRS) -name '*.cpp' -o -name '*.h' | sort)

PACKAGE_DIR = $(BUILD)/packages

.PHONY: all build run test test-sanitize test-libcxx bench fuzz lint install clean
.PHONY: package package-deb test-package test-reproducible missing-packages $(HOST_PLATFORM)

all: build

# The host's build has the host platform's name too, as every other has its own.
$(HOST_PLATFORM): build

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

# Then the benchmarks that other platforms' declarations add (NAME_BENCH),
# where their compilers are installed.
bench: build
	cmake --build $(BUILD) --target pivrak_bench -j $(JOBS)
	@$(foreach name,$(CROSS_PLATFORMS),$(if $($(call upper,$(name))_BENCH),$(call \
	  if-installed,$(name),$($(call upper,$(name))_BENCH));))

fuzz:
	$(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DPIVRAK_FUZZ=ON -DPIVRAK_TESTS=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Layout as .clang-format has it, then clang-tidy with .clang-tidy over every
# translation unit of the project in the release build's compile_commands.json
# (its headers come with them), then over those that only another
# platform's build compiles (lint-windows, lint-web: where its compiler is
# installed). Any finding fails. Each compile database is first brought up to
# the sources as they are (by a configure again, where CMake's files changed).
lint: $(BUILD)/CMakeCache.txt
	$(if $(LINT_DIRS),,$(error .clang-tidy's HeaderFilterRegex names no folders))
	clang-format --dry-run --Werror $(LINT_SOURCES)
	cmake --build $(BUILD) --target help >/dev/null
	cmake/tidy.py --jobs $(JOBS) $(BUILD) $(LINT_DIRS)
	@$(foreach name,$(CROSS_PLATFORMS),$(call if-installed,$(name),lint-$(name));)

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

# What a fresh machine lacks for the builds and tests of every platform, as
# the packages that each declaration names in NAME_PACKAGES, one PROBE=PACKAGES
# a word: PACKAGES (separated by commas) where PROBE, a command or a path
# (a pattern, or several separated by |), is not found. .ci/run installs them.
comma := ,
found = $(if $(findstring /,$(1)),$(wildcard $(1)),$(shell command -v $(1) 2>/dev/null))
missing = $(if $(strip $(foreach probe,$(subst |, ,$(word 1,$(subst =, ,$(1)))),$(call \
  found,$(probe)))),,$(subst $(comma), ,$(word 2,$(subst =, ,$(1)))))
missing-packages:
	@echo $(sort $(foreach need,$(foreach name,$(PLATFORMS),$($(call upper,$(name))_PACKAGES)),$(call \
	  missing,$(need))))

# $(call upper,NAME): NAME as the start of a variable's name, WINDOWS_BUILD.
upper = $(shell echo $(1) | tr a-z- A-Z_)

# $(call if-installed,NAME,TARGET): a shell command that makes TARGET where
# the compiler of platform NAME is installed (or it names none), and says so
# where it is not.
if-installed = $(if $($(1).compiler),if command -v $($(1).compiler) >/dev/null; then \
  $(MAKE) --no-print-directory $(2); else echo "$(2) skipped: no $($(1).compiler)"; fi,$(MAKE) \
  --no-print-directory $(2))

# Every platform's own part: what its build, tests and packages need beyond
# what the template below gives them (platform/NAME/platform.mk).
include $(foreach name,$(PLATFORMS),$(wildcard platform/$(name)/platform.mk))

# The targets of every platform but the host, from its line of the list and
# its declaration, which may set
#   NAME_CONFIGURE  more settings of its configure
#   NAME_ENV        the environment of every cmake over its build
#   NAME_TEST_NEEDS what its tests need made first; NAME_TEST_ENV their environment
#   NAME_PACKING    the recipe of its package target
#   NAME_BENCH      its target of benchmarks, which make bench makes too
# with NAME in capitals, as in NAME_BUILD, its build folder.
# $(call cross-platform,NAME,NAME in capitals)
define cross-platform
$(2)_BUILD ?= $($(1).build)
.PHONY: $(1) $($(1).test) $($(1).package) lint-$(1) clean-$(1)

$$($(2)_BUILD)/CMakeCache.txt:
	$$(call configure,$$($(2)_BUILD),-DCMAKE_BUILD_TYPE=Release \
	  $(if $(filter %.cmake,$($(1).toolchain)),-DCMAKE_TOOLCHAIN_FILE=$($(1).toolchain)) \
	  $$($(2)_CONFIGURE),$$($(2)_ENV) $(filter-out %.cmake,$($(1).toolchain)))

$(1): $$($(2)_BUILD)/CMakeCache.txt
	$$($(2)_ENV) cmake --build $$($(2)_BUILD) -j $$(JOBS)

$($(1).test): $(1) $$($(2)_TEST_NEEDS)
	$$($(2)_TEST_ENV) ctest --test-dir $$($(2)_BUILD) --output-on-failure -j $$(JOBS)

$(if $($(1).package),$($(1).package): $(1)
	$$($(2)_PACKING))

lint-$(1): $$($(2)_BUILD)/CMakeCache.txt $$(BUILD)/CMakeCache.txt
	$$($(2)_ENV) cmake --build $$($(2)_BUILD) --target help >/dev/null
	$$($(2)_ENV) cmake/tidy.py --jobs $$(JOBS) $(if $($(1).tidy),--cross $($(1).tidy)) --skip $$(BUILD) \
	  $$($(2)_BUILD) $$(LINT_DIRS)

clean: clean-$(1)
clean-$(1):
	rm -rf $$($(2)_BUILD)
endef
$(foreach name,$(CROSS_PLATFORMS),$(eval $(call cross-platform,$(name),$(call upper,$(name)))))
