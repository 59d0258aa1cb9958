# klok94: `make run` builds and starts the clock, `make test` builds and runs every test
# (a normal and a sanitizer build). Both install the Debian packages that are missing.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB ?= build-web

.PHONY: all deps test-deps build run test test-normal test-asan bench fuzz web clean install deb

all: build

deps:
	@bash scripts/install-deps.sh build

test-deps:
	@bash scripts/install-deps.sh test

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKLOK_TESTS=OFF -DKLOK_BENCH=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target klok94

run: build
	./$(BUILD)/klok94 $(ARGS)

test: test-deps test-normal test-asan

test-normal:
	cmake -S . -B $(BUILD)-test -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)-test -j $(JOBS)
	cd $(BUILD)-test && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKLOK_SANITIZE=ON -DKLOK_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKLOK_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench_*; do echo "== $$b"; $$b || exit 1; done
	@for s in bench/*.sh; do [ -e "$$s" ] || continue; echo "== $$s"; bash $$s $(BUILD)-bench/klok94 || exit 1; done

# fuzz/run.sh: every fuzz target for FUZZ_SECONDS each (clang's libFuzzer).
fuzz:
	@bash scripts/install-deps.sh fuzz
	bash fuzz/run.sh $(FUZZ_SECONDS)

# The clock for web browsers (emscripten): $(WEB)/ holds index.html and what it loads, and
# klok94.html, everything in one file that also opens straight from the disk.
web:
	@bash scripts/install-deps.sh web
	JOBS=$(JOBS) bash scripts/build-web.sh $(WEB) $(WEB)-cmake

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built the Debian way from this checkout; the .deb lands in ../ as
# dpkg-buildpackage puts it, and is copied to $(BUILD)-deb/.
deb:
	@bash scripts/install-deps.sh deb
	bash scripts/build-deb.sh $(BUILD)-deb

clean:
	rm -rf $(BUILD) $(BUILD)-test $(BUILD)-bench $(BUILD)-deb $(ASAN_BUILD) $(WEB) $(WEB)-cmake
