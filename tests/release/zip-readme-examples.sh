#!/bin/sh
# The examples of the zip's README.txt run as they are written there: the
# zip unpacked into C:\Tools\gatecalc of the wine prefix, which is on PATH;
# the cmd examples typed into cmd.exe (a batch file of their lines), the
# Makefile run by GNU make once with cmd.exe running its recipes and once
# with a POSIX shell and NATIVE-CLI. Each must succeed and write the files
# NATIVE-CLI writes; the Makefile must also keep no report of a failed run. PowerShell does not run under wine: README.txt's command
# lines are checked to hold no single quote, which cmd passes on as part of
# an argument and PowerShell takes for quoting. The list of files is checked
# to be aligned.
#
#   cmake/wine-session BUILD tests/release/zip-readme-examples.sh ZIP NATIVE-CLI
set -eu
[ $# -eq 2 ] || { echo "usage: $0 ZIP NATIVE-CLI" >&2; exit 64; }
[ -n "${WINEPREFIX:-}" ] || { echo "zip-readme-examples: run it under cmake/wine-session" >&2; exit 64; }
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
native=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

fail() {
    echo "zip-readme-examples: $*" >&2
    exit 1
}

drive=$WINEPREFIX/drive_c
tools=$drive/Tools/gatecalc
counter=$drive/Firmware/counter
[ ! -e "$tools" ] && [ ! -e "$counter" ] || fail "$drive already holds Tools/gatecalc or Firmware/counter"
work=$(mktemp -d)
trap 'rm -rf "$work" "$drive/Tools" "$drive/Firmware"' EXIT
mkdir -p "$tools" "$counter" "$work/native"
unzip -q "$zip" -d "$tools"
tr -d '\r' <"$tools/README.txt" >"$work/README.txt"
readme=$work/README.txt
WINEPATH='C:\Tools\gatecalc'
export WINEPATH

(cd "$work/native" && "$native" --project "All LED" --xtal 4 --if 10.7 >/dev/null)

# example SECTION N: the Nth block of indented lines under the heading
# SECTION (blank lines inside it kept), with the indent of two removed.
example() {
    awk -v wanted_section="$1" -v wanted="$2" '
        /^-+$/ && previous != "" { section = previous; block = 0; in_block = 0; next }
        { previous = $0 }
        section != wanted_section { next }
        /^  / {
            if (!in_block) { block++; in_block = 1; blanks = 0 }
            if (block == wanted) { for (; blanks > 0; blanks--) print ""; print substr($0, 3) }
            next
        }
        /^$/ { blanks++; next }
        { in_block = 0 }
    ' "$readme"
}

# The folder's files the native build wrote, against FOLDER's (a report beside
# them left out).
same_files() {
    diff -r -x gatecalc.json "$work/native" "$1" || fail "$2: the include files differ from the native build's"
}

# A batch file of LINES (standard input), run by cmd.exe in the current
# folder; like lines typed at the prompt, they are not echoed.
run_cmd() {
    batch=$work/example-$(ls "$work" | wc -l).bat
    { echo '@echo off'; cat; } | sed 's/$/\r/' >"$batch"
    wine cmd.exe /c "$(winepath -w "$batch")" </dev/null
}

# From cmd: into C:\Firmware\counter, the counters on the last line of the
# program's output, then its exit status.
example "From cmd" 1 | run_cmd >"$work/cmd1.out" 2>&1 || { cat "$work/cmd1.out" >&2; fail "the first cmd example failed"; }
tr -d '\r' <"$work/cmd1.out" | tail -n 2 | tr '\n' '|' | grep -qx 'T1=41 T2=182 T3=29 T4= Z=1|0|' ||
    { cat "$work/cmd1.out" >&2; fail "the first cmd example did not end with the counters and status 0"; }
same_files "$counter" "the first cmd example"

# The batch file: twice in one folder, firmware\ missing and then there.
mkdir "$drive/Firmware/batch"
for run in 1 2; do
    (cd "$drive/Firmware/batch" && example "From cmd" 2 | run_cmd) >"$work/cmd2.out" 2>&1 ||
        { cat "$work/cmd2.out" >&2; fail "the batch file example failed (run $run)"; }
    grep -q '"outcome": *"found"' "$drive/Firmware/batch/gatecalc.json" ||
        fail "the batch file example's gatecalc.json holds no found outcome (run $run)"
    same_files "$drive/Firmware/batch/firmware" "the batch file example"
done

# The Makefile: with cmd.exe running each recipe line, as make for Windows
# does without a POSIX shell on PATH, and with /bin/sh.
cat >"$work/cmd-shell" <<'SHELL'
#!/bin/sh
# make's recipe line (the last argument) as a line of a batch file for cmd.exe.
shift $(($# - 1))
batch=$(mktemp --suffix=.bat)
printf '@%s\r\n' "$1" >"$batch"
status=0
wine cmd.exe /c "$(winepath -w "$batch")" </dev/null || status=$?
rm -f "$batch"
exit $status
SHELL
chmod +x "$work/cmd-shell"
for shell in cmd sh; do
    folder=$drive/Firmware/make-$shell
    mkdir "$folder"
    example "From a Makefile" 1 >"$folder/Makefile"
    if [ "$shell" = cmd ]; then
        set -- SHELL="$work/cmd-shell"
        path=$PATH
    else
        set --
        path=$(dirname "$native"):$PATH
    fi
    (cd "$folder" && PATH=$path make --no-print-directory "$@") >"$work/make.out" 2>&1 ||
        { cat "$work/make.out" >&2; fail "the Makefile failed with $shell running its recipes"; }
    grep -q '"outcome": *"found"' "$folder/firmware/gatecalc.json" ||
        fail "the Makefile's firmware/gatecalc.json holds no found outcome ($shell)"
    same_files "$folder/firmware" "the Makefile ($shell)"
    (cd "$folder" && PATH=$path make --no-print-directory -q "$@") ||
        fail "the Makefile would run again with nothing changed ($shell)"
    # A crystal out of range: the run fails, and no report is left to make
    # the target look made.
    sed -i 's/ --xtal 4 / --xtal 30 /' "$folder/Makefile"
    if (cd "$folder" && PATH=$path make --no-print-directory "$@") >"$work/make.out" 2>&1; then
        fail "the Makefile succeeded with --xtal 30 ($shell)"
    fi
    [ ! -e "$folder/firmware/gatecalc.json" ] || fail "a failed run left firmware/gatecalc.json ($shell)"
done

# No single quote on a command line, and the list of files in one column.
if grep -n "gatecalc-cli.*'" "$readme"; then
    fail "README.txt quotes with ' on a command line, which cmd and PowerShell read differently"
fi
columns=$(sed -n '/^Files in this folder:$/,/^$/p' "$readme" | sed '1d;$d' |
    awk '{ match($0, /^  [^ ]+ +/); if (RSTART != 1) match($0, /^ +/); print RLENGTH }' | sort -u)
[ "$(echo "$columns" | wc -l)" -eq 1 ] || fail "README.txt's list of files is not aligned (descriptions at columns $(echo $columns))"

echo "zip-readme-examples: README.txt's cmd examples and its Makefile (under cmd and sh) ran as written"
