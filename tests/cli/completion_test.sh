#!/bin/bash
# Drives the bash completion of gatecalc-cli as bash does on TAB and checks
# what it offers: the options of --help, the projects of --list, folders.
# usage: completion_test.sh <gatecalc-cli.bash> <gatecalc-cli>
set -u
# shellcheck source=/dev/null
source "$1"
cli=$2
status=0

offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _gatecalc_cli
    if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}"; fi
}

expect() {
    local what=$1 expected=$2
    shift 2
    local got
    got=$(offered "$@")
    if [ "$got" != "$expected" ]; then
        printf 'completion_test: %s: offered\n%s\nexpected\n%s\n' "$what" "$got" "$expected" >&2
        status=1
    fi
}

expect "an option by its start" "--json" gatecalc-cli --xtal 4 --js
expect "projects by their start, quoted for the shell" 'All\ LED
All\ LCD' gatecalc-cli --project All
expect "formula kinds" "led:
lcd" gatecalc-cli --formula l
expect "nothing for a free text" "" gatecalc-cli --xtal ""
expect "nothing for a word that is no option" "" gatecalc-cli x

# The project names offered are those of --list, in its order.
names=$(offered gatecalc-cli --project "")
listed=$("$cli" --list | cut -c5-16 | sed 's/ *$//' | while IFS= read -r name; do printf '%q\n' "$name"; done)
if [ -z "$listed" ] || [ "$names" != "$listed" ]; then
    printf 'completion_test: project names differ from --list:\n%s\n--\n%s\n' "$names" "$listed" >&2
    status=1
fi

# Every option of the Options section of --help is offered.
options=$(offered gatecalc-cli -)
for option in $("$cli" --help | awk '/^Options:/ { inside = 1; next } inside && /^$/ { exit } inside' | grep -oE '^  (-[A-Za-z], )?--[a-z-]+' | grep -oE -- '-[A-Za-z]$|-[A-Za-z],|--[a-z-]+' | tr -d ,); do
    if ! printf '%s\n' "$options" | grep -qx -- "$option"; then
        echo "completion_test: $option of --help is not offered" >&2
        status=1
    fi
done

# Folders after -C, also with a blank in the name.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fw dir" "$work/fx"
touch "$work/fw-file"
cd "$work" || exit 1
expect "folders after -C" "fw dir" gatecalc-cli -C fw
expect "folders after --directory" "fw dir
fx" gatecalc-cli --directory f
touch "$work/counter.asm" "$work/notes.txt"
expect "folders and assembler sources after --verify" "fw dir
fx
counter.asm" gatecalc-cli --verify ""
expect "an assembler source where no folder matches" "counter.asm" gatecalc-cli --verify c
expect "nothing for the labels of a gate" "" gatecalc-cli --gate ""

exit $status
