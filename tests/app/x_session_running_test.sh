#!/bin/sh
# session_running of x_session.sh on programs it has just started: one
# started a moment ago runs (even before env has put the session's tag in its
# environment), one that has ended and been waited for does not.
#   x_session_running_test.sh
set -eu
. "$(dirname "$0")/x_session.sh"

wrong=0
for round in $(seq 1 50); do
    session_spawn sleeper sleep 5
    session_running "$spawned" || { echo "round $round: a program just started is taken as ended" >&2; wrong=$((wrong + 1)); }
    kill "$spawned"
    wait "$spawned" 2>/dev/null || true
    if session_running "$spawned"; then
        echo "round $round: a program ended and waited for is taken as running" >&2
        wrong=$((wrong + 1))
    fi
done
session_leaders=""
[ "$wrong" -eq 0 ] || exit 1
echo "x_session_running: 50 programs taken as running at once, and as ended once waited for"
