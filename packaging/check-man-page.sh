#!/bin/sh
# Checks that the man page says what `gatecalc-cli --help` says: the same
# options with the same defaults, the same include files and exit statuses.
# usage: check-man-page.sh <gatecalc-cli> <gatecalc-cli.1>
set -eu

cli=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" --help >"$work/help"

# "name<TAB>default" for each option entry of the help's Options section: an
# entry starts with "  --name" or "  -X, --name", its continuation lines are
# indented further. An option is named by its long form.
awk '
    function flush() {
        if (name != "") {
            d = index(text, "Default: ")
            print name "\t" (d ? substr(text, d) : "-")
        }
        name = ""; text = ""
    }
    /^Options:/ { inside = 1; next }
    !inside { next }
    /^  -/ {
        flush()
        for (f = 1; f <= NF; f++) if ($f ~ /^--/) { name = $f; break }
        sub(/^  (-[A-Za-z], )?--[^ ]+( [A-Z]+)? */, ""); text = $0; next
    }
    /^       / { sub(/^ +/, ""); text = text " " $0; next }
    { flush(); if ($0 == "") inside = 0 }
' "$work/help" | sort >"$work/help.options"

# The same from the OPTIONS section of the page: ".TP", the option line, then
# its description up to the next paragraph request.
sed -e 's/\\-/-/g' -e 's/\\(dq/"/g' -e "s/\\\\(aq/'/g" "$page" | awk '
    function flush() {
        if (name != "") {
            d = index(text, "Default: ")
            print name "\t" (d ? substr(text, d) : "-")
        }
        name = ""; text = ""
    }
    /^\.SH/ { flush(); inside = ($0 == ".SH OPTIONS"); next }
    !inside { next }
    /^\.(TP|PP)/ { flush(); want = ($0 == ".TP"); next }
    want { for (f = 2; f <= NF; f++) if ($f ~ /^--/) { name = $f; break }; want = 0; next }
    name != "" { sub(/^\.[A-Z]+ /, ""); text = (text == "" ? $0 : text " " $0) }
' | sort >"$work/page.options"

# Exit statuses: "  N   text" in the help, ".TP" then ".B N" in the page.
awk '/^Exit status:/ { inside = 1; next } inside && /^$/ { inside = 0 }
     inside && /^  [0-9]+ / { print $1 }' "$work/help" | sort >"$work/help.status"
awk '/^\.SH/ { inside = ($0 == ".SH EXIT STATUS") } inside && /^\.B [0-9]+$/ { print $2 }' "$page" |
    sort >"$work/page.status"

grep -o '[a-z0-9]*\.inc' "$work/help" | sort -u >"$work/help.files"
grep -o '[a-z0-9]*\.inc' "$page" | sort -u >"$work/page.files"

status=0
for part in options status files; do
    if [ ! -s "$work/help.$part" ]; then
        echo "check-man-page: found no $part in gatecalc-cli --help" >&2
        status=1
    elif ! diff -u "$work/help.$part" "$work/page.$part" >"$work/diff"; then
        echo "check-man-page: $part differ between --help (-) and $page (+):" >&2
        cat "$work/diff" >&2
        status=1
    fi
done
exit $status
