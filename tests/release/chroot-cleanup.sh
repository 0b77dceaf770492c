#!/bin/sh
# scripts/rebuild-in-chroot when a step fails: the chroot's mounts are
# undone and the chroot is removed, and the failure is its exit status.
# mmdebstrap (and in one case chroot) are stand-ins, so no Debian is made:
#   mmdebstrap-fails   mmdebstrap mounts a file system in the chroot, then fails
#   build-fails        the chroot holds no shell: the build step fails with /proc mounted
#   interrupted        the build step is ended by SIGTERM
# Needs root, as the script does (mount).
#
#   tests/release/chroot-cleanup.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "chroot-cleanup: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root, as scripts/rebuild-in-chroot does"
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
mkdir "$work/dist"
echo source >"$work/dist/gatecalc-0.tar.gz"
echo record >"$work/dist/gatecalc-0.buildinfo"

# A stand-in mmdebstrap: makes the few folders the script writes into, in
# the folder that follows the suite, and does what $work/mmdebstrap-does says.
stand_ins() {
    mkdir -p "$work/bin-$1"
    cat >"$work/bin-$1/mmdebstrap" <<EOF
#!/bin/sh
while [ "\$1" != bookworm ]; do shift; done
mkdir -p "\$2/etc/ssl/certs" "\$2/proc" "\$2/root" "\$2/mnt"
case $1 in
    mmdebstrap-fails) mount -t tmpfs none "\$2/mnt"; exit 1 ;;
esac
EOF
    if [ "$1" = interrupted ]; then
        printf '#!/bin/sh\nkill -TERM $PPID\n' >"$work/bin-$1/chroot"
    fi
    chmod +x "$work/bin-$1"/*
}

for case in mmdebstrap-fails build-fails interrupted; do
    stand_ins "$case"
    mkdir "$work/parent-$case"
    status=0
    PATH=$work/bin-$case:$PATH GATECALC_CHROOT_PARENT=$work/parent-$case \
        "$root/scripts/rebuild-in-chroot" "$work/dist" "$work/out-$case" >"$work/$case.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || { cat "$work/$case.log" >&2; fail "$case: the script succeeded"; }
    # The build step ran, with /proc mounted, where mmdebstrap succeeded.
    [ "$case" = mmdebstrap-fails ] || grep -q "^rebuild-in-chroot: make dist BUILDINFO=" "$work/$case.log" ||
        { cat "$work/$case.log" >&2; fail "$case: the script failed before its build step"; }
    if grep -qF "$work/parent-$case/" /proc/self/mounts; then
        grep -F "$work/parent-$case/" /proc/self/mounts >&2
        fail "$case: mounts are left in the chroot"
    fi
    left=$(ls -A "$work/parent-$case")
    [ -z "$left" ] || { cat "$work/$case.log" >&2; fail "$case: the chroot is left: $left"; }
    echo "chroot-cleanup: $case: status $status, no mount and no chroot left"
done

# A chroot made ahead by --make stays, with its stamp and no mount; the
# rebuild given it uses it (mmdebstrap does not run again: here it would
# fail) and removes both when its build fails. A folder that --make did not
# make is refused and left as it was.
stand_ins build-fails
made=$work/parent-made/chroot
PATH=$work/bin-build-fails:$PATH "$root/scripts/rebuild-in-chroot" --make "$made" >"$work/make.log" 2>&1 ||
    { cat "$work/make.log" >&2; fail "--make failed"; }
[ -d "$made/etc" ] && [ "$(cat "$made.made")" = elsewhere=0 ] || fail "--make left no chroot and stamp"
! grep -qF "$made/" /proc/self/mounts || fail "--make left mounts in the chroot"
status=0
PATH=$work/bin-mmdebstrap-fails:$PATH "$root/scripts/rebuild-in-chroot" --chroot "$made" "$work/dist" "$work/out-made" \
    >"$work/made.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$work/made.log" >&2; fail "the rebuild in the made chroot succeeded"; }
grep -q "^rebuild-in-chroot: make dist BUILDINFO=" "$work/made.log" ||
    { cat "$work/made.log" >&2; fail "the rebuild did not use the chroot made by --make"; }
! grep -qF "$made/" /proc/self/mounts || fail "mounts are left in the made chroot"
left=$(ls -A "$work/parent-made")
[ -z "$left" ] || { cat "$work/made.log" >&2; fail "the made chroot is left: $left"; }
mkdir -p "$work/theirs/keep"
status=0
PATH=$work/bin-build-fails:$PATH "$root/scripts/rebuild-in-chroot" --chroot "$work/theirs" "$work/dist" "$work/out-theirs" \
    >"$work/theirs.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "was not made by" "$work/theirs.log" || { cat "$work/theirs.log" >&2; fail "a folder of another's was used"; }
[ -d "$work/theirs/keep" ] || fail "a folder of another's was touched"
echo "chroot-cleanup: a chroot made by --make is used once and goes; a folder of another's is refused"
