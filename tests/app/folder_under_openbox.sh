#!/bin/sh
# `gatecalc FOLDER` under a window manager (run through under-openbox.sh):
# Calculate with the window's initial values writes the include files into
# FOLDER, and nothing into the directory gatecalc was started from.
# usage: folder_under_openbox.sh <gatecalc>
set -eu

gatecalc=$1
work=$(mktemp -d)
pid=""
cleanup() {
    # The program ends before the script does, so none is left behind.
    [ -z "$pid" ] || ! kill "$pid" 2>/dev/null || wait "$pid" || true
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_windows.sh"
mkdir "$work/started-here" "$work/firmware folder"

cd "$work/started-here"
"$gatecalc" "$work/firmware folder" &
pid=$!

window=$(find_window "" --name '^Molvarit Calculator for LED and LCD Projects$') ||
    { echo "folder_under_openbox: the window was never shown" >&2; exit 1; }
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+c
# The completion box, captioned with the program's title, opens once the
# files are written.
box=$(find_window "$window" --name '^gatecalc$') || { echo "folder_under_openbox: no box was shown" >&2; exit 1; }
xdotool windowactivate --sync "$box"
xdotool key --clearmodifiers Return
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+o
status=0
wait "$pid" || status=$?
pid=""

[ "$status" -eq 0 ] || { echo "folder_under_openbox: gatecalc ended with status $status" >&2; exit 1; }
written=$(cd "$work/firmware folder" && ls | tr '\n' ' ')
[ "$written" = "iftable.inc t1234led.inc z4led.inc " ] ||
    { echo "folder_under_openbox: FOLDER holds: $written" >&2; exit 1; }
left=$(ls -A "$work/started-here")
[ -z "$left" ] || { echo "folder_under_openbox: written where gatecalc started: $left" >&2; exit 1; }
grep -q "^T1 *equ" "$work/firmware folder/t1234led.inc" ||
    { echo "folder_under_openbox: t1234led.inc holds no T1" >&2; exit 1; }
echo "folder_under_openbox: the include files went into FOLDER only"
