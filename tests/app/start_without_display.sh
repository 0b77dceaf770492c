#!/bin/sh
# What `gatecalc` answers before it opens a window: no display is reachable
# here, so any attempt to open one fails the checks.
# usage: start_without_display.sh <gatecalc> <version>
set -u

gatecalc=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() {
    echo "start_without_display: $*" >&2
    status=1
}

# run NAME EXPECTED-STATUS ARG...: runs gatecalc in an empty directory with no
# display and no platform set; output in $work/NAME.out and $work/NAME.err.
run() {
    name=$1
    expected=$2
    shift 2
    mkdir -p "$work/cwd-$name"
    got=0
    (cd "$work/cwd-$name" &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gatecalc" "$@" >"$work/$name.out" 2>"$work/$name.err") ||
        got=$?
    [ "$got" -eq "$expected" ] || fail "$name: exit status $got, expected $expected; stderr: $(cat "$work/$name.err")"
    [ -z "$(ls -A "$work/cwd-$name")" ] || fail "$name: left files in the current directory"
}

# is NAME out|err TEXT: the whole stream is TEXT and a line feed, or empty for "".
is() {
    if [ -z "$3" ]; then
        [ ! -s "$work/$1.$2" ] || fail "$1: std$2 was: $(cat "$work/$1.$2")"
    else
        printf '%s\n' "$3" | cmp -s - "$work/$1.$2" || fail "$1: std$2 was: $(cat "$work/$1.$2")"
    fi
}

for option in --version -V; do
    run "version$option" 0 "$option"
    is "version$option" out "gatecalc $version"
    is "version$option" err ""
done

for option in --help -h; do
    run "help$option" 0 "$option"
    head -n 1 "$work/help$option.out" | grep -qx 'Usage: gatecalc \[FOLDER\]' || fail "help$option: no usage line"
    grep -q -- '--version' "$work/help$option.out" || fail "help$option: --version missing"
    is "help$option" err ""
done

run missing 2 "$work/no such folder"
is missing err "gatecalc: $work/no such folder: No such file or directory"
is missing out ""

touch "$work/plain-file"
run file 2 "$work/plain-file"
is file err "gatecalc: $work/plain-file: Not a directory"

run option 2 --frobnicate
head -n 1 "$work/option.err" | grep -qx "gatecalc: unknown option '--frobnicate'" || fail "option: $(cat "$work/option.err")"

run two 2 "$work" "$work"
grep -q "more than one FOLDER" "$work/two.err" || fail "two: $(cat "$work/two.err")"

exit $status
