# The two commands of the README: `make run` and `make test`. Each installs what is
# missing, configures and builds before it runs.
JOBS ?= $(shell nproc)
BUILD := build/release
ASAN_BUILD := build/asan
TSAN_BUILD := build/tsan
FUZZ_BUILD := build/fuzz
FUZZ_SECONDS ?= 60
CTEST := ctest --output-on-failure --timeout 300 -j $(JOBS)

.PHONY: all deps build test run asan-test tsan-test fuzz bench format format-check clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(CTEST)

# The simulator for receiver 0, then the workstation program.
run: build
	@scripts/run-post $(BUILD)

asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DSORVENTA_SANITIZE=address,undefined -DSORVENTA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target all_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)

tsan-test: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DSORVENTA_SANITIZE=thread -DSORVENTA_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target threaded_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan/qt_libraries.supp" $(CTEST) -L threaded

# The reply parser under libFuzzer (clang, with ASan and UBSan) for a bounded time.
# New inputs go to $(FUZZ_BUILD)/corpus; the committed seeds are only read.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DSORVENTA_FUZZ=ON -DSORVENTA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target reply_parser_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_BUILD)/bin/reply_parser_fuzz \
		-max_total_time=$(FUZZ_SECONDS) -max_len=64 -print_final_stats=1 \
		$(FUZZ_BUILD)/corpus receiver_link/fuzz/corpus

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
