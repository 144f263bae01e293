#!/usr/bin/env bash
# The examples in README.md and docs/*.md print what they show.
#
# A block fenced as ```console is a shell session: each line beginning "$ " is a command, and the
# lines after it, up to the next command or the closing fence, are what it prints (standard output
# and standard error together, as on a terminal). A block fenced any other way (```sh, ```text,
# no word, indented) is not run: that is how an example opts out.
#
# Each page starts from fresh copies of samples/ and tests/fixtures/ in a temporary folder (the
# repository's never change), and its sessions run there in order, so a page may copy and then
# show the result.
# Every command runs in that folder with bash, standard input from /dev/null unless it pipes its
# own, and the built vellomar-cli first on PATH. Two things cannot be the same in two runs and are
# compared loosely: the folder the session runs in is shown as /home/me/vellomar, and a date and
# time written YYYY-MM-DD hh:mm matches any other.
#
# Usage: examples_test.sh REPOSITORY CLI_FOLDER
set -uo pipefail
repository=$1 cli_folder=$2
shown_folder=/home/me/vellomar

# In the sanitizer build a run that used a suppression (a library's leak let through) says so on
# standard error at exit; that is no output of the program's, so it is not printed here. Any real
# report still is, and fails the comparison.
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    export LSAN_OPTIONS=$LSAN_OPTIONS:print_suppressions=0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-docs.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
session=$work/vellomar
failures=0 commands=0

fail()
{
    printf 'FAILED %s\n' "$*"
    failures=$((failures + 1))
}

# Dates and times as the examples show them, so that one run's clock compares with another's.
any_time()
{
    sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}/YYYY-MM-DD hh:mm/g'
}

# run PAGE LINE COMMAND EXPECTED: runs COMMAND in the session folder, compares with EXPECTED.
run()
{
    local page=$1 line=$2 command=$3 expected=$4 status
    commands=$((commands + 1))
    (cd "$session" && PATH="$cli_folder:$PATH" bash -c "$command") </dev/null >"$work/printed" 2>&1
    status=$?
    if ((status > 125)); then
        fail "$page:$line: \$ $command: exit status $status (not found, or killed by a signal)"
    fi
    # Blank lines at the end count on neither side, as the block's closing fence may follow one.
    local printed
    expected=$(printf '%s' "$expected")
    printed=$(<"$work/printed")
    printed=${printed//"$session"/"$shown_folder"}
    if ! diff -u --label "$page:$line (shown)" --label "printed" <(any_time <<<"$expected") \
        <(any_time <<<"$printed") >"$work/diff"; then
        fail "$page:$line: \$ $command"
        cat "$work/diff"
    fi
}

# check_page PAGE: runs every session of PAGE (relative to the repository) from fresh copies.
check_page()
{
    local page=$1 number=0 fence="" command="" command_line=0 expected="" text
    rm -rf "$session" && mkdir -p "$session/tests" && cp -R "$repository/samples" "$session/" &&
        cp -R "$repository/tests/fixtures" "$session/tests/" || exit 1
    while IFS= read -r text || [[ -n $text ]]; do
        number=$((number + 1))
        if [[ -z $fence ]]; then
            [[ $text =~ ^\`\`\`(.*)$ ]] && fence=${BASH_REMATCH[1]:-plain}
            continue
        fi
        if [[ $text =~ ^\`\`\`[[:space:]]*$ ]]; then
            [[ -n $command ]] && run "$page" "$command_line" "$command" "$expected"
            fence="" command=""
            continue
        fi
        [[ $fence == console ]] || continue
        if [[ $text == '$ '* ]]; then
            [[ -n $command ]] && run "$page" "$command_line" "$command" "$expected"
            command=${text#'$ '} command_line=$number expected=""
        elif [[ -z $command ]]; then
            fail "$page:$number: a console block must begin with a \"\$ \" command line"
        elif [[ -z $expected && $number -eq $((command_line + 1)) ]]; then
            expected=$text
        else
            expected+=$'\n'$text
        fi
    done <"$repository/$page"
    [[ -z $fence ]] || fail "$page: a code block is not closed"
}

cd "$repository" || exit 1
for page in README.md docs/*.md; do
    [[ -f $page ]] && check_page "$page"
done
((commands > 0)) || fail "no console block found in README.md or docs/*.md"

if ((failures)); then
    exit 1
fi
echo "docs: every example's output as shown ($commands commands)"
