#!/bin/sh
# scripts/fetch-page-packages.mjs in a tree of its own with the clone's
# package-lock.json: it unpacks the page's packages as npm ci does (the
# same bytes as the clone's node_modules, which npm ci made), a second run
# fetches nothing, and a lock file whose integrity the tarball does not
# match is refused with nothing unpacked and no scratch folder left.
#
#   tests/release/fetch-page-packages.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "fetch-page-packages-test: $*" >&2
    exit 1
}

[ -f "$root/node_modules/fflate/umd/index.js" ] || fail "no node_modules/fflate in $root (make web-deps)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree" "$work/tampered"
cp "$root/package-lock.json" "$work/tree/"
node "$root/scripts/fetch-page-packages.mjs" "$work/tree" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "the fetch failed"; }
diff -r -x .gatecalc-integrity -x node_modules "$root/node_modules/fflate" "$work/tree/node_modules/fflate" ||
    fail "fflate unpacked without npm differs from npm ci's"
node "$root/scripts/fetch-page-packages.mjs" "$work/tree" >"$work/again" 2>&1 || { cat "$work/again" >&2; fail "the second run failed"; }
[ ! -s "$work/again" ] || { cat "$work/again" >&2; fail "the second run fetched again"; }

# fflate's integrity with its first base-64 digit changed.
node -e 'const lock = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
         const entry = lock.packages["node_modules/fflate"];
         entry.integrity = "sha512-" + (entry.integrity[7] === "A" ? "B" : "A") + entry.integrity.slice(8);
         process.stdout.write(JSON.stringify(lock, null, 2));' "$root/package-lock.json" >"$work/tampered/package-lock.json"
mkdir "$work/tmp"
status=0
TMPDIR=$work/tmp node "$root/scripts/fetch-page-packages.mjs" "$work/tampered" >"$work/log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/log" >&2; fail "a tarball that does not match the lock file: status $status, not 1"; }
grep -q "is not the tarball the lock file pins" "$work/log" || { cat "$work/log" >&2; fail "the refusal does not say why"; }
[ ! -e "$work/tampered/node_modules" ] || fail "a refused tarball was unpacked"
[ -z "$(ls -A "$work/tmp")" ] || fail "a refused fetch left its scratch folder: $(ls "$work/tmp")"
echo "fetch-page-packages-test: fflate as npm ci has it, fetched once, and refused against another integrity, leaving nothing behind"
