#!/usr/bin/env bash
# The bash completion of vellomar-cli, sourced and driven as bash drives it (COMP_LINE,
# COMP_POINT, COMP_WORDS, COMP_CWORD, COMPREPLY): commands, each command's options, the language
# folders and identifiers of the project on the line however its path is typed, and every option
# that --help names offered by some command. Words a project holds that a shell would expand come
# back as they are, read back by bash from the text the completion inserts; none of them runs,
# and the project is not changed.
# Usage: completion_test.sh COMPLETION_SCRIPT VELLOMAR_CLI
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")
fixture=$(realpath "$(dirname "$0")/completion_fixture.sh")
PATH="$(dirname "$cli"):$PATH"
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$fixture" make "$work"
mkdir "$work/sandbox"
# Wherever a word from a project were run, its MARK would land in the work folder.
cd "$work" || exit 1
export HOME=$work
evil_before=$(bash "$fixture" snapshot "$work/evil")

failures=0
fail()
{
    printf 'FAILED %s\n' "$*"
    failures=$((failures + 1))
}
# Completes the last word of the line that the words given make, joined by blanks as they are
# typed; the candidates are left in COMPREPLY.
complete_words()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    local IFS=' '
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vellomar_cli 2>/dev/null
}
# Prints the candidates for the words given sorted, one a line.
candidates()
{
    complete_words "$@"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect()
{
    local what=$1 want=$2
    shift 2
    local got
    got=$(candidates "$@")
    if [[ $got != "$want" ]]; then
        fail "$what: for \"$*\""$'\n'"  got:  ${got//$'\n'/ }"$'\n'"  want: ${want//$'\n'/ }"
    fi
}
# The candidates for the words given as bash reads them once inserted: each after KEEP (the part
# of the last word the shell keeps, such as an open quote) and before CLOSE (the quote the shell
# adds after a single match), read by a fresh bash in the sandbox; each must be one word.
# Usage: expect_read WHAT KEEP CLOSE WANT... -- WORD...
expect_read()
{
    local what=$1 keep=$2 close=$3 reply read
    shift 3
    local -a want=() got=()
    while (($#)) && [[ $1 != -- ]]; do
        want+=("$1")
        shift
    done
    shift
    complete_words "$@"
    for reply in "${COMPREPLY[@]}"; do
        if ! read=$(cd "$work/sandbox" && bash --norc -c 'eval "set -- $1" && (($# == 1)) && printf %s "$1"' _ \
            "$keep$reply$close" 2>&1); then
            fail "$what: the candidate $keep$reply$close is not one word ($read)"
        fi
        got+=("$read")
    done
    local sorted_got sorted_want
    sorted_got=$( ((${#got[@]})) && printf '%s\n' "${got[@]}" | LC_ALL=C sort)
    sorted_want=$( ((${#want[@]})) && printf '%s\n' "${want[@]}" | LC_ALL=C sort)
    if [[ $sorted_got != "$sorted_want" ]]; then
        fail "$what: for \"$*\""$'\n'"  got:  ${sorted_got//$'\n'/ | }"$'\n'"  want: ${sorted_want//$'\n'/ | }"
    fi
}

expect "commands" $'check\ncopy' vellomar-cli c
expect "check's options" $'--help\n--ignore\n--ignore-from\n--json\n--language\n--only\n--reference\n--wait\n--with' \
    vellomar-cli check "$work/src" -
expect "kinds" $'mixed-encoding' vellomar-cli check "$work/src" --only m
expect "kinds after a comma" $'blanks,placeholders\nblanks,punctuation' vellomar-cli check "$work/src" --ignore blanks,p
expect "kinds after =" $'unlisted-text\nunreadable\nunstorable\nuntranslated' vellomar-cli check "$work/src" --with=un
expect_read "kinds after a comma, quoted" "'" "'" 'Blanks,placeholders' 'Blanks,punctuation' -- \
    vellomar-cli check "$work/src" --only "'Blanks,p"
expect "reference languages" $'0009-English' vellomar-cli check "$work/src" --reference 0009
# export's --only chooses identifiers, not kinds.
expect "export's selections" $'all\nchanged\nmissing' vellomar-cli export "$work/src" --only ""
expect "export's selections after =" $'changed' vellomar-cli export "$work/src" --only=c
expect "undo's options" $'--dry-run\n--follow-links\n--help\n--json\n--wait' vellomar-cli undo "$work/src" -
expect "history's options" $'--clear' vellomar-cli history "$work/src" --c
expect "copy's d-options" $'--dry-run' vellomar-cli copy "$work/src" "$work/dst" --d
expect "languages of the project named" $'0007-German\n0009-English' vellomar-cli check "$work/src" --language ""
expect "languages before the folder is named: none" "" vellomar-cli check --language ""
expect "source languages" $'0007-German' vellomar-cli diff "$work/src" "$work/dst" --source-language 0007
expect "target languages" $'0012-French' vellomar-cli copy "$work/src" "$work/dst" --target-language ""
expect "modes" $'ask\noverwrite\nskip' vellomar-cli copy "$work/src" "$work/dst" --mode ""
expect "a mode after =" $'overwrite' vellomar-cli copy "$work/src" "$work/dst" --mode=o
expect "identifiers of the source" $'IDS_HELLO\nIDS_HELP' vellomar-cli show "$work/src" IDS_HE
expect "identifiers in other letter case" $'IDS_HELLO\nIDS_HELP' vellomar-cli show "$work/src" ids_he
expect "a folder after an option's value" "$work/src" vellomar-cli check --language x "$work/sr"

# The project's path as the shell reads it: quoted, escaped, after ~, and with its tables folder
# in other letter case; a ~ inside quotes is no home folder.
expect "identifiers of a quoted path" "IDS_HELLO" vellomar-cli show "\"$work/My Projects/a\"" I
expect "identifiers of an escaped path" "IDS_HELLO" vellomar-cli show "$work/My\\ Projects/a" I
expect "identifiers of a path after ~" "IDS_HELLO" vellomar-cli show "~/My\\ Projects/a" I
expect "languages of a path after ~ and quotes" "0007-German" vellomar-cli show "~/'My Projects'/a" --language ""
expect "no home folder in quotes" "" vellomar-cli show "\"~/My Projects/a\"" I
expect "languages of \"string tables\"" "0007-German" vellomar-cli check "$work/lower" --language ""
expect "identifiers of \"default.shl\"" "IDS_LOWER" vellomar-cli show "$work/lower" I
expect "a folder with a blank, quoted" "$work/My Projects" vellomar-cli show "\"$work/My Pro"

# Words from a project that a shell would expand, as identifiers and as language folders, each
# read back as it is however the word under the cursor is quoted.
evil=$work/evil
expect_read "every identifier" "" "" 'IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' '~x' '~+' -- \
    vellomar-cli show "$evil" ""
expect_read "identifiers after an escaped ~" "" "" '~x' '~+' -- vellomar-cli diff "$evil" "$work/dst" '\~'
expect_read "identifiers in single quotes" "'" "'" 'IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' -- \
    vellomar-cli show "$evil" "'IDS_"
expect_read "identifiers in double quotes" '"' '"' 'IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' -- \
    vellomar-cli copy "$evil" "$work/dst" '"IDS_'
expect_read "identifiers in \$'...'" "\$'" "'" 'IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' -- \
    vellomar-cli show "$evil" "\$'IDS_"
expect_read "every language folder" "" "" '$(touch MARK)' '`touch MARK`' 'IDS_{a,b}' '~x' '~+' 0009-English -- \
    vellomar-cli show "$evil" --language ""
expect_read "a language folder after =" "--language=" "" '--language=$(touch MARK)' -- \
    vellomar-cli show "$evil" '--language=$'
expect_read "target language folders in double quotes" '"' '"' '~x' '~+' -- \
    vellomar-cli copy "$work/src" "$evil" --target-language '"~'
if [[ -n $(find "$work" -name MARK) ]]; then
    fail "a word from the project ran: $(find "$work" -name MARK)"
fi
if [[ $(bash "$fixture" snapshot "$evil") != "$evil_before" ]]; then
    fail "completing changed the project:"$'\n'"$(diff <(echo "$evil_before") <(bash "$fixture" snapshot "$evil"))"
fi

# Every kind check knows (its message for one it does not names them all) is offered.
known=$("$cli" check "$work/src" --only '?' 2>&1 | sed -n 's/.*the kinds are //p' | tr -d ' ' | tr ',' '\n' | sort)
[[ -n $known ]] || fail "check names no kinds for --only ?"
expect "every kind check knows" "$known" vellomar-cli check "$work/src" --only ""

# Every option --help names is offered by some command.
offered=$(for line in "languages x" "list x" "check x" "show x" "diff x y" "copy x y" "journal x" "export x" "import x" "undo x" "history x"; do
    # shellcheck disable=SC2086
    candidates vellomar-cli $line --
done | sort -u)
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    [[ $option == --version ]] && continue
    if ! grep -qxF -- "$option" <<<"$offered"; then
        fail "--help names $option, which no command completes"
    fi
done

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "completion: all passed"
