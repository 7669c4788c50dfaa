# make run   - set up, build and start the game: in a window, or, with no
#              display, one level played headless by the autoplayer
# make test  - set up, build and run every test: the tree's checks, the suite,
#              the suite in a shuffled order, the suite under AddressSanitizer,
#              LeakSanitizer and UBSan, and the threaded tests under ThreadSanitizer
# make test-dev - only the suite in the dev build (quick, while working)
# make bench - build in release and run the benchmarks
# make fuzz  - build the libFuzzer targets (clang) and run each for FUZZ_SECONDS (default 60)
PRESET ?= dev
JOBS ?= $(shell nproc)
RUN_ARGS ?=
FUZZ_SECONDS ?= 60

.PHONY: bootstrap build run test test-dev check test-shuffled test-asan test-tsan build-sanitizers bench fuzz clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build build/$(PRESET) -j $(JOBS)

run: build
	@scripts/run build/$(PRESET)/app/arvelle $(RUN_ARGS)

# The sanitizer builds share nothing with the dev build, so they compile
# alongside it; the test passes then run one after the other.
test: bootstrap check
	@$(MAKE) --no-print-directory -j 3 build build-sanitizers
	@$(MAKE) --no-print-directory test-dev test-shuffled test-asan test-tsan

# Includes follow the layers and the engine's folder order; C++ files are as
# clang-format makes them.
check:
	@scripts/check-includes
	@scripts/check-format

# The dev build includes the benchmarks, so the tests compile them too.
test-dev: build
	ctest --test-dir build/$(PRESET) --output-on-failure -j $(JOBS)

# Each test binary once more in a shuffled order (a new seed every run,
# printed on failure): no test may depend on another through static state.
test-shuffled: build
	@scripts/test-shuffled build/$(PRESET)/tests

build-sanitizers: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@cmake --preset tsan >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target engine_tests sdk_tests

# Leaks are errors; a sanitizer report fails the test that caused it. Runs
# that open a window are checked without leak detection: the GL driver keeps
# allocations of a module it has unloaded by the time the process ends, which
# no suppression can name.
WINDOW_TESTS = ^(Window\.|Screenshot\.|Run\.WithoutHeadless)
test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir build/asan --output-on-failure -j $(JOBS) -E '$(WINDOW_TESTS)'
	ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir build/asan --output-on-failure -j $(JOBS) -R '$(WINDOW_TESTS)'

# The tests whose code runs on more than one thread: tasks and the
# main-thread queue, HTTP, the listener, the log, preferences, the wall clock,
# and the SDK stand-ins' workers.
TSAN_TESTS = ^(MainThreadQueue|Task|WebRequest|HttpTransport|HttpListener|Log|Preferences|WallClock|Template)\.
test-tsan: bootstrap
	@cmake --preset tsan >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target engine_tests sdk_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -L engine -R '$(TSAN_TESTS)'
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -L sdk

# Each target runs on its own core from the seeds in fuzz/corpus/<target>;
# new inputs collect in build/fuzz/corpus, findings in build/fuzz/findings.
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

# The window's start-up is timed on the display there is, else under a
# virtual X server.
WITH_DISPLAY = $(if $(DISPLAY)$(WAYLAND_DISPLAY),,xvfb-run -a -s "-screen 0 1080x1920x24")
bench: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target arvelle_bench arvelle_game_bench arvelle_startup_bench
	build/release/bench/arvelle_bench
	build/release/bench/arvelle_game_bench
	$(WITH_DISPLAY) build/release/bench/arvelle_startup_bench

clean:
	rm -rf build
