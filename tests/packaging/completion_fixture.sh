#!/usr/bin/env bash
# The projects the completion tests complete from, shared by the bash and the zsh test.
# Usage: completion_fixture.sh make WORK   makes them under the folder WORK:
#          src, dst              plain projects (src: IDS_HELLO, IDS_HELP, IDS_BYE; 0007-German,
#                                0009-English and a .svn folder; dst: 0012-French)
#          evil                  identifiers and language folders a shell would expand (see
#                                below), and the temporary files a recovering open removes
#          My Projects/a         a project folder with a blank in its path (IDS_HELLO, 0007-German)
#          lower                 "string tables/default.shl" in other letter case (IDS_LOWER,
#                                0007-German)
#        completion_fixture.sh snapshot DIR   prints every name under DIR with its type, size
#                                and checksum, to compare before and after
set -euo pipefail

# What the evil project lists and its language folders: command substitutions, a brace expansion
# and tilde prefixes, each to come back from a completion as it is. ~+ is the current folder
# wherever it is expanded.
evil_identifiers=('IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' '~x' '~+')
evil_languages=('$(touch MARK)' '`touch MARK`' 'IDS_{a,b}' '~x' '~+')

# Default.shl ($1) listing the identifiers given after it.
write_default()
{
    local file=$1 n=0 word
    shift
    printf '[Data]\r\n' >"$file"
    for word; do
        printf 'Entry%d=%s\r\n' "$n" "$word" >>"$file"
        n=$((n + 1))
    done
}

case $1 in
make)
    work=$2
    tables="$work/src/String Tables"
    mkdir -p "$tables/0007-German" "$tables/0009-English" "$tables/.svn" "$work/dst/String Tables/0012-French"
    write_default "$tables/Default.shl" IDS_HELLO IDS_HELP IDS_BYE
    touch "$tables/not-a-language"

    tables="$work/evil/String Tables"
    mkdir -p "$tables/0009-English"
    for word in "${evil_languages[@]}"; do
        mkdir "$tables/$word"
    done
    write_default "$tables/Default.shl" "${evil_identifiers[@]}"
    printf '[Data]\r\n' >"$tables/0009-English/value.shl"
    # A copy's temporary files as a crash leaves them: an open that recovers removes them.
    printf '[Data]\r\nEntry0=IDS_PENDING\r\n' >"$tables/.Default.shl.vellomar-123"
    printf '[Data]\r\n' >"$tables/0009-English/.value.shl.vellomar-456"

    mkdir -p "$work/My Projects/a/String Tables/0007-German"
    write_default "$work/My Projects/a/String Tables/Default.shl" IDS_HELLO

    mkdir -p "$work/lower/string tables/0007-German"
    write_default "$work/lower/string tables/default.shl" IDS_LOWER
    ;;
snapshot)
    cd "$2"
    find . -printf '%p %y %s\n' | LC_ALL=C sort
    find . -type f -exec cksum {} + | LC_ALL=C sort
    ;;
*)
    echo "usage: $0 make WORK | snapshot DIR" >&2
    exit 2
    ;;
esac
