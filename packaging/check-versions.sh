#!/bin/sh
# Checks that the changelog's latest entry and the metainfo's first release
# carry the project's version.
# usage: check-versions.sh <version> <changelog> <metainfo>
set -eu

version=$1
changelog=$(sed -n '1s/^gatecalc (\([^)]*\)).*/\1/p' "$2")
release=$(grep -o '<release version="[^"]*"' "$3" | head -n 1 | sed 's/.*"\(.*\)"/\1/')
status=0
[ "$changelog" = "$version" ] || { echo "check-versions: changelog has '$changelog', the project $version" >&2; status=1; }
[ "$release" = "$version" ] || { echo "check-versions: metainfo has '$release', the project $version" >&2; status=1; }
exit $status
