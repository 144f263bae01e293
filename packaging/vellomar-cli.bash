# bash completion for vellomar-cli: its commands, each command's options, project folders, and
# for --language, --source-language and --target-language the language folders of the project
# named on the line.

# The language folders of project folder $1: the folders in its "String Tables" not starting with ".".
_vellomar_cli_languages()
{
    local tables="$1/String Tables" entry
    [[ -d $tables ]] || return 0
    for entry in "$tables"/*/; do
        [[ -d $entry ]] || continue
        entry=${entry%/}
        printf '%s\n' "${entry##*/}"
    done
}

_vellomar_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command="" i word
    local -a folders=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --language | --source-language | --target-language | --mode | --ids-from | --wait)
            ((i++))
            continue ;;
        -*) continue ;;
        esac
        if [[ -z $command ]]; then
            command=$word
        else
            folders+=("$word")
        fi
    done

    local IFS=$'\n'
    case $prev in
    --language | --source-language)
        COMPREPLY=($(compgen -W "$(_vellomar_cli_languages "${folders[0]}")" -- "$cur"))
        return ;;
    --target-language)
        COMPREPLY=($(compgen -W "$(_vellomar_cli_languages "${folders[1]}")" -- "$cur"))
        return ;;
    --mode)
        COMPREPLY=($(compgen -W $'skip\noverwrite\nask' -- "$cur"))
        return ;;
    --ids-from)
        COMPREPLY=($(compgen -f -- "$cur"))
        return ;;
    --wait)
        return ;;  # a number of seconds: nothing to offer
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W $'languages\nlist\nshow\ndiff\ncopy\ncheck\n--help\n--version' -- "$cur"))
        return
    fi

    local options
    case $command in
    languages) options=$'--json\n--wait' ;;
    list | show | check) options=$'--language\n--json\n--wait' ;;
    diff) options=$'--language\n--source-language\n--target-language\n--all-languages\n--json\n--wait' ;;
    copy) options=$'--language\n--source-language\n--target-language\n--all-languages\n--mode\n--dry-run\n--yes\n--all\n--ids-from\n--json\n--wait' ;;
    *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options"$'\n--help' -- "$cur"))
        return
    fi

    local needed=1
    [[ $command == diff || $command == copy ]] && needed=2
    if ((${#folders[@]} < needed)); then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
    elif [[ $command == show || $command == diff || $command == copy ]]; then
        # The identifiers the (source) project lists.
        COMPREPLY=($(compgen -W "$(vellomar-cli list "${folders[0]}" 2>/dev/null)" -- "$cur"))
    fi
}
complete -F _vellomar_cli vellomar-cli
