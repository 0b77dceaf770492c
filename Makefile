# Two commands for a newcomer: `make run` and `make test`.
CMAKE  ?= cmake
CTEST  ?= ctest
JOBS   ?= $(shell nproc)

.PHONY: all deps test-deps build run test check test-release test-asan fuzz-smoke bench fuzz package package-check clean \
	build-asan build-portable build-arm64 build-windows build-web test-portable test-arm64 test-windows test-web \
	test-cli-paths package-windows package-windows-check test-window-managers

all: build

# What building and running the window needs, and what the tests need besides.
deps:
	@scripts/install-deps

# Under make test, whose set-up has run before its stages, a stage does not
# look again.
test-deps:
	@$(if $(STAGED),:,scripts/install-deps --test)

build: deps
	@$(CMAKE) --preset release >/dev/null
	@$(BUILD_NICE) $(CMAKE) --build --preset release -j $(JOBS)

run: build
	./build/release/src/app/gatecalc

# The set-up, then every stage, then what each cost (scripts/stage). The
# stages are the targets stage/NAME of a make -j of their own, which starts
# each as soon as the stages it follows (below) have passed, and no stage
# once one has failed. Each runs `make NAME` under scripts/stage (-j1, with
# no output sync of its own: its log grows as it runs): its output to
# build/stages/NAME.log, shown whole when it ends (--output-sync), what it
# cost to the table at the end, and no process left running
# (scripts/no-leftovers names and ends what a stage leaves, which fails make
# test). Every stage is given all of JOBS; under make test the builds run at
# a lower priority than the tests (BUILD_NICE): a test's time is mostly spent
# waiting for something, and that something then gets a core at once.
STAGES = build-web build build-windows build-asan build-portable build-arm64 fuzz-smoke \
	test-web test-portable test-release test-arm64 test-asan test-window-managers \
	test-windows test-cli-paths dist-check dist-chroot dist dist-reproducible \
	test-page-chromium test-page-firefox test-page-webkit

.PHONY: test-stages $(STAGES:%=stage/%)
test:
	@rm -rf build/stages
	@scripts/stage --live test-set-up scripts/install-deps --test
	@STAGED=yes $(MAKE) --no-print-directory -j --output-sync=recurse test-stages; \
	  JOBS=$(JOBS) scripts/stage --table $$?

test-stages: $(STAGES:%=stage/%)

$(STAGES:%=stage/%): stage/%:
	@scripts/stage $* $(MAKE) -j1 --output-sync=none --no-print-directory JOBS=$(JOBS) $*

# The builds one after another, in the order that lets the most tests start:
# the page and the release build first, which the page tests and the release
# files need. No two stages side by side build in one folder.
stage/build: stage/build-web
stage/build-windows: stage/build
stage/build-asan: stage/build-windows
stage/build-portable: stage/build-asan
stage/build-arm64: stage/build-portable
stage/fuzz-smoke: stage/build-arm64

# Each test stage once the builds it uses are made, so that what waits on
# wine, a browser, qemu, a window manager or the chroot's downloads runs
# beside the compilers, not after them. A few wait for a stage they do not
# use as well, which side by side would only take their cores: the portable
# tests for the page's, arm64's for the release build's, WebKit's page tests
# for Firefox's.
stage/test-web: stage/build-web
stage/test-portable: stage/build-portable stage/test-web
stage/test-release: stage/build
stage/test-arm64: stage/build-arm64 stage/test-release
stage/test-page-chromium: stage/build-web stage/build
stage/test-page-firefox: stage/build-web stage/build
stage/test-page-webkit: stage/test-page-firefox
stage/test-asan: stage/build-asan

# The window-manager runs use the release and asan build folders: after both
# builds' other tests (two ctest runs in one folder would write the same
# files).
stage/test-window-managers: stage/test-asan stage/test-release

# What runs under wine shares the windows build's prefix: one stage at a time.
stage/test-windows: stage/build-windows
stage/test-cli-paths: stage/test-windows stage/build stage/build-web stage/build-portable stage/build-arm64
stage/dist-check: stage/test-cli-paths stage/dist

# The chroot of the rebuild needs no tarball and is made while the compilers
# run; the release files are made from the tested builds, after the chroot.
stage/dist: stage/dist-chroot stage/build-web stage/build stage/build-windows
stage/dist-reproducible: stage/dist

# Under make test the compilers yield to the tests.
BUILD_NICE = $(if $(STAGED),nice -n 10)

# The builds a stage uses, made first; none under make test, whose earlier
# stages have made them, so that stages side by side never build in one folder.
built = $(if $(STAGED),,$(1))

# The release build's tests alone: the quick check while editing.
check: build
	$(CTEST) --preset release -j $(TEST_JOBS)

# The window-manager runs mostly wait on Xvfb and their window manager: the
# release and asan tests run with three more jobs than JOBS, one for each.
TEST_JOBS = $(shell echo $$(($(JOBS) + 3)))

# The runs under a window manager on Xvfb: make test leaves them out of
# test-release and test-asan and runs them for both builds in
# test-window-managers, once both builds' other tests have run (two ctest
# runs in one build folder would write the same files).
WINDOW_MANAGER_TESTS = ^app\.(window_manager|folder_under|boxes_centred)
WINDOW_MANAGERS_APART = $(if $(STAGED),-E '$(WINDOW_MANAGER_TESTS)')

test-release: $(call built,build)
	$(CTEST) --preset release -j $(TEST_JOBS) $(WINDOW_MANAGERS_APART)

test-asan: $(call built,build-asan)
	$(CTEST) --preset asan -j $(TEST_JOBS) $(WINDOW_MANAGERS_APART)

# The window-manager runs of the release and ASan/UBSan builds.
test-window-managers: $(call built,build)
	@$(CMAKE) --preset asan >/dev/null
	$(if $(STAGED),,@$(CMAKE) --build --preset asan -j $(JOBS))
	$(CTEST) --preset release -R '$(WINDOW_MANAGER_TESTS)' -j 6
	$(CTEST) --preset asan -R '$(WINDOW_MANAGER_TESTS)' -j 6

# The core and the command line on the other extended-precision path and
# platforms: MPFR on this machine, arm64 under qemu-aarch64, 64-bit Windows
# (MinGW-w64) under wine, WebAssembly (emscripten, integer arithmetic only)
# under node.
build-asan build-portable build-arm64 build-windows build-web: build-%: test-deps
	@$(CMAKE) --preset $* >/dev/null
	@$(BUILD_NICE) $(CMAKE) --build --preset $* -j $(JOBS)

test-portable: build-portable
	$(CTEST) --preset portable -j $(JOBS)

test-arm64: build-arm64
	$(CTEST) --preset arm64 -j $(JOBS)

# In a wine prefix of the build's own, made before the first test program
# starts, with its wineserver kept running until the last one has ended.
test-windows: $(call built,build-windows)
	cmake/wine-session build/windows $(CTEST) --preset windows -j $(JOBS)

test-web: build-web
	$(CTEST) --preset web -j $(JOBS)

# gatecalc-cli of all five builds on one table of inputs: the same files,
# output and exit status everywhere.
test-cli-paths: $(call built,build build-portable build-arm64 build-windows build-web)
	cmake/wine-session build/windows tests/platforms/compare-cli-paths tests/platforms/cli-cases.tsv \
	  "native||build/release/src/cli/gatecalc-cli" \
	  "portable||build/portable/src/cli/gatecalc-cli" \
	  "arm64|qemu-aarch64|build/arm64/src/cli/gatecalc-cli" \
	  "windows|cmake/run-wine|build/windows/src/cli/gatecalc-cli.exe" \
	  "web|node|build/web/src/cli/gatecalc-cli.js"

# A short pass of every fuzz target over the checked-in seed corpus.
fuzz-smoke: test-deps
	@if [ -x scripts/fuzz ]; then $(BUILD_NICE) scripts/fuzz smoke; fi

# Each fuzz target for a bounded time (FUZZ_SECONDS, default 60).
fuzz: test-deps
	scripts/fuzz run

# The Calculate benchmarks write their files into a scratch folder, in memory
# where the machine has one; the native and the WebAssembly timing share one.
bench: test-deps
	@$(CMAKE) --preset bench >/dev/null
	@$(CMAKE) --build --preset bench -j $(JOBS)
	./build/bench/bench/gatecalc-bench
	./build/bench/bench/gatecalc-pic-bench
	$(if $(wildcard /dev/shm),TMPDIR=/dev/shm) ./build/bench/bench/gatecalc-reachable-bench
	./build/bench/bench/gatecalc-cli-bench
	@if command -v gpasm >/dev/null && command -v gpsim >/dev/null; then \
	  $(if $(wildcard /dev/shm),TMPDIR=/dev/shm) ./build/bench/bench/gatecalc-measure-bench; fi
	$(if $(wildcard /dev/shm),TMPDIR=/dev/shm) ./build/bench/bench/gatecalc-extended-bench
	@$(MAKE) --no-print-directory web-deps
	@$(CMAKE) --preset web-bench >/dev/null
	@$(CMAKE) --build --preset web-bench -j $(JOBS)
	$(if $(wildcard /dev/shm),TMPDIR=/dev/shm) bench/web-calculate-ratio \
	  build/bench/bench/gatecalc-calculate-timing build/web-bench/bench/gatecalc-calculate-timing.js
	@echo "PIC core, native:             $$(./build/bench/bench/gatecalc-pic-timing) (instruction cycles)"
	@echo "PIC core, WebAssembly (node): $$(node build/web-bench/bench/gatecalc-pic-timing.js) (instruction cycles)"
	@$(MAKE) --no-print-directory bench-page

package: test-deps build
	scripts/package

# The package `make package` builds, through lintian (no error, no warning)
# and appstreamcli.
package-check: test-deps build
	scripts/package --lint

# The zip for Windows users: build/windows/gatecalc-<version>-win64.zip, with
# gatecalc-cli.exe and the page.
package-windows: build-windows web
	scripts/package-windows

# That zip unpacked into an empty folder and its program run from there under
# wine, its page in headless Chromium, beside the native gatecalc-cli: the
# same version, output and include files.
package-windows-check: package-windows build
	scripts/package-windows --check build/windows/gatecalc-*-win64.zip build/release/src/cli/gatecalc-cli

# The release files of the commit checked out, in build/dist: the page, the
# Debian package, the zip for Windows, the source tarball and SHA256SUMS
# (scripts/dist), packaged from the tested builds (release, windows, web),
# which it brings up to date first, and gatecalc-VERSION.buildinfo, the
# record of what made them. The quick local build: the files published are
# make release's. A tree with changes that are not committed is refused. In
# an unpacked source tarball it installs only what the release builds need;
# BUILDINFO=FILE (a published .buildinfo) names each package whose version
# here differs from the one that made the published files, and holds each
# file made against FILE's checksums ("identical" or "differs"), failing on
# a difference (exit status 2, make's for a step that failed). DIST_DIR:
# where the files go.
.PHONY: dist dist-check dist-chroot dist-reproducible release
DIST_DIR = build/dist
dist:
	JOBS=$(JOBS) BUILDINFO=$(BUILDINFO) scripts/dist $(DIST_DIR)

# Each release file used as the people who download it would, against the
# release build's gatecalc-cli: the checksums checked; the package installed,
# run (the window under Xvfb), the program that opens folders left as it was,
# and removed; the zip unpacked, its program run under wine, its page opened
# in headless Chromium and its README.txt's examples run as written under
# wine; make dist run again through a symbolic link to the clone, beside a
# file of the user's, and with the record of a machine that differs (and a
# page that differs from the record's); what install-deps installs for make
# dist on a machine that has nothing; the record's package closure on small
# package databases; fflate fetched without npm.
dist-check: $(call built,dist build)
	cd build/dist && sha256sum -c SHA256SUMS
	scripts/package --install-check build/dist/gatecalc_*_amd64.deb build/release/src/cli/gatecalc-cli
	cmake/wine-session build/windows sh -c '\
	  scripts/package-windows --check build/dist/gatecalc-*-win64.zip build/release/src/cli/gatecalc-cli && \
	  tests/release/zip-readme-examples.sh build/dist/gatecalc-*-win64.zip build/release/src/cli/gatecalc-cli'
	tests/release/dist-again-through-link.sh build/dist
	tests/release/dist-with-another-record.sh build/dist
	tests/release/install-deps-sets.sh
	tests/release/buildinfo-record.sh
	tests/release/fetch-page-packages.sh

# The files to publish, in build/published, made twice from HEAD's source
# as its tarball holds it, with only what the release files need (install-deps
# --dist-compare: the build set, mmdebstrap and diffoscope): first by make
# dist in that source on this machine (in RELEASE_SOURCE, as a stranger runs
# it in the unpacked tarball: no tests, no npm), then from the tarball it made
# in a fresh Debian 12 chroot (mmdebstrap, from Debian's archive alone), where
# every file must come out the same bytes; the chroot's .buildinfo names
# Debian's packages alone (scripts/rebuild-in-chroot). make test's
# dist-reproducible holds the tested builds' files against the same rebuild.
# As root.
RELEASE_SOURCE = build/release-source
release:
	@scripts/install-deps --dist-compare
	rm -rf build/published
	scripts/dist --source $(RELEASE_SOURCE)
	$(MAKE) --no-print-directory -C $(RELEASE_SOURCE) dist JOBS=$(JOBS)
	JOBS=$(JOBS) scripts/rebuild-in-chroot $(RELEASE_SOURCE)/build/dist build/published

# The release files made again from their source tarball in a fresh Debian
# 12 chroot, far from /root, under another time zone, locale and umask, by
# make dist with the tested builds' .buildinfo: the same bytes as the
# tested builds' files, or diffoscope's report of the difference and a
# failure; the clean record and this machine's agree on the versions of the
# packages both name. The chroot goes, and its mounts with it, also when a
# step fails. Adds diffoscope and mmdebstrap (install-deps --dist-compare).
# The fresh chroot is made by dist-chroot, which needs no tarball: under
# make test it can be made beside the builds, not after them (where no
# dist-chroot has made it, dist-reproducible makes it).
dist-reproducible: $(call built,dist dist-chroot)
	JOBS=$(JOBS) scripts/check-reproducible --chroot $(DIST_CHROOT) build/dist
	tests/release/chroot-cleanup.sh

DIST_CHROOT = build/chroot
dist-chroot:
	@scripts/install-deps --dist-compare
	scripts/rebuild-in-chroot --elsewhere --make $(DIST_CHROOT)

# The page: build/web/gatecalc.html (the core in WebAssembly, with fflate
# from npm inlined; in an unpacked tarball fetched as the lock file pins it,
# without npm), its tests in headless Chromium against the release
# build's gatecalc-cli, and its figures. npm ci runs again only when
# package-lock.json has changed.
.PHONY: web-deps web test-page bench-page
web-deps: test-deps
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund

# The web preset builds the page too, which inlines fflate from node_modules.
build-web: web-deps

web: build-web

# Every page test in Chromium; the window, the include files and the case
# table in Firefox ESR and in WebKit (MiniBrowser on an Xvfb display of its
# own) too. Each engine has a target of its own, and they can run side by
# side: every browser gets a folder, a port and a display of its own. So do
# the test files, JOBS of them at once: each has browsers of its own, and
# spends most of its time waiting for them.
PAGE_ENGINE_TESTS = tests/web/window.test.mjs tests/web/files.test.mjs tests/web/cases.test.mjs
.PHONY: test-page-chromium test-page-firefox test-page-webkit
test-page: test-page-chromium test-page-firefox test-page-webkit

test-page-chromium: $(call built,web build)
	node --test --test-concurrency=$(JOBS) tests/web/*.test.mjs

test-page-firefox test-page-webkit: test-page-%: $(call built,web build)
	GATECALC_ENGINE=$* node --test --test-concurrency=$(JOBS) $(PAGE_ENGINE_TESTS)

bench-page: web
	node bench/page-bench.mjs build/web

clean:
	rm -rf build
