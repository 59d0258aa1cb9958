# klok94: `make run` builds and starts the clock, `make check` runs the quick check (one build,
# the unit and scenario tests), `make test` builds and runs every test (GCC and Clang, each a
# normal and a sanitizer build). They install the Debian packages that are missing.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
WEB ?= build-web
# Warnings fail the test builds; `make run` and `make install` only show them.
TEST_FLAGS = -DKLOK_WERROR=ON
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' | grep -v -e '^src/pixels/font_glyphs.cpp$$' -e '^src/pictures/globe_image.cpp$$' -e '^src/window/window_icon.cpp$$')

.PHONY: all deps check-deps test-deps build compile run check test test-normal test-asan test-clang test-clang-asan bench fuzz web \
        clean install install-built uninstall deb format format-check

all: build

deps:
	@bash scripts/install-deps.sh build

check-deps:
	@bash scripts/install-deps.sh check

test-deps:
	@bash scripts/install-deps.sh test

build: deps compile

# The optimised binary alone, installing nothing.
compile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKLOK_TESTS=OFF -DKLOK_BENCH=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target klok94

run: build
	./$(BUILD)/klok94 $(ARGS)

# The quick check while working: one build (GCC, no sanitizers, no benchmarks), the unit and
# scenario tests and the layer test; no end-to-end, browser or package test.
check: check-deps
	cmake -S . -B $(BUILD)-check -DCMAKE_BUILD_TYPE=Release -DKLOK_BENCH=OFF -DKLOK_PACKAGE_TEST=OFF -DKLOK_BROWSER_TEST=OFF $(TEST_FLAGS) >/dev/null
	cmake --build $(BUILD)-check -j $(JOBS) --target klok_tests klok_scenarios
	cd $(BUILD)-check && ctest --output-on-failure -j $(JOBS) -L 'unit|scenario|layers'

test: test-deps format-check test-normal test-asan test-clang test-clang-asan
	@bash scripts/test-summary.sh "GCC=$(BUILD)-test" "GCC with sanitizers=$(ASAN_BUILD)" "Clang=$(CLANG_BUILD)" \
	    "Clang with sanitizers=$(CLANG_BUILD)-asan"

test-normal:
	cmake -S . -B $(BUILD)-test -DCMAKE_BUILD_TYPE=Release $(TEST_FLAGS) >/dev/null
	cmake --build $(BUILD)-test -j $(JOBS)
	cd $(BUILD)-test && ctest --output-on-failure -j $(JOBS) -O ctest-output.log

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKLOK_SANITIZE=ON -DKLOK_BENCH=OFF -DKLOK_PACKAGE_TEST=OFF -DKLOK_BROWSER_TEST=OFF $(TEST_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -O ctest-output.log

# Debian's clang: the same sources and the same suite with the other compiler.
test-clang:
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DKLOK_BENCH=OFF -DKLOK_PACKAGE_TEST=OFF -DKLOK_BROWSER_TEST=OFF $(TEST_FLAGS) >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -O ctest-output.log

test-clang-asan:
	CXX=clang++ cmake -S . -B $(CLANG_BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DKLOK_SANITIZE=ON -DKLOK_BENCH=OFF -DKLOK_PACKAGE_TEST=OFF -DKLOK_BROWSER_TEST=OFF $(TEST_FLAGS) >/dev/null
	cmake --build $(CLANG_BUILD)-asan -j $(JOBS)
	cd $(CLANG_BUILD)-asan && ctest --output-on-failure -j $(JOBS) -O ctest-output.log

bench:
	@bash scripts/install-deps.sh bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKLOK_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench_*; do echo "== $$b"; $$b || exit 1; done
	@for s in bench/*.sh; do [ -e "$$s" ] || continue; echo "== $$s"; bash $$s $(BUILD)-bench/klok94 || exit 1; done

# fuzz/run.sh: CMake builds the fuzz targets with clang (KLOK_FUZZ), then each runs for
# FUZZ_SECONDS (libFuzzer).
fuzz:
	@bash scripts/install-deps.sh fuzz
	bash fuzz/run.sh $(FUZZ_SECONDS)

# The clock for web browsers (emscripten): $(WEB)/ holds index.html and what it loads, and
# klok94.html, everything in one file that also opens straight from the disk.
web:
	@bash scripts/install-deps.sh web
	JOBS=$(JOBS) bash scripts/build-web.sh $(WEB) $(WEB)-cmake

# The same rules as `cmake --install`; DESTDIR is honoured. Installs no packages: run
# `make deps` first on a machine that lacks them.
install: compile
	@$(MAKE) --no-print-directory install-built

# What `make install` installs, from a $(BUILD) already built. The paths are quoted: a DESTDIR or
# PREFIX may hold blanks and any letter.
install-built:
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"

# What the last `make install` from $(BUILD) put, as its install_manifest.txt lists it, under
# the same DESTDIR; then the program's own folders (libexec/klok94) if that left them empty.
# The shared folders (bin, the icon theme's) stay.
uninstall:
	@test -f "$(BUILD)/install_manifest.txt" || { echo "make uninstall: $(BUILD)/install_manifest.txt is missing: nothing was installed from $(BUILD)" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do \
	    [ -n "$$file" ] || continue; \
	    if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then echo "removing $(DESTDIR)$$file"; rm -f -- "$(DESTDIR)$$file" || exit 1; fi; \
	    folder=$$(dirname -- "$(DESTDIR)$$file"); \
	    case "$$folder" in */klok94/examples) rmdir -- "$$folder" 2>/dev/null; folder=$$(dirname -- "$$folder");; esac; \
	    if [ "$$(basename -- "$$folder")" = klok94 ]; then rmdir -- "$$folder" 2>/dev/null || true; fi; \
	done < "$(BUILD)/install_manifest.txt"

# .clang-format: `make format` rewrites the sources, `make format-check` fails on a difference.
# The format check also runs the linters of the other languages, each clean: eslint over the
# JavaScript (eslint.config.mjs says which files and how; its version is pinned in
# tests/e2e/package.json), shellcheck over every shell script (.shellcheckrc), pyflakes over
# the Python.
SHELL_FILES = $(shell git ls-files '*.sh') .ci/run
PYTHON_FILES = $(shell git ls-files '*.py')
ESLINT = tests/e2e/node_modules/.bin/eslint

format:
	@bash scripts/install-deps.sh format
	clang-format -i $(FORMAT_FILES)

format-check:
	@bash scripts/install-deps.sh format
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "format-check: every source in .clang-format's style"
	@$(ESLINT) --max-warnings 0 . && echo "format-check: eslint finds nothing in the JavaScript"
	@shellcheck $(SHELL_FILES) && echo "format-check: shellcheck finds nothing in the shell scripts"
	@pyflakes3 $(PYTHON_FILES) && echo "format-check: pyflakes finds nothing in the Python"

# The Debian package, built the Debian way from this checkout; the .deb lands in ../ as
# dpkg-buildpackage puts it, and is copied to $(BUILD)-deb/.
deb:
	@bash scripts/install-deps.sh deb
	bash scripts/build-deb.sh $(BUILD)-deb

# Every build folder the targets above and the scripts make (bench/soak.sh makes the soak's,
# fuzz/run.sh build-fuzz).
clean:
	rm -rf $(BUILD) $(BUILD)-check $(BUILD)-test $(BUILD)-bench $(BUILD)-deb $(ASAN_BUILD) $(CLANG_BUILD) $(CLANG_BUILD)-asan build-fuzz \
	       build-soak build-soak-asan $(WEB) $(WEB)-cmake
