# One entry point: deps, build, test, run, bench, fuzz.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
CMAKE_FLAGS ?=
# The Clang builds: the same configurations, each in its own directory.
CLANG_FLAGS = -DCMAKE_CXX_COMPILER=clang++

.PHONY: all deps build test run bench fuzz clean clang clang-test

all: build

deps:
	@bash tools/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The sanitizer build keeps line tables only: reports still name lines, and
# the test binaries stay a fraction of the size.
$(TEST_BUILD)/build.ninja: | deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVLINT_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG=-g1 $(CMAKE_FLAGS)

test: $(TEST_BUILD)/build.ninja
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vlint_cli
	@test -n "$(FILE)" || { echo "usage: make run FILE=path/to/file.m [OPTS='-id']"; exit 2; }
	./$(BUILD)/bin/vlint $(OPTS) $(FILE)

bench: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS) || exit 1; done

# Release and the sanitizer tests with Clang (warnings are errors there too).
clang:
	$(MAKE) build BUILD=build-clang CMAKE_FLAGS="$(CLANG_FLAGS) $(CMAKE_FLAGS)"

clang-test:
	$(MAKE) test TEST_BUILD=build-clang-test CMAKE_FLAGS="$(CLANG_FLAGS) $(CMAKE_FLAGS)"

# The fuzz target, built with Clang's libFuzzer under the sanitizers, run for
# FUZZ_TIME seconds.
$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
	    -DVLINT_SANITIZE=ON -DVLINT_FUZZ=ON -DVLINT_BENCH=OFF $(CLANG_FLAGS) $(CMAKE_FLAGS)

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_pipeline
	bash tools/test/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TIME)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-clang build-clang-test $(FUZZ_BUILD)
