#!/bin/sh
# tests/docs/check-links.pl on a small repository of its own: the links that
# lead somewhere pass (a file, a folder, a heading with code, punctuation
# and a colon in it, the second of two headings alike, a heading of the
# file itself, a reference definition, a link with a title), and each kind
# of broken one is named with its file and line, none of those in code.
#
#   tests/docs/check-links-test.sh
set -eu
checker=$(cd "$(dirname "$0")" && pwd)/check-links.pl

fail() {
    echo "check-links-test: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/docs" "$work/repo/src" "$work/outside"
touch "$work/repo/src/main.cpp" "$work/outside/file.md"
cat >"$work/repo/docs/guide.md" <<'MD'
# The guide: `tool --check`

## What it's for

## Exit status

## Exit status

```
# not a heading
```
MD
cat >"$work/repo/README.md" <<'MD'
# Tool

See [the guide](docs/guide.md#the-guide-tool---check), [why](docs/guide.md#what-its-for),
[the second one](docs/guide.md#exit-status-1), [the code](src/), [main](src/main.cpp "its source")
and [this page](#tool-1).

[Defined]: docs/guide.md#exit-status

## Tool

[a third status](docs/guide.md#exit-status-2) and [no such](docs/gone.md),
[a heading in code](docs/guide.md#not-a-heading), [away](../outside/file.md),
[a line](src/main.cpp#L3) and [mail](mailto:someone@example.invalid)

[Broken]: docs/guide.md#exit

    [in an indented block](nowhere.md)

- a list item

      [in a list item's block](nowhere.md)

`[in a span](nowhere.md)`

```sh
[in a fence](nowhere.md)
```
MD
status=0
perl "$checker" "$work/repo" README.md docs/guide.md >"$work/out" 2>"$work/errors" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status with broken links, not 1"
cat >"$work/expected" <<'TXT'
README.md:11: docs/guide.md#exit-status-2: no heading of that anchor
README.md:11: docs/gone.md: no such file or folder
README.md:12: docs/guide.md#not-a-heading: no heading of that anchor
README.md:12: ../outside/file.md: outside the repository
README.md:13: src/main.cpp#L3: an anchor into a file that is not Markdown
README.md:15: docs/guide.md#exit: no heading of that anchor
TXT
diff "$work/expected" "$work/errors" >&2 || fail "the broken links named are not those above"

sed -i '11,15d' "$work/repo/README.md"
perl "$checker" "$work/repo" README.md docs/guide.md >"$work/out" || fail "the links that lead somewhere fail: $(cat "$work/out")"
grep -qx 'check-links: 7 links in 2 files lead to existing files and headings' "$work/out" ||
    fail "the links that lead somewhere were not all followed: $(cat "$work/out")"
echo "check-links-test: links to files, folders and headings pass, the six kinds of broken link are named"
