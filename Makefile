# Inkway: `make play` runs the game, `make test` builds and runs the tests.
# Both install what the project needs first (scripts/setup.sh, Debian packages).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build setup configure bench clean

setup:
	@sh scripts/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@sh scripts/play.sh $(BUILD)/inkway

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@sh scripts/bench.sh $(BUILD)/bench

clean:
	rm -rf $(BUILD)
