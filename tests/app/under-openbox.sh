#!/bin/sh
# Runs a command on a private Xvfb server under the openbox window manager and
# exits with the command's status.
#   under-openbox.sh [-s WxHxD] COMMAND [ARG...]
# Xvfb picks a free display number itself (-displayfd), so runs in parallel do
# not meet; openbox starts the command once it manages the screen.
set -eu

screen=1280x1024x24
if [ "${1:-}" = "-s" ]; then
    screen=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: under-openbox.sh [-s WxHxD] COMMAND [ARG...]" >&2; exit 2; }

work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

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
HOME=$work openbox --config-file /dev/null --startup "$work/run$command" >"$work/openbox.log" 2>&1 || true
cat "$work/out" 2>/dev/null || true
cat "$work/err" >&2 2>/dev/null || true
if [ ! -s "$work/status" ]; then
    echo "under-openbox: openbox did not run the command:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
exit "$(cat "$work/status")"
