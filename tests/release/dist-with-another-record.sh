#!/bin/sh
# make dist given the record of another machine (BUILDINFO): DIST's
# .buildinfo with one package in another version, one package this machine
# lacks and one it has left out. make dist must name all three with both
# versions, then build all the same: the release files of DIST, whose folder
# is only read.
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
# qt6-base-dev in a version of its own, zlib1g left out, a package added.
qt=$(sed -n 's/^ qt6-base-dev (= \(.*\)),$/\1/p' "$1")
[ -n "$qt" ] || fail "$1 names no qt6-base-dev"
zlib=$(sed -n 's/^ zlib1g (= \(.*\))$/\1/p' "$1")
[ -n "$zlib" ] || fail "$1 does not end its packages with zlib1g"
sed -e "s/^ qt6-base-dev (= .*),\$/ qt6-base-dev (= $qt+older1),/" \
    -e 's/^ zlib1g (= .*)$/ zzuf (= 0.15-2)/' "$1" >"$work/other.buildinfo"

(cd "$root" && BUILDINFO="$work/other.buildinfo" scripts/dist "$work/out") >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "make dist with another machine's record failed"; }
for expected in "dist: this machine differs from $work/other.buildinfo:" \
    "dist:   qt6-base-dev: $qt+older1 in the record, $qt here" \
    "dist:   zlib1g: not in the record, $zlib here" \
    "dist:   zzuf: 0.15-2 in the record, not installed here" \
    "dist: building all the same; where the files differ from the published ones, README.md says what to do"; do
    grep -qxF "$expected" "$work/log" || { cat "$work/log" >&2; fail "make dist did not say: $expected"; }
done
[ "$(grep -c '^dist:   ' "$work/log")" -eq 3 ] || { cat "$work/log" >&2; fail "make dist named other differences than the three"; }
cmp "$dist/SHA256SUMS" "$work/out/SHA256SUMS" || fail "the release files differ from those of $dist"
echo "dist-with-another-record: the three differences named, and the same release files built"
