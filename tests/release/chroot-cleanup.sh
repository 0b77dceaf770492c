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
