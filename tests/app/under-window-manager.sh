#!/bin/sh
# Runs a command on a private Xvfb server under the given window manager and
# exits with the command's status.
#   under-window-manager.sh WM COMMAND [ARG...]
# The window manager runs in a session of the test's own: an empty home with a
# configuration made here, so that nothing of its own start-up (a wallpaper
# setter, a clock, a message window) shows on the screen under test. The
# command starts once the window manager has announced itself on the root
# window (_NET_SUPPORTING_WM_CHECK). Xvfb, the window manager and its helpers
# all end with the script (x_session.sh).
set -eu

[ $# -gt 1 ] || { echo "usage: under-window-manager.sh WM COMMAND [ARG...]" >&2; exit 2; }
wm=$1
shift
. "$(dirname "$0")/x_session.sh"

home=$session_work/home
mkdir "$home"
case $wm in
openbox)
    # The system's configuration starts nothing; openbox-session would run
    # the autostart, plain openbox does not.
    manager="openbox"
    ;;
fluxbox)
    # The system's init, keys and style, the style's wallpaper replaced by a
    # flat colour: fluxbox hands the background to fbsetbg, which for an
    # image (and even for "none") looks for an image setter and, finding
    # none, puts up an xmessage; a flat colour it gives to fbsetroot, which
    # paints the root window and ends.
    system_style=/usr/share/fluxbox/styles/Squared_for_Debian
    style=$home/.fluxbox/style
    mkdir -p "$style"
    cp /etc/X11/fluxbox/keys "$home/.fluxbox/keys"
    ln -s "$system_style/pixmaps" "$style/pixmaps"
    { grep -iv '^background' "$system_style/theme.cfg"; printf 'background: flat\nbackground.color: #3a5f7d\n'; } >"$style/theme.cfg"
    { grep -v '^session\.styleFile' /etc/X11/fluxbox/init; echo; echo "session.styleFile: $style"; } >"$home/.fluxbox/init"
    manager="fluxbox -rc $home/.fluxbox/init"
    ;;
jwm)
    # The system's configuration swallows an xclock into its tray; this one
    # keeps a tray, so the work area is smaller than the screen, with nothing
    # started in it.
    cat >"$home/.jwmrc" <<'JWMRC'
<?xml version="1.0"?>
<JWM>
    <Tray x="0" y="-1" height="25" autohide="off"><TaskList/></Tray>
</JWM>
JWMRC
    manager="jwm -f $home/.jwmrc"
    ;;
*)
    manager=$wm
    ;;
esac

session_start_xvfb 1280x1024x24
# $manager splits into words: the scratch home's path has no blanks (mktemp).
# shellcheck disable=SC2086
session_spawn "$wm" env HOME="$home" $manager
manager_pid=$spawned

# Polls the root window for the window manager's check window (at most 20 s).
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if ! session_running "$manager_pid"; then
        echo "under-window-manager: $wm ended before it announced itself on $DISPLAY:" >&2
        cat "$session_work/$wm.log" >&2
        session_report_xvfb
        exit 1
    fi
    if [ "$tries" -gt 400 ]; then
        echo "under-window-manager: $wm did not announce itself on $DISPLAY within 20 s:" >&2
        cat "$session_work/$wm.log" >&2
        exit 1
    fi
    sleep 0.05
done

# In the background, tagged: a signal ends the wait at once, and the session's
# end takes the command and what it started too.
HOME=$home env "$session_tag" "$@" &
status=0
wait "$!" || status=$?
exit "$status"
