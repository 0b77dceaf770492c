#!/bin/sh
# Runs a command on a private Xvfb server under the given window manager, as a
# new user starts it (an empty home, the system's default configuration), and
# exits with the command's status.
#   under-window-manager.sh WM COMMAND [ARG...]
# Xvfb picks a free display number itself (-displayfd), so runs in parallel do
# not meet. The command starts once the window manager has announced itself on
# the root window (_NET_SUPPORTING_WM_CHECK).
set -eu

[ $# -gt 1 ] || { echo "usage: under-window-manager.sh WM COMMAND [ARG...]" >&2; exit 2; }
wm=$1
shift

work=$(mktemp -d)
xvfb=""
manager=""
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
mkdir "$work/home"

HOME=$work/home "$wm" >"$work/wm.log" 2>&1 &
manager=$!

# Polls the root window for the window manager's check window (at most 20 s).
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 400 ] || ! kill -0 "$manager" 2>/dev/null; then
        echo "under-window-manager: $wm did not take the screen:" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
    sleep 0.05
done

status=0
HOME=$work/home "$@" || status=$?
exit "$status"
