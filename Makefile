# Two commands for a newcomer: `make run` and `make test`.
CMAKE  ?= cmake
CTEST  ?= ctest
JOBS   ?= $(shell nproc)

.PHONY: all deps build run test test-release test-asan bench fuzz package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(CMAKE) --preset release >/dev/null
	@$(CMAKE) --build --preset release -j $(JOBS)

run: build
	./build/release/src/app/gatecalc

test: test-release test-asan

test-release: build
	$(CTEST) --preset release -j $(JOBS)

test-asan: deps
	@$(CMAKE) --preset asan >/dev/null
	@$(CMAKE) --build --preset asan -j $(JOBS)
	$(CTEST) --preset asan -j $(JOBS)

bench: deps
	@$(CMAKE) --preset bench >/dev/null
	@$(CMAKE) --build --preset bench -j $(JOBS)
	./build/bench/bench/gatecalc-bench

clean:
	rm -rf build
