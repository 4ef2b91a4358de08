# The two commands of Ravelbox: `make run` and `make test`. Both install what
# is missing on a fresh Debian machine before they build.

JOBS       ?= $(shell nproc)
BUILD      ?= build
ASAN_BUILD ?= build-asan
GENERATOR  := -G Ninja
# Package file times: the last commit's, unless the caller sets its own.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH

.PHONY: run test deps build build-asan test-plain test-asan bench bench-build fuzz \
	package format format-check clean translations-update

deps:
	@bash scripts/setup-deps.sh

# Developer and CI builds treat warnings as errors; a distribution's build
# (plain cmake) does not.
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELBOX_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/ravelbox $(ARGS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DRAVELBOX_SANITIZE=ON \
	  -DRAVELBOX_WERROR=ON

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The plain run includes the install checks (label install): the tree that
# `cmake --install` writes and the Debian packages.
test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-plain test-asan

# The Release configuration of the benchmarks, built without running them.
bench-build: deps
	cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DRAVELBOX_TESTS=OFF -DRAVELBOX_BENCH=ON
	cmake --build build-bench -j $(JOBS)

bench: bench-build
	bash bench/run.sh build-bench
	bash bench/wizard_bench.sh build-bench

# Builds the libFuzzer targets; running them is up to the developer.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRAVELBOX_FUZZ=ON -DRAVELBOX_TESTS=OFF -DRAVELBOX_GUI=OFF
	cmake --build build-fuzz -j $(JOBS)

# The Debian packages ravelbox-cli and ravelbox, written to $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack -B packages

# Brings translations/ravelbox_en.ts up to date with the texts in the code.
translations-update: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target translations_update

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz
