# make run   - set up, build and start the game
# make test  - set up, build and run every test
# make bench - build in release and run the benchmarks
PRESET ?= dev
JOBS ?= $(shell nproc)
RUN_ARGS ?= --headless --seconds 5

.PHONY: bootstrap build run test bench clean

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

bench: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target arvelle_bench
	build/release/bench/arvelle_bench

clean:
	rm -rf build
