# Sourced by the under-*.sh scripts: a private Xvfb server and the programs
# beside it, ended, with every helper they started, when the script ends,
# however it ends. What does not end on SIGTERM within 5 s ends on SIGKILL,
# and is named.
#   session_start_xvfb WxHxD   starts Xvfb, exports DISPLAY once it answers
#   session_spawn NAME CMD...  starts CMD in the background, its output to
#                              $session_work/NAME.log; sets $spawned
#   session_end                ends them all (run on exit)
# Scratch files go in $session_work, removed at the end.

session_work=$(mktemp -d)
session_leaders="" # the process id of each program started, the newest first
# Every process started here carries this in its environment, so that helpers
# are found even where they started a session of their own or lost their
# parent.
session_tag="GATECALC_X_SESSION=$session_work"

session_spawn() {
    name=$1
    shift
    # Killed outright, the script takes the program with it (parent death
    # signal); setpriv runs it in this very process, so $! is its id.
    env "$session_tag" setpriv --pdeathsig KILL "$@" </dev/null >"$session_work/$name.log" 2>&1 &
    spawned=$!
    session_leaders="$spawned $session_leaders"
}

# session_running PID: whether the program started here (a child of this
# shell) still runs: its process is not a zombie, and its parent is still
# this shell, so the ID is not another process's. Its environment cannot
# tell: until env has started setpriv, the tag is not in it yet, and under
# load that can be after the first look.
session_running() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # "PID (COMM) STATE PPID ...": COMM may hold blanks and ")".
    stat=${stat##*) }
    state=${stat%% *}
    stat=${stat#* }
    [ "$state" != Z ] && [ "${stat%% *}" = "$$" ]
}

# The processes of the session still running (a zombie has no environment).
session_members() {
    grep -lsxz "$session_tag" /proc/[0-9]*/environ 2>/dev/null | cut -d / -f 3 || true
}

# session_signal SIGNAL PID...: signals the processes and waits until they
# have ended (at most 5 s); true when they have.
session_signal() {
    signal=$1
    shift
    kill -s "$signal" "$@" 2>/dev/null || true
    tries=0
    while [ "$tries" -lt 100 ]; do
        left=$(session_members | grep -x "$(printf '%s\n' "$@")" || true)
        [ -n "$left" ] || return 0
        tries=$((tries + 1))
        sleep 0.05
    done
    return 1
}

# Ends every process of the session: the helpers first, while the programs
# that started them still run to collect them, then the programs, the newest
# first; SIGKILL for what SIGTERM does not end within 5 s, named.
session_end() {
    helpers=$(session_members | grep -vx "$(printf '%s\n' $session_leaders)" || true)
    for pid in $helpers $session_leaders; do
        session_signal TERM "$pid" && continue
        echo "x_session: $(cat /proc/"$pid"/cmdline 2>/dev/null | tr '\0' ' ')did not end on SIGTERM within 5 s; killed" >&2
        session_signal KILL "$pid" || true
    done
    for pid in $session_leaders; do
        wait "$pid" 2>/dev/null || true
    done
    session_leaders=""
    rm -rf "$session_work"
}
trap session_end EXIT
# A test stopped by a signal still ends its session (EXIT runs on exit).
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# session_report_xvfb: whether the session's Xvfb still runs, and its output,
# on standard error (for a client that could not open the display).
session_report_xvfb() {
    if session_running "$session_xvfb"; then
        echo "x_session: Xvfb on $DISPLAY still runs; its output:" >&2
    else
        echo "x_session: Xvfb on $DISPLAY has ended; its output:" >&2
    fi
    cat "$session_work/xvfb.log" >&2
}

session_start_xvfb() {
    mkfifo "$session_work/display"
    # Xvfb picks a free display number itself and writes it once it listens.
    # Without -noreset the server resets when its last client leaves, as the
    # probe below does, and turns away a client that connects just then: the
    # window manager, which then fails to open the display.
    env "$session_tag" setpriv --pdeathsig KILL Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$session_work/display" \
        </dev/null >"$session_work/xvfb.log" 2>&1 &
    session_xvfb=$!
    session_leaders="$! $session_leaders"
    display=$(timeout 20 head -n 1 "$session_work/display") && [ -n "$display" ] || {
        echo "x_session: Xvfb gave no display number within 20 s:" >&2
        cat "$session_work/xvfb.log" >&2
        exit 1
    }
    export DISPLAY=":$display"
    export QT_QPA_PLATFORM=xcb
    # A display number alone does not say the server takes clients yet.
    timeout 20 xprop -root _NET_SUPPORTED >/dev/null 2>&1 || {
        echo "x_session: Xvfb on $DISPLAY took no client within 20 s:" >&2
        cat "$session_work/xvfb.log" >&2
        exit 1
    }
}
