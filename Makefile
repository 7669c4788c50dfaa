# make run   - set up, build and start the game
# make test  - set up, build and run every test
# make bench - build in release and run the benchmarks
# make test-asan - build and run every test under AddressSanitizer, LeakSanitizer and UBSan
# make fuzz  - build the libFuzzer targets (clang) and run each for FUZZ_SECONDS (default 60)
PRESET ?= dev
JOBS ?= $(shell nproc)
RUN_ARGS ?= --headless --seconds 5
FUZZ_SECONDS ?= 60

.PHONY: bootstrap build run test test-asan bench fuzz clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build build/$(PRESET) -j $(JOBS)

run: build
	build/$(PRESET)/app/arvelle $(RUN_ARGS)

# The dev build includes the benchmarks, so `make test` compiles them too.
test: build
	ctest --test-dir build/$(PRESET) --output-on-failure -j $(JOBS)

# Leaks are errors; a sanitizer report fails the test that caused it.
test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# Each target runs on its own core from the seeds in fuzz/corpus/<target>;
# new inputs collect in build/fuzz/corpus, findings in build/fuzz/findings.
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

bench: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target arvelle_bench
	build/release/bench/arvelle_bench

clean:
	rm -rf build
