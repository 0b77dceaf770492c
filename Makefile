# Two commands for a newcomer: `make run` and `make test`.
CMAKE  ?= cmake
CTEST  ?= ctest
JOBS   ?= $(shell nproc)

.PHONY: all deps build run test test-release test-asan fuzz-smoke bench fuzz package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(CMAKE) --preset release >/dev/null
	@$(CMAKE) --build --preset release -j $(JOBS)

run: build
	./build/release/src/app/gatecalc

test: test-release test-asan fuzz-smoke

test-release: build
	$(CTEST) --preset release -j $(JOBS)

test-asan: deps
	@$(CMAKE) --preset asan >/dev/null
	@$(CMAKE) --build --preset asan -j $(JOBS)
	$(CTEST) --preset asan -j $(JOBS)

# A short pass of every fuzz target over the checked-in seed corpus.
fuzz-smoke: deps
	@if [ -x scripts/fuzz ]; then scripts/fuzz smoke; fi

# Each fuzz target for a bounded time (FUZZ_SECONDS, default 60).
fuzz: deps
	scripts/fuzz run

bench: deps
	@$(CMAKE) --preset bench >/dev/null
	@$(CMAKE) --build --preset bench -j $(JOBS)
	./build/bench/bench/gatecalc-bench

package: build
	scripts/package

clean:
	rm -rf build
