#!/bin/sh
# make dist given the record of another machine (BUILDINFO): DIST's
# .buildinfo with one package in another version, one package this machine
# lacks, one it has left out, and another checksum for the page, beside the
# page it names as published (as the rebuild's steps put the downloads beside
# the record). make dist must name all three packages with both versions,
# build all the same (the release files of DIST, whose folder is only read),
# find three files identical and the page different, name the diffoscope
# command for the page and the package that brings diffoscope, and fail
# with make's status 2. Where the published page is not beside the record,
# the line says where to put it.
#
#   tests/release/dist-with-another-record.sh DIST     (DIST: make dist's folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd -P)
dist=$(cd "$1" && pwd -P)

fail() {
    echo "dist-with-another-record: $*" >&2
    exit 1
}

set -- "$dist"/gatecalc-*.buildinfo
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single .buildinfo in $dist"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# qt6-base-dev in a version of its own, zlib1g left out, a package added;
# the page's checksum another.
qt=$(sed -n 's/^ qt6-base-dev (= \(.*\)),$/\1/p' "$1")
[ -n "$qt" ] || fail "$1 names no qt6-base-dev"
zlib=$(sed -n 's/^ zlib1g (= \(.*\))$/\1/p' "$1")
[ -n "$zlib" ] || fail "$1 does not end its packages with zlib1g"
page=$(sed -n 's/^ [0-9a-f]\{64\} [0-9]* \(gatecalc-.*\.html\)$/\1/p' "$1")
[ -n "$page" ] || fail "$1 names no page among its checksums"
sed -e "s/^ qt6-base-dev (= .*),\$/ qt6-base-dev (= $qt+older1),/" \
    -e 's/^ zlib1g (= .*)$/ zzuf (= 0.15-2)/' \
    -e "s/^ [0-9a-f]\{64\} \([0-9]* $page\)\$/ $(printf '%064d' 0) \1/" "$1" >"$work/other.buildinfo"
cp "$dist/$page" "$work/"

status=0
make -C "$root" --no-print-directory dist BUILDINFO="$work/other.buildinfo" DIST_DIR="$work/out" >"$work/log" 2>&1 || status=$?
[ "$status" -eq 2 ] || { cat "$work/log" >&2; fail "make dist with a record whose page differs ended with status $status, not 2"; }
diffoscope="diffoscope is in Debian's package diffoscope-minimal"
for expected in "dist: this machine differs from $work/other.buildinfo:" \
    "dist:   qt6-base-dev: $qt+older1 in the record, $qt here" \
    "dist:   zlib1g: not in the record, $zlib here" \
    "dist:   zzuf: 0.15-2 in the record, not installed here" \
    "dist: building all the same; where the files differ from the published ones, docs/release.md says what to do" \
    "dist: $page: differs; to see how: diffoscope $work/$page $work/out/$page ($diffoscope)" \
    "dist: 1 of the files differ from those $work/other.buildinfo names"; do
    grep -qxF "$expected" "$work/log" || { cat "$work/log" >&2; fail "make dist did not say: $expected"; }
done
[ "$(grep -c '^dist:   ' "$work/log")" -eq 3 ] || { cat "$work/log" >&2; fail "make dist named other differences than the three"; }
[ "$(grep -c '^dist: gatecalc.*: identical$' "$work/log")" -eq 3 ] || { cat "$work/log" >&2; fail "make dist did not find the three other files identical"; }
cmp "$dist/SHA256SUMS" "$work/out/SHA256SUMS" || fail "the release files differ from those of $dist"

mkdir "$work/alone"
cp "$work/other.buildinfo" "$work/alone/"
status=0
"$root/scripts/buildinfo" check "$work/alone/other.buildinfo" "$work/out/$page" >"$work/log" || status=$?
expected="$page: differs; to see how, put the published $page into $work/alone and run: diffoscope $work/alone/$page $work/out/$page ($diffoscope)"
grep -qxF "$expected" "$work/log" || { cat "$work/log" >&2; fail "the check of a page with no published one beside the record did not say: $expected"; }
[ "$status" -eq 1 ] || fail "the check of a page that differs ended with status $status, not 1"
echo "dist-with-another-record: the three differences named, the same release files built, the page's checksum found to differ, with diffoscope's command, and make dist's status 2"
