#!/usr/bin/env bash
# What says which release this is and whose it is agrees with the files that decide it: the
# metainfo's newest release is CHANGELOG.md's newest dated section (its version and date, never
# the day of the build), and vellomar-cli --version prints the project's version, LICENSE's
# copyright holder and LICENSE's licence, in the lines GNU tools print.
# Usage: release_test.sh CHANGELOG METAINFO VELLOMAR_CLI LICENSE VERSION
set -uo pipefail
changelog=$1 metainfo=$2 cli=$3 licence=$4 version=$5

failures=0
fail()
{
    printf 'FAILED %s\n' "$*"
    failures=$((failures + 1))
}

dated=$(sed -n 's/^## \[\([^]]*\)\] - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)$/\1 \2/p' "$changelog" | head -n 1)
released=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" | head -n 1)
[ -n "$dated" ] || fail "$changelog has no dated section"
[ "$released" = "$dated" ] || fail "the metainfo's newest release is \"$released\", the changelog's \"$dated\""

mapfile -t lines < <("$cli" --version)
holder=$(sed -n 's/^Copyright (c) //p' "$licence")
[ "${lines[0]-}" = "vellomar-cli $version" ] || fail "--version's first line: \"${lines[0]-}\""
[ -n "$holder" ] || fail "$licence has no copyright line"
[ "${lines[1]-}" = "Copyright (C) $holder" ] || fail "--version's copyright line: \"${lines[1]-}\""
[ "$(head -n 1 "$licence")" = "MIT License" ] || fail "$licence is not the MIT License"
[[ "${lines[2]-}" == "License MIT: "* ]] || fail "--version's licence line: \"${lines[2]-}\""
[[ "${lines[*]}" == *"NO WARRANTY"* ]] || fail "--version does not say there is no warranty"

if ((failures)); then
  exit 1
fi
echo "release: $dated; --version: ${lines[0]}, ${lines[1]}"
