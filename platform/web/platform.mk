# The page's part of the Makefile, beside what its line of platforms.list
# gives it (make web, test-web, lint-web):
#   make web        build index.html, pivrak.js, pivrak.wasm and the offline
#                   files in $(WEB_BUILD)/page
#   make web-run    serve the page on 127.0.0.1:$(WEB_PORT)
#   make test-web   the unit tests under node, then the page in chromium
#   make bench-web  the page's CPU while it waits (bench/bench_idle.mjs)
WEB_PORT ?= 8080
# Debian's emscripten finds acorn among Debian's node modules; CMake's
# emulator for the tests is plain node.
WEB_ENV := NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
WEB_CONFIGURE := -DCMAKE_CROSSCOMPILING_EMULATOR=node

# The browser tests' modules (playwright-core, axe-core), from npm into
# tests/web/node_modules, again when one is missing or of another version.
.PHONY: web-test-modules
web-test-modules:
	@(cd tests/web && npm ls >/dev/null 2>&1) || (cd tests/web && npm ci --no-audit --no-fund)
WEB_TEST_NEEDS := web-test-modules

.PHONY: web-run bench-web
web-run: web
	@echo "PIVRAK at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

WEB_BENCH := bench-web
bench-web: web web-test-modules
	node bench/bench_idle.mjs $(WEB_BUILD)/page

# emscripten, node and npm, chromium for the browser test, and its font.
WEB_PACKAGES := $(web.compiler)=emscripten node=nodejs npm=npm chromium=chromium \
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf=fonts-dejavu-core
