#!/bin/sh
# scripts/no-leftovers on commands that leave processes behind in each of the
# ways a test can: a daemon that forks away from its parent, one that ignores
# SIGTERM, one handed to a parent outside the command's tree that carries its
# mark. Each must be named and ended, and the run must fail; a command that
# leaves nothing keeps its own exit status, and someone else's process that
# runs beside it is neither named nor ended.
#
#   tests/scripts/no_leftovers_test.sh SCRIPTS_DIR
set -u
no_leftovers=$1/no-leftovers
work=$(mktemp -d)
trap 'kill $bystander $marker 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Each case's processes sleep for a time of their own, so that pgrep finds
# them by their command line: "sleep BASE+N". BASE comes from this script's
# PID, so that a run beside this one (make test in another clone) never has a
# process of the same command line, nor has its processes ended by this one.
base=$((($$ + 100000) * 10))
# expect N NAME STATUS LEFT COMMAND...: no-leftovers COMMAND exits with
# STATUS and names LEFT (the sorted names of what was left running, "" for
# none); with --names, it exits with the command's status; nothing of the
# case is still running afterwards.
expect() {
    case=$1 name=$2 want_status=$3 want_left=$4
    shift 4
    status=0
    "$no_leftovers" "$@" 2>"$work/stderr" || status=$?
    [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, not $want_status: $(cat "$work/stderr")"
    [ -z "$want_left" ] || grep -q "left processes running" "$work/stderr" || fail "$name: no report on standard error"
    : >"$work/names"
    status=0
    "$no_leftovers" --names "$work/names" "$@" 2>/dev/null || status=$?
    [ "$want_status" -ne 1 ] || [ "$status" -eq 0 ] || fail "$name: with --names, exit status $status, not 0"
    left=$(sort "$work/names" | tr '\n' ' ' | sed 's/ $//')
    [ "$left" = "$want_left" ] || fail "$name: named \"$left\", not \"$want_left\""
    if pgrep -fx "sleep $((base + case))" >/dev/null; then
        fail "$name: still running afterwards"
        pkill -KILL -fx "sleep $((base + case))"
    fi
}

# Someone else's process, running beside every case.
sleep $((base + 9)) &
bystander=$!
# For the case that leaves a process elsewhere: once each of its two runs has
# written its mark, a process with that mark, started from here; "started"
# says when its environment shows the mark, and the run ends only then (how
# long that takes depends on the load).
(
    for run in 1 2; do
        while [ ! -s "$work/mark" ]; do sleep 0.05; done
        mark=$(cat "$work/mark")
        rm "$work/mark"
        GATECALC_LEFTOVER_MARK=$mark setsid sleep $((base + 5)) &
        until grep -qsxzF "GATECALC_LEFTOVER_MARK=$mark" "/proc/$!/environ"; do sleep 0.05; done
        : >"$work/started"
    done
) &
marker=$!

expect 1 clean 0 "" sh -c 'sleep 0.1 &'
expect 2 status 3 "" sh -c 'exit 3'
# A command that leaves a process ends once that process has started its
# program, so that the name looked for is the program's, whatever the load.
started() {
    echo "until pgrep -fx 'sleep $1' >/dev/null; do sleep 0.05; done"
}
expect 3 daemon 1 "sleep" sh -c "setsid sleep $((base + 3)) & $(started $((base + 3)))"
expect 4 deaf 1 "sh sleep" sh -c "sh -c 'trap \"\" TERM; sleep $((base + 4)) & wait' & $(started $((base + 4)))"
expect 5 elsewhere 1 "sleep" sh -c "echo \"\$GATECALC_LEFTOVER_MARK\" >'$work/mark.new'; mv '$work/mark.new' '$work/mark'
    until [ -e '$work/started' ]; do sleep 0.05; done; rm '$work/started'"
kill -0 "$bystander" 2>/dev/null || fail "someone else's process was ended"

[ "$failures" -eq 0 ] || exit 1
echo "no-leftovers: every case passed"
