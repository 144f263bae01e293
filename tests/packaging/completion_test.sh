#!/usr/bin/env bash
# The bash completion of vellomar-cli, sourced and driven as bash drives it (COMP_WORDS,
# COMP_CWORD, COMPREPLY): commands, each command's options, the language folders of the project
# on the line, and every option that --help names offered by some command.
# Usage: completion_test.sh COMPLETION_SCRIPT VELLOMAR_CLI
set -uo pipefail
completion=$1
cli=$2
PATH="$(cd "$(dirname "$cli")" && pwd):$PATH"
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/String Tables/0007-German" "$work/src/String Tables/0009-English" \
  "$work/src/String Tables/.svn" "$work/dst/String Tables/0012-French"
printf '[Data]\r\nEntry0=IDS_HELLO\r\nEntry1=IDS_HELP\r\nEntry2=IDS_BYE\r\n' >"$work/src/String Tables/Default.shl"
touch "$work/src/String Tables/not-a-language"

failures=0
# Completes the last word of the line given as words; prints the candidates sorted, one a line.
candidates()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _vellomar_cli 2>/dev/null
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect()
{
    local what=$1 want=$2
    shift 2
    local got
    got=$(candidates "$@")
    if [[ $got != "$want" ]]; then
        printf 'FAILED %s: for "%s"\n  got:  %s\n  want: %s\n' "$what" "$*" "${got//$'\n'/ }" "${want//$'\n'/ }"
        failures=$((failures + 1))
    fi
}

expect "commands" $'check\ncopy' vellomar-cli c
expect "check's options" $'--help\n--json\n--language\n--wait' vellomar-cli check "$work/src" -
expect "copy's d-options" $'--dry-run' vellomar-cli copy "$work/src" "$work/dst" --d
expect "languages of the project named" $'0007-German\n0009-English' vellomar-cli check "$work/src" --language ""
expect "languages before the folder is named: none" "" vellomar-cli check --language ""
expect "source languages" $'0007-German' vellomar-cli diff "$work/src" "$work/dst" --source-language 0007
expect "target languages" $'0012-French' vellomar-cli copy "$work/src" "$work/dst" --target-language ""
expect "modes" $'ask\noverwrite\nskip' vellomar-cli copy "$work/src" "$work/dst" --mode ""
expect "identifiers of the source" $'IDS_HELLO\nIDS_HELP' vellomar-cli show "$work/src" IDS_HE
expect "a folder after an option's value" "$work/src" vellomar-cli check --language x "$work/sr"

# Every option --help names is offered by some command.
offered=$(for line in "languages x" "list x" "check x" "show x" "diff x y" "copy x y"; do
    # shellcheck disable=SC2086
    candidates vellomar-cli $line --
done | sort -u)
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    [[ $option == --version ]] && continue
    if ! grep -qxF -- "$option" <<<"$offered"; then
        echo "FAILED --help names $option, which no command completes"
        failures=$((failures + 1))
    fi
done

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "completion: all passed"
