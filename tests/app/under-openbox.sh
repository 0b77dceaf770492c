#!/bin/sh
# Runs a command on a private Xvfb server under the openbox window manager and
# exits with the command's status.
#   under-openbox.sh [-s WxHxD] COMMAND [ARG...]
# openbox starts the command once it manages the screen; Xvfb, openbox and
# what they started all end with the script (x_session.sh).
set -eu

screen=1280x1024x24
if [ "${1:-}" = "-s" ]; then
    screen=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: under-openbox.sh [-s WxHxD] COMMAND [ARG...]" >&2; exit 2; }

. "$(dirname "$0")/x_session.sh"
work=$session_work
session_start_xvfb "$screen"

# The command goes to openbox as a script, so its arguments need no quoting.
{
    printf '#!/bin/sh\n"$@" >"%s/out" 2>"%s/err"\n' "$work" "$work"
    printf 'echo $? >"%s/status"\nexec openbox --exit\n' "$work"
} >"$work/run"
chmod +x "$work/run"
command=""
for arg in "$@"; do
    command="$command '$(printf '%s' "$arg" | sed "s/'/'\\\\''/g")'"
done
session_spawn openbox env HOME="$work" openbox --config-file /dev/null --startup "$work/run$command"
wait "$spawned" || true
cat "$work/out" 2>/dev/null || true
cat "$work/err" >&2 2>/dev/null || true
if [ ! -s "$work/status" ]; then
    echo "under-openbox: openbox did not run the command:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
exit "$(cat "$work/status")"
