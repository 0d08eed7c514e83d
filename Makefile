# Inkway: `make play` runs the game, `make test` builds and runs the tests.
# Both install what the project needs first (scripts/setup.sh, Debian packages).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON makes compiler warnings errors (CI does; see .ci/run). Off by default, so
# that `make test` on a compiler that warns about something new still builds and tests.
# It is read when $(BUILD) is first configured.
WERROR ?= OFF

.PHONY: play test build setup configure bench clean test-asan fuzz web serve-web

setup:
	@sh scripts/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DINKWAY_WERROR=$(WERROR)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@sh scripts/play.sh $(BUILD)/inkway

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@sh scripts/bench.sh $(BUILD)/bench

# The whole suite and the end-to-end runs under ASan + UBSan, in build-asan/. Leaks are
# errors everywhere except in the runs that open a GL window: the system's GL driver
# (Mesa, unloaded before exit, so its frames cannot even be named) and libdbus leave
# a few hundred bytes behind there, and those runs check memory errors only.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
WINDOW_TESTS = window|ui_screenshot
test-asan: setup
	@test -f build-asan/build.ninja || cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINKWAY_SANITIZE=ON
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600 -E '$(WINDOW_TESTS)'
	@cd build-asan && $(ASAN_ENV) ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600 -R '$(WINDOW_TESTS)'

# make fuzz: each loader's libFuzzer target for FUZZ_SECONDS, from a corpus of the shipped
# files, in build-fuzz/ (clang with AddressSanitizer). A crash stops it with the input kept.
FUZZ_SECONDS ?= 60
fuzz:
	@sh scripts/setup.sh fuzz
	@test -f build-fuzz/build.ninja || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DINKWAY_FUZZ=ON
	@cmake --build build-fuzz -j $(JOBS)
	@sh scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# make web: the game for the browser in build-web/ (Emscripten, WebGL 2); its libraries
# are built once from Debian's source packages into build-web/deps/.
web:
	@sh scripts/setup_web.sh
	@JOBS=$(JOBS) sh scripts/build_web.sh

# make serve-web: serves build-web/ on port 8080 (PORT=...) of every interface, each file
# compressed as a host should send it, for trying the game on a phone (see README).
PORT ?= 8080
serve-web:
	@python3 scripts/serve_web.py --port $(PORT) build-web

clean:
	rm -rf $(BUILD) build-asan build-fuzz
