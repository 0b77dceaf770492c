#!/bin/sh
# scripts/buildinfo on small package databases of its own:
# - the closure of the build set is the same on a machine with more packages
#   installed (another alternative, another provider, a package that
#   depends on both), takes the first installed alternative and the first
#   provider by name, and skips foreign and removed packages;
# - a build-set package that is not installed, and a dependency nothing
#   satisfies, fail with their names;
# - agree allows a version this machine has that Debian does not serve, or
#   one older than the clean build's that this machine's apt does not know
#   yet, and fails on any other difference: an update this machine's apt
#   serves but that is not installed among them.
#
#   tests/release/buildinfo-record.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "buildinfo-record: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# STATUS-FILE ROOTS...: the closure, sorted; its errors into $work/errors.
closure() {
    status=$1
    shift
    printf '%s\n' "$@" | awk -F '\t' -v arch=amd64 -f "$root/scripts/buildinfo-closure.awk" "$status" - 2>"$work/errors" |
        LC_ALL=C sort
}

# status, package, architecture, version, provides, "pre-depends, depends"
row() {
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@"
}
{
    row 'ii ' app amd64 1.0 '' 'libc6 (>= 2.36), libfirst | libsecond, virtual-font, libq:any (>= 1) [amd64] | absent'
    row 'ii ' libc6 amd64 2.36-9 '' ', '
    row 'ii ' libfirst amd64 1 '' ', libc6'
    row 'ii ' fonts-b all 2 'virtual-font' ', '
    row 'ii ' libq amd64 3 'libq-abi-3 (= 3)' 'libc6, '
    row 'ii ' libc6 arm64 2.36-9 '' ', '
    row 'rc ' oldthing amd64 0.1 'virtual-font' ', '
    row 'ii ' broken amd64 1 '' ', libmissing (>= 2) | alsomissing'
} >"$work/clean"
# The same packages, and some installed for other reasons.
{
    cat "$work/clean"
    row 'ii ' libsecond amd64 1 '' ', '
    row 'ii ' fonts-a all 1 'virtual-font' ', '
    row 'ii ' unrelated amd64 5 '' 'libsecond, fonts-a'
} >"$work/busy"

expected="app (= 1.0)
fonts-b (= 2)
libc6 (= 2.36-9)
libfirst (= 1)
libq (= 3)"
[ "$(closure "$work/clean" app)" = "$expected" ] || fail "the closure on the clean machine: $(closure "$work/clean" app)"
busy=$(closure "$work/busy" app)
# fonts-a provides virtual-font too and comes first by name.
[ "$busy" = "$(echo "$expected" | sed 's/^fonts-b (= 2)$/fonts-a (= 1)/')" ] || fail "the closure on the busy machine: $busy"

# Each case: name | roots | what the error must say.
while IFS='|' read -r case roots message; do
    status=0
    # shellcheck disable=SC2086
    closure "$work/clean" $roots >/dev/null || true
    grep -qF "$message" "$work/errors" || { cat "$work/errors" >&2; fail "$case: no error saying: $message"; }
    printf '%s\n' $roots | awk -F '\t' -v arch=amd64 -f "$root/scripts/buildinfo-closure.awk" "$work/clean" - >/dev/null 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "$case: exit status $status, not 1"
done <<'EOF'
root not installed|app nowhere|nowhere is in the build set but not installed
root removed|oldthing|oldthing is in the build set but not installed
dependency unsatisfied|broken|broken depends on 'libmissing (>= 2) | alsomissing', which no installed package satisfies
EOF
echo "buildinfo-record: the closure is the same beside unrelated packages, and names what it cannot resolve"

# agree: a stand-in apt-cache whose madison serves the versions in $work/served.
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$1" = madison ] || exit 2\nshift\nfor p in "$@"; do grep "^ *$p |" "%s/served" || true; done\n' "$work" >"$work/bin/apt-cache"
chmod +x "$work/bin/apt-cache"
cat >"$work/served" <<'EOF'
     libc6 | 2.36-9+deb12u13 | http://deb.debian.org/debian-security bookworm-security/main amd64 Packages
     libc6 | 2.36-9+deb12u10 | http://deb.debian.org/debian bookworm/main amd64 Packages
    nodejs | 18.20.4+dfsg-1~deb12u3 | http://deb.debian.org/debian-security bookworm-security/main amd64 Packages
      make | 4.3-4.1 | http://deb.debian.org/debian bookworm/main amd64 Packages
      make | 4.3-4.2 | http://deb.debian.org/debian bookworm/main amd64 Packages
    zlib1g | 0.9 | http://deb.debian.org/debian bookworm/main amd64 Packages
EOF
record() {
    echo "Installed-Build-Depends:"
    printf '%s\n' "$@" | sed -e 's/^/ /' -e '$!s/$/,/'
}
record "libc6 (= 2.36-9+deb12u13)" "make (= 4.3-4.1)" "nodejs (= 18.20.4+dfsg-1~deb12u3)" "zlib1g (= 1)" >"$work/chroot.buildinfo"
while IFS='|' read -r case outcome said lines; do
    # shellcheck disable=SC2086
    eval record $lines >"$work/here.buildinfo"
    status=0
    PATH=$work/bin:$PATH "$root/scripts/buildinfo" agree "$work/chroot.buildinfo" "$work/here.buildinfo" >"$work/agree" 2>&1 || status=$?
    [ "$status" -eq "$outcome" ] || { cat "$work/agree" >&2; fail "agree, $case: exit status $status, not $outcome"; }
    grep -qF "$said" "$work/agree" || { cat "$work/agree" >&2; fail "agree, $case: does not say: $said"; }
done <<'EOF'
the same|0|the same versions of the 3 packages both name, but for the 0 above|"libc6 (= 2.36-9+deb12u13)" "make (= 4.3-4.1)" "nodejs (= 18.20.4+dfsg-1~deb12u3)"
an update served here but not installed|1|libc6: 2.36-9+deb12u13 in the clean build, 2.36-9+deb12u10 here, older, and this machine's apt serves 2.36-9+deb12u13: scripts/install-deps --test installs it|"libc6 (= 2.36-9+deb12u10)" "make (= 4.3-4.1)"
an update newer than the lists here|0|zlib1g: 1 in the clean build, 0.9 here, older: Debian's update came after|"zlib1g (= 0.9)" "libc6 (= 2.36-9+deb12u13)"
not Debian's|0|nodejs: 18.20.4+dfsg-1~deb12u3 in the clean build, 20.20.2-1nodesource1 here, which is not a version Debian serves|"nodejs (= 20.20.2-1nodesource1)"
newer here and served|1|make: 4.3-4.1 in the clean build, 4.3-4.2 here, a version Debian serves that the clean build did not take|"make (= 4.3-4.2)" "libc6 (= 2.36-9+deb12u13)"
EOF
echo "buildinfo-record: agree names a package that is not Debian's or an update newer than the lists here, and fails on any other difference"
