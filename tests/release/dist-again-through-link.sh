#!/bin/sh
# make dist run a second time as a user might: through a symbolic link to the
# clone, into a copy of the first run's folder, where a file of the user's
# (named like a release file) sits beside the release files. The same release
# files must come out, and the user's file must still be there. The first
# run's folder is only read.
#
#   tests/release/dist-again-through-link.sh DIST     (DIST: make dist's folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd -P)
dist=$(cd "$1" && pwd -P)

fail() {
    echo "dist-again-through-link: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out
cp -R "$dist" "$out"
echo "my own notes" >"$out/gatecalc-notes.txt"
ln -s "$root" "$work/link"
(cd "$work/link" && scripts/dist "$out") >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "make dist through $work/link failed"; }
[ "$(cat "$out/gatecalc-notes.txt" 2>/dev/null)" = "my own notes" ] ||
    fail "make dist removed or changed gatecalc-notes.txt, a file it did not write"
cmp "$dist/SHA256SUMS" "$out/SHA256SUMS" || fail "the second run's SHA256SUMS differs from the first's"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "the release files do not match SHA256SUMS"
echo "dist-again-through-link: the same release files through a symbolic link, the user's file kept"
