# The closure of a set of installed packages over Depends and Pre-Depends,
# as "name (= version)" lines (unsorted), for scripts/buildinfo.
#
#   awk -F '\t' -v arch=ARCH -f buildinfo-closure.awk STATUS ROOTS
#
# STATUS: dpkg-query -W lines "status<TAB>package<TAB>arch<TAB>version<TAB>
# provides<TAB>pre-depends, depends"; ROOTS: one package name a line.
# Only packages of ARCH or "all" that are installed ("ii") count. Of each
# dependency's alternatives the first installed one is taken; an alternative
# that is a virtual package takes the first of its installed providers by
# name. Exits 1, naming the package, when a root is not installed or a
# dependency is satisfied by nothing installed.

function trim(text) {
    sub(/^[ \t]+/, "", text)
    sub(/[ \t]+$/, "", text)
    return text
}

# "libfoo:any (>= 1.2) [amd64] <!nocheck>" -> "libfoo"
function bare_name(relation) {
    relation = trim(relation)
    sub(/[ \t(\[<].*$/, "", relation)
    sub(/:(any|native)$/, "", relation)
    return relation
}

function error(text) {
    print "buildinfo: " text > "/dev/stderr"
    failed = 1
}

# The installed package that satisfies one alternative, or "".
function satisfier(name,    count, names, i, best) {
    if (name in version) return name
    if (!(name in providers)) return ""
    count = split(trim(providers[name]), names, " ")
    best = names[1]
    for (i = 2; i <= count; ++i)
        if (names[i] < best) best = names[i]
    return best
}

function add(name) {
    if (name in taken) return
    taken[name] = 1
    queue[++queued] = name
}

FNR == NR {
    if ($1 !~ /^ii/ || ($3 != arch && $3 != "all")) next
    version[$2] = $4
    relations[$2] = $6
    count = split($5, provided, ",")
    for (i = 1; i <= count; ++i) {
        virtual = bare_name(provided[i])
        if (virtual != "") providers[virtual] = providers[virtual] " " $2
    }
    next
}

{
    root = trim($0)
    if (root == "") next
    if (root in version) add(root)
    else error(root " is in the build set but not installed")
}

END {
    for (at = 1; at <= queued; ++at) {
        package = queue[at]
        groups = split(relations[package], group, ",")
        for (g = 1; g <= groups; ++g) {
            if (trim(group[g]) == "") continue
            alternatives = split(group[g], alternative, "|")
            chosen = ""
            for (a = 1; a <= alternatives && chosen == ""; ++a)
                chosen = satisfier(bare_name(alternative[a]))
            if (chosen == "") error(package " depends on '" trim(group[g]) "', which no installed package satisfies")
            else add(chosen)
        }
    }
    if (failed) exit 1
    for (name in taken) print name " (= " version[name] ")"
}
