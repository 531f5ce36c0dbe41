# Thin wrapper over the CMake presets. Every target that builds sets the machine up first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build test play release bench fuzz format tidy clean

deps:
	@bash tools/deps.sh

configure: deps
	@cmake --preset debug >/dev/null

build: configure
	@cmake --build --preset debug -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build
	@ctest --preset debug -j $(JOBS)

play: release
	@./build/release/src/app/village $(ARGS)

bench: release
	@bash tools/bench.sh

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@echo "fuzz: run build/fuzz/fuzz/net_decoder_fuzz -max_total_time=60"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: configure
	@git ls-files 'src/*.cpp' | xargs clang-tidy -p build/debug --quiet

clean:
	@rm -rf build
