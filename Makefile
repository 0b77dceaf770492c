# Two commands for a newcomer: `make run` and `make test`.
CMAKE  ?= cmake
CTEST  ?= ctest
JOBS   ?= $(shell nproc)

.PHONY: all deps test-deps build run test test-release test-asan fuzz-smoke bench fuzz package package-check clean

all: build

# What building and running the window needs, and what the tests need besides.
deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

build: deps
	@$(CMAKE) --preset release >/dev/null
	@$(CMAKE) --build --preset release -j $(JOBS)

run: build
	./build/release/src/app/gatecalc

test: test-deps
	@$(MAKE) --no-print-directory test-release test-asan fuzz-smoke package-check

test-release: build
	$(CTEST) --preset release -j $(JOBS)

test-asan: test-deps
	@$(CMAKE) --preset asan >/dev/null
	@$(CMAKE) --build --preset asan -j $(JOBS)
	$(CTEST) --preset asan -j $(JOBS)

# A short pass of every fuzz target over the checked-in seed corpus.
fuzz-smoke: test-deps
	@if [ -x scripts/fuzz ]; then scripts/fuzz smoke; fi

# Each fuzz target for a bounded time (FUZZ_SECONDS, default 60).
fuzz: test-deps
	scripts/fuzz run

bench: test-deps
	@$(CMAKE) --preset bench >/dev/null
	@$(CMAKE) --build --preset bench -j $(JOBS)
	./build/bench/bench/gatecalc-bench
	./build/bench/bench/gatecalc-cli-bench

package: test-deps build
	scripts/package

# The package `make package` builds, through lintian (no error, no warning)
# and appstreamcli.
package-check: test-deps build
	scripts/package --lint

clean:
	rm -rf build
