#!/bin/sh
# scripts/install-deps on a machine that has none of the packages (dpkg-query,
# apt-get, dpkg and tee replaced by stand-ins that record what they are asked
# to do): --dist installs what make dist lists and none of make test's
# browsers, emulators and comparison tools, and adds no architecture;
# --dist-compare adds diffoscope, mmdebstrap and mount to that, nothing more;
# --test also brings the build set and all it depends on (what
# scripts/buildinfo packages names) up to the versions apt serves, once the
# missing packages are in.
#
#   tests/release/install-deps-sets.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "install-deps-sets: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in apt-get dpkg tee; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\ncat >/dev/null 2>&1 || true\n' "$program" "$work" >"$work/bin/$program"
done
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
# install-deps beside a buildinfo that names two packages.
mkdir "$work/scripts"
cp "$root/scripts/install-deps" "$work/scripts/"
printf '#!/bin/sh\n[ "$1" = packages ] || exit 64\necho libc6\necho make\n' >"$work/scripts/buildinfo"
chmod +x "$work/bin"/* "$work/scripts"/*

# The packages SET asks apt-get to install, one a line, and whether it ran dpkg.
installed() {
    rm -f "$work/calls"
    PATH=$work/bin:$PATH "$work/scripts/install-deps" "$1" >/dev/null </dev/null
    sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$work/calls" | tr ' ' '\n' | sed '/^$/d' | sort -u
}

installed --dist >"$work/dist"
"$root/scripts/install-deps" --list --dist | sort -u >"$work/dist-list"
cmp -s "$work/dist" "$work/dist-list" || { diff "$work/dist-list" "$work/dist" >&2; fail "--dist installs other packages than it lists"; }
for package in chromium firefox-esr webkit2gtk-driver wine qemu-user diffoscope-minimal mmdebstrap googletest npm \
    libgtest-dev xvfb gputils g++-aarch64-linux-gnu; do
    grep -qx "$package" "$work/dist" && fail "--dist installs $package, which make dist does not use"
done
for package in make cmake g++ qt6-base-dev emscripten g++-mingw-w64-x86-64 lintian strip-nondeterminism; do
    grep -qx "$package" "$work/dist" || fail "--dist does not install $package, which make dist uses"
done
grep -q '^dpkg --add-architecture' "$work/calls" && fail "--dist adds an architecture"

installed --dist-compare >"$work/compare"
added=$(comm -13 "$work/dist" "$work/compare" | tr '\n' ' ')
[ "$added" = "diffoscope-minimal mmdebstrap mount " ] || fail "--dist-compare adds '$added' to --dist, not diffoscope-minimal, mmdebstrap and mount"

installed --test >"$work/test"
grep -qx 'libc6:arm64' "$work/test" || fail "--test does not install the arm64 libraries"
tail -n 1 "$work/calls" | grep -qx 'apt-get install -y -qq --only-upgrade --no-install-recommends libc6 make' ||
    { cat "$work/calls" >&2; fail "--test does not end by upgrading the build set"; }
installed --dist-compare >/dev/null
grep -q -- --only-upgrade "$work/calls" && fail "--dist-compare upgrades what is installed"
echo "install-deps-sets: --dist installs make dist's packages alone, --dist-compare adds diffoscope-minimal, mmdebstrap and mount, --test upgrades the build set"
