# Sourced by the window tests that drive the program with xdotool.

# find_window EXCEPT SEARCH-ARG...: the first window `xdotool search` finds
# other than EXCEPT (a window id, or nothing), polled for at most 20 s. Polled
# rather than --sync: xdotool ends on the X error (BadWindow) of a window that
# closes while it searches, and a program starting up opens and closes
# windows of its own.
find_window() {
    except=$1
    shift
    tries=0
    until found=$(xdotool search "$@" 2>/dev/null | grep -vx "${except:-none}" | head -n 1) && [ -n "$found" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 400 ] || return 1
        sleep 0.05
    done
    echo "$found"
}
