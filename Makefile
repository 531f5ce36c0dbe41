# Thin wrapper over the CMake presets. Every target that builds sets the machine up first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build test native-test play release bench fuzz fuzz-run fuzz-merge format tidy clean \
  web-deps web web-serve web-test

deps:
	@bash tools/deps.sh

configure: deps
	@cmake --preset debug >/dev/null

build: configure
	@cmake --build --preset debug -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The native tests, then the browser build's (tools/web/test.sh: the unit tests under node, the
# page in headless Chromium). `make native-test` runs only the first half.
test: native-test
	@JOBS=$(JOBS) bash tools/web/test.sh

native-test: build
	@ctest --preset debug -j $(JOBS)

# Only the game itself: the tests and benchmarks are left for `make test` and `make bench`.
play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target village
	@./build/release/src/app/village $(ARGS)

bench: release
	@bash tools/bench.sh

# Each fuzzer starts from the seeds committed in fuzz/corpus/NAME and grows a copy of them in
# build/fuzz/corpus/NAME; fuzz-merge adds the new finds that reach new code to the committed seeds.
FUZZERS = net_decoder_fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@for f in $(FUZZERS); do mkdir -p build/fuzz/corpus/$$f && cp -n fuzz/corpus/$$f/* build/fuzz/corpus/$$f/; done
	@echo "fuzz: built. A run of FUZZ_SECONDS (default 60) a fuzzer: make fuzz-run FUZZ_SECONDS=3600"
	@echo "fuzz: then make fuzz-merge to keep what it found in fuzz/corpus (and commit it)"

fuzz-run: fuzz
	@for f in $(FUZZERS); do build/fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=build/fuzz/$$f- build/fuzz/corpus/$$f fuzz/corpus/$$f \
	  || exit 1; done

fuzz-merge: fuzz
	@for f in $(FUZZERS); do build/fuzz/fuzz/$$f -merge=1 -artifact_prefix=build/fuzz/$$f- \
	  fuzz/corpus/$$f build/fuzz/corpus/$$f || exit 1; done

# The browser build (Debian's emscripten): build/web/ holds the page; web-serve serves it on
# 127.0.0.1, or with HOST=0.0.0.0 on the local network for a phone.
web-deps: deps

web: deps
	@JOBS=$(JOBS) bash tools/web/build.sh

web-serve: web
	@bash tools/web/serve.sh

web-test: deps
	@JOBS=$(JOBS) bash tools/web/test.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: configure
	@git ls-files 'src/*.cpp' | xargs clang-tidy -p build/debug --quiet

clean:
	@rm -rf build
