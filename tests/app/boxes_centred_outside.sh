#!/bin/sh
# The real program under a window manager (run through under-window-manager.sh),
# measured from outside as the X server has it: the window's X geometry and the
# frame the window manager reports in _NET_FRAME_EXTENTS, which is what a
# screenshot shows. In each run the window opens 435 x 366 with its frame and
# centred on the screen, and Calculate opens a box that, with its frame, is
# centred on the work area; both stay there. Odd runs show the completion box,
# even runs the failure box (the include files cannot be written).
# usage: boxes_centred_outside.sh <gatecalc> <runs>
set -u

gatecalc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=$2
tolerance=2
work=$(mktemp -d)
pid=""
cleanup() {
    # The program ends before the script does, so none is left behind.
    [ -z "$pid" ] || ! kill "$pid" 2>/dev/null || wait "$pid" || true
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/x_windows.sh"
failures=0
worst=0

fail() {
    echo "boxes_centred_outside: run $run: $*" >&2
    failures=$((failures + 1))
}

# outer ID: the frame's "x y width height" on the root window, or nothing while
# the window is not viewable or the window manager has not framed it yet.
outer() {
    info=$(xwininfo -id "$1" 2>/dev/null) || return 0
    case $info in *IsViewable*) ;; *) return 0 ;; esac
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,)
    [ -n "$extents" ] || return 0
    printf '%s\n' "$info" | awk -v extents="$extents" '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END {
            split(extents, e, " ") # left right top bottom
            print x - e[1], y - e[3], w + e[1] + e[2], h + e[3] + e[4]
        }'
}

# framed ID: polls until the window is shown in its frame (at most 20 s).
framed() {
    tries=0
    while [ -z "$(outer "$1")" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 400 ] || return 1
        sleep 0.05
    done
}

# the_box: the box, a window of the program other than the main window,
# captioned with the program's title.
the_box() {
    find_window "$window" --onlyvisible --pid "$pid" --name '^gatecalc$'
}

# activate ID: asks the window manager to give the window the focus and waits
# until it has (asked twice at most, 10 s each, so a lost request cannot hang).
activate() {
    timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null ||
        timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null
}

# off OUTER AREA-X AREA-Y AREA-W AREA-H: how far the frame's centre is from the
# area's centre, the larger of the two directions, in pixels.
off() {
    echo "$*" | awk '{
        dx = ($1 + $3 / 2) - ($5 + $7 / 2); dy = ($2 + $4 / 2) - ($6 + $8 / 2)
        if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
        print (dx > dy ? dx : dy) }'
}

# check WHAT OUTER AREA...: fails the run when OUTER is not centred on AREA.
check_centred() {
    what=$1
    shift
    distance=$(off "$@")
    worst=$(echo "$worst $distance" | awk '{ print ($2 > $1 ? $2 : $1) }')
    echo "$distance $tolerance" | awk '{ exit !($1 <= $2) }' ||
        fail "$what at $1 $2 $3x$4 is $distance px off the centre of $5 $6 $7x$8"
}

screen=$(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print 0, 0, w, h }')
title='^Molvarit Calculator for LED and LCD Projects$'

run=1
while [ "$run" -le "$runs" ]; do
    folder="$work/run$run"
    mkdir "$folder"
    if [ $((run % 2)) -eq 0 ]; then
        # A folder in the place of each include file: writing fails.
        mkdir "$folder/iftable.inc" "$folder/t1234led.inc" "$folder/z4led.inc"
    fi
    (cd "$folder" && exec "$gatecalc") &
    pid=$!

    window=$(find_window "" --onlyvisible --pid "$pid" --name "$title") || { fail "the window was never shown"; break; }
    framed "$window" || { fail "the window was never framed"; break; }
    set -- $(outer "$window")
    width=$3
    height=$4
    [ $((width - 435)) -le $tolerance ] && [ $((435 - width)) -le $tolerance ] &&
        [ $((height - 366)) -le $tolerance ] && [ $((366 - height)) -le $tolerance ] ||
        fail "the window with its frame is ${width}x$height"
    check_centred window "$@" $screen

    activate "$window" || { fail "the window never got the focus"; break; }
    xdotool key --clearmodifiers alt+c
    box=$(the_box) && framed "$box" || { fail "no box was shown"; break; }
    area=$(xprop -root _NET_WORKAREA | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | tr -d , | cut -d ' ' -f 1-4)
    [ -n "$area" ] || area=$screen
    first=$(outer "$box")
    check_centred "the box when it showed" $first $area
    # Once the window manager has given the box the focus, it stays where it showed.
    activate "$box" || { fail "the box never got the focus"; break; }
    later=$(outer "$box")
    [ "$later" = "$first" ] || fail "the box moved from $first to $later"
    check_centred "the box" $later $area

    xdotool key --clearmodifiers Return
    activate "$window" || { fail "the window never got the focus back"; break; }
    check_centred "the window after the box" $(outer "$window") $screen
    xdotool key --clearmodifiers alt+o
    # Polls for the program's end (at most 20 s), so a lost key cannot hang.
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -le 400 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && { fail "gatecalc did not end on Alt+O"; break; }
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "gatecalc ended with status $status"
    run=$((run + 1))
done

echo "boxes_centred_outside: $runs runs, $failures failures, at most $worst px off the centre"
[ "$failures" -eq 0 ]
