# bash completion for vellomar-cli: its commands, each command's options, project folders, the
# identifiers of the (source) project named on the line, for --language, --source-language,
# --target-language and --reference that project's language folders, and for check's --only,
# --ignore and --with its kinds of finding.
#
# A project may come from anyone, so no word read from it is ever code to this shell: its
# identifiers and language folders come from "vellomar-cli __complete", which reads the project
# without changing it and prints only the words that start with what was typed, one a line; here
# they are only quoted (printf %q and the like), never handed to compgen -W or eval.
# The line itself is read as the shell will read it (quotes and backslashes removed, a leading ~
# expanded), so that "My Projects/a", My\ Projects/a and ~/a name the same folder.

# Splits $1 (the line up to the cursor) into words as the shell will read them, without
# evaluating anything. Sets:
#   _vellomar_cli_words  the words before the one under the cursor, unquoted, a leading unquoted
#                        ~ expanded, redirections left out
#   _vellomar_cli_cur    the word under the cursor, unquoted, ~ as typed
#   _vellomar_cli_quote  the quote open at the cursor: "", "'", '"' or "$'"
#   _vellomar_cli_head   the start of _vellomar_cli_cur that the shell does not replace when it
#                        inserts a completion (up to an open quote, or to the last character
#                        of COMP_WORDBREAKS such as ":" or "=")
_vellomar_cli_parse()
{
    local line=$1 breaks=${COMP_WORDBREAKS-$' \t\n"\'><=;|&(:'}
    local -i i n=${#line} started=0 tilde=0 redirect=0
    # tilde: 1 while the word is an unquoted "~" prefix, 2 once an unquoted "/" ended it, 0 else.
    local c q="" word="" breakhead="" quotehead="" escape
    _vellomar_cli_words=()
    for ((i = 0; i < n; i++)); do
        c=${line:i:1}
        case $q in
        "'")
            if [[ $c == "'" ]]; then q=""; else word+=$c; fi
            continue ;;
        '"')
            if [[ $c == '"' ]]; then
                q=""
            elif [[ $c == '\' && ${line:i+1:1} == [\$\`\"\\$'\n'] ]]; then
                ((i++))
                [[ ${line:i:1} == $'\n' ]] || word+=${line:i:1}
            else
                word+=$c
            fi
            continue ;;
        "\$'")
            if [[ $c == "'" ]]; then
                q=""
            elif [[ $c == '\' && ${line:i+1:9} =~ ^([0-7]{1,3}|x[0-9A-Fa-f]{1,2}|u[0-9A-Fa-f]{1,4}|U[0-9A-Fa-f]{1,8}|[abeEfnrtv\\\'\"?]) ]]; then
                escape=${BASH_REMATCH[1]}
                ((i += ${#escape}))
                case $escape in
                [\\\'\"?]) word+=$escape ;;
                E) word+=$'\e' ;;
                *) printf -v c "\\$escape" && word+=$c ;;
                esac
            else
                word+=$c
            fi
            continue ;;
        esac
        case $c in
        ' ' | $'\t' | $'\n' | '(' | ')' | '<' | '>')
            if ((started)); then
                # The "2" of "2>file" belongs to the redirection.
                if ((redirect)) || [[ ($c == '<' || $c == '>') && $word =~ ^[0-9]+$ ]]; then
                    redirect=0
                else
                    _vellomar_cli_expand "$word" "$tilde"
                    _vellomar_cli_words+=("$REPLY")
                fi
            fi
            [[ $c == '<' || $c == '>' ]] && redirect=1
            word="" breakhead="" started=0 tilde=0
            continue ;;
        '\')
            started=1
            ((tilde == 1)) && tilde=0
            if ((i + 1 < n)); then
                ((i++))
                [[ ${line:i:1} == $'\n' ]] || word+=${line:i:1}
            fi
            continue ;;
        "'" | '"')
            started=1 q=$c quotehead=$word
            ((tilde == 1)) && tilde=0
            continue ;;
        '$')
            if [[ ${line:i+1:1} == [\'\"] ]]; then
                ((i++))
                started=1 quotehead=$word q=${line:i:1}
                [[ $q == "'" ]] && q="\$'"
                ((tilde == 1)) && tilde=0
                continue
            fi ;;
        esac
        ((started)) || [[ $c != '~' ]] || tilde=1
        [[ $c == / ]] && ((tilde == 1)) && tilde=2
        started=1
        word+=$c
        [[ $breaks == *"$c"* ]] && breakhead=$word
    done
    _vellomar_cli_cur=$word
    _vellomar_cli_quote=$q
    if [[ -n $q ]]; then _vellomar_cli_head=$quotehead; else _vellomar_cli_head=$breakhead; fi
}

# REPLY: $1 with its leading ~, ~user, ~+ or ~- expanded when $2 says the shell expands it.
_vellomar_cli_expand()
{
    REPLY=$1
    (($2)) || return 0
    local user=${1%%/*} home=""
    user=${user#\~}
    case $user in
    "") home=${HOME-} ;;
    +) home=$PWD ;;
    -) home=${OLDPWD-} ;;
    *)
        [[ $user =~ ^[A-Za-z0-9._][A-Za-z0-9._-]*$ ]] &&
            IFS=: read -r _ _ _ _ _ home _ < <(getent passwd "$user" 2>/dev/null) ;;
    esac
    [[ -n $home ]] && REPLY=$home${1:${#user}+1}
    return 0
}

# Adds the words of the array _vellomar_cli_found, each of which starts with _vellomar_cli_cur,
# to COMPREPLY as the shell is to insert them: the part after _vellomar_cli_head, quoted for the
# quote open at the cursor. (An array, not arguments, and whole-array steps: a project can offer a
# million words.)
_vellomar_cli_offer()
{
    local -n words=_vellomar_cli_found
    ((${#words[@]})) || return 0
    [[ -n $_vellomar_cli_head ]] && words=("${words[@]#"$_vellomar_cli_head"}")
    local IFS="" quoted
    case $_vellomar_cli_quote in
    "'")
        [[ ${words[*]} == *\'* ]] && words=("${words[@]//\'/\'\\\'\'}") ;;
    '"')
        if [[ ${words[*]} == *[\\\$\`\"!]* ]]; then
            words=("${words[@]//\\/\\\\}")
            words=("${words[@]//\$/\\\$}")
            words=("${words[@]//\`/\\\`}")
            words=("${words[@]//\"/\\\"}")
            # No backslash keeps history expansion from a "!" inside double quotes: it goes outside.
            words=("${words[@]//!/\"\\!\"}")
        fi ;;
    "\$'")
        [[ ${words[*]} == *[\\\']* ]] && words=("${words[@]//\\/\\\\}") && words=("${words[@]//\'/\\\'}") ;;
    *)
        # %q writes no line break (it gives one as $'\n'), so the words come back one a line.
        printf -v quoted '%q\n' "${words[@]}"
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY <<<"${quoted%$'\n'}"
        return 0 ;;
    esac
    COMPREPLY+=("${words[@]}")
}

# Offers those of the fixed words given that start with _vellomar_cli_cur.
_vellomar_cli_offer_fixed()
{
    local word
    _vellomar_cli_found=()
    for word; do
        [[ $word == "$_vellomar_cli_cur"* ]] && _vellomar_cli_found+=("$word")
    done
    _vellomar_cli_offer
}

# Offers the identifiers ($1 identifiers) or language folders ($1 languages) of project folder
# $2 that start with $3, each with $4 before it. The helper prints them one a line.
_vellomar_cli_offer_project()
{
    _vellomar_cli_found=()
    [[ -n $2 ]] || return 0
    local listed
    listed=$(command vellomar-cli __complete "$1" "$2" "$3" 2>/dev/null) && [[ -n $listed ]] || return 0
    # Read whole and split from a string: a pipe would be read a byte at a time.
    mapfile -t _vellomar_cli_found <<<"$listed"
    [[ -n $4 ]] && _vellomar_cli_found=("${_vellomar_cli_found[@]/#/"$4"}")
    _vellomar_cli_offer
}

# Offers the folders, or with $1 -f the files, that start with the word under the cursor.
_vellomar_cli_offer_paths()
{
    local -a found=()
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen "${1--d}" -- "$_vellomar_cli_cur")
    # The shell quotes file names itself (-o filenames); only the part it replaces is given.
    COMPREPLY+=("${found[@]#"$_vellomar_cli_head"}")
}

_vellomar_cli()
{
    COMPREPLY=()
    local -a _vellomar_cli_words=() _vellomar_cli_found=()
    local _vellomar_cli_cur _vellomar_cli_quote _vellomar_cli_head REPLY
    _vellomar_cli_parse "${COMP_LINE:0:COMP_POINT}"
    local cur=$_vellomar_cli_cur command="" prev="" word
    local -a folders=()
    local -i i ended=0 last=$((${#_vellomar_cli_words[@]} - 1))
    for ((i = 1; i <= last; i++)); do
        word=${_vellomar_cli_words[i]}
        if ((!ended)); then
            case $word in
            --) ended=1; continue ;;
            --language | -l | --source-language | --target-language | --mode | --ids-from | --reference | \
                --only | --ignore | --with | --ignore-from | --wait | --format | -o | --output)
                # The option's value is the next word, or the one under the cursor.
                if ((i == last)); then prev=$word; else ((i++)); fi
                continue ;;
            -?*) continue ;;
            esac
        fi
        if [[ -z $command ]]; then
            command=$word
        else
            folders+=("$word")
        fi
    done

    # An option's value: after the option, or after "=" in the same word.
    local option=$prev value=$cur before=""
    if ((!ended)) && [[ -z $option && $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=} before=$option=
    fi
    case $option in
    --language | -l | --source-language | --reference)
        _vellomar_cli_offer_project languages "${folders[0]-}" "$value" "$before"
        return ;;
    --target-language)
        _vellomar_cli_offer_project languages "${folders[1]-}" "$value" "$before"
        return ;;
    --mode)
        _vellomar_cli_offer_fixed "$before"{skip,overwrite,ask}
        return ;;
    --format)
        _vellomar_cli_offer_fixed "$before"{xliff,po,csv}
        return ;;
    --ids-from | --ignore-from | -o | --output)
        [[ -z $before ]] && _vellomar_cli_offer_paths -f
        return ;;
    --only | --ignore | --with)
        if [[ $option == --only && $command == export ]]; then
            _vellomar_cli_offer_fixed "$before"{missing,changed,all}
            return
        fi
        # A list of kinds: the last one after the kinds typed before it and their commas.
        local typed="" kind
        [[ $value == *,* ]] && typed=${value%,*},
        _vellomar_cli_found=()
        for kind in after-gap listed-twice no-text unlisted-text unstorable mixed-encoding unreadable \
            placeholders accelerator blanks escapes punctuation too-long untranslated; do
            [[ $before$typed$kind == "$_vellomar_cli_cur"* ]] && _vellomar_cli_found+=("$before$typed$kind")
        done
        # Kinds and their commas need no quotes (which would write "\,"); anything else typed may.
        if [[ -z $_vellomar_cli_quote && $typed != *[!a-z,-]* ]]; then
            COMPREPLY+=("${_vellomar_cli_found[@]#"$_vellomar_cli_head"}")
        else
            _vellomar_cli_offer
        fi
        return ;;
    --wait)
        return ;;  # a number of seconds: nothing to offer
    esac

    if [[ -z $command ]]; then
        _vellomar_cli_offer_fixed languages list show diff copy check journal export import undo history --help --version
        return
    fi

    local -a options
    case $command in
    languages) options=(--json --wait) ;;
    journal) options=(--discard --follow-links --wait) ;;
    undo) options=(--dry-run --json --follow-links --wait) ;;
    history) options=(--clear --json --follow-links --wait) ;;
    list | show) options=(--language --json --wait) ;;
    check) options=(--language --reference --only --ignore --with --ignore-from --json --wait) ;;
    export) options=(--language --all-languages --format --reference --only -o --output --bom --ids-from
        --wait) ;;
    import) options=(--language --reference --mode --dry-run --no-undo --json --follow-links --wait) ;;
    diff) options=(--language --source-language --target-language --all-languages --json --wait) ;;
    copy) options=(--language --source-language --target-language --all-languages --mode --dry-run --no-undo --yes --all
        --ids-from --follow-links --json --wait) ;;
    *) return ;;
    esac
    if ((!ended)) && [[ $cur == -* ]]; then
        _vellomar_cli_offer_fixed "${options[@]}" --help
        return
    fi

    local -i needed=1
    [[ $command == diff || $command == copy ]] && needed=2
    if ((${#folders[@]} < needed)); then
        _vellomar_cli_offer_paths -d
    elif [[ $command == show || $command == diff || $command == copy || $command == export ]]; then
        # The identifiers the (source) project lists.
        _vellomar_cli_offer_project identifiers "${folders[0]}" "$cur" ""
    elif [[ $command == import ]]; then
        _vellomar_cli_offer_paths -f  # the translation files
    fi
}
complete -F _vellomar_cli vellomar-cli
