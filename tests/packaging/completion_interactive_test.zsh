#!/usr/bin/env zsh
# The completion of vellomar-cli as a person meets it: an interactive bash or zsh on a
# pseudo-terminal (zpty), a line typed, TAB pressed, and the line the shell then holds read back
# by that same shell. Identifiers and language folders a shell would expand come back as they
# are, and none of them runs; quoted, escaped and ~ paths, and a "string tables" folder in other
# letter case, are completed from; the project is not changed. For zsh, whose completion this is
# the only test of, every option --help names is offered too.
# Usage: completion_interactive_test.zsh bash|zsh COMPLETION VELLOMAR_CLI
# (COMPLETION: the bash script, or the zsh function file _vellomar-cli)
setopt no_unset pipe_fail
zmodload zsh/zpty || { print "completion: zsh/zpty is missing"; exit 1 }
shell=$1
completion=${2:A}
cli=${3:A}
fixture=${0:A:h}/completion_fixture.sh

work=$(mktemp -d)
# (Subshells of this zsh run the trap too: only the script itself cleans up.)
trap '(( ZSH_SUBSHELL )) || { zpty -d 2>/dev/null; rm -rf $work }' EXIT
bash $fixture make $work
mkdir $work/sandbox
# Wherever a word from a project were run, its MARK would land in the work folder.
cd $work
export HOME=$work TERM=xterm PATH=${cli:h}:$PATH
evil_before=$(bash $fixture snapshot $work/evil)
line_file=$work/line
matches_file=$work/matches

# The shell under test, its completion loaded, and ^T bound to write its line to $line_file and
# clear it (for zsh, after completing: ^T does both). Under zsh every match the completion adds
# is also written to $matches_file, each followed by a NUL byte.
case $shell in
bash)
  zpty under exec bash --norc --noprofile -i
  zpty -w under "source ${(q)completion}; _t_dump() { printf %s \"\$READLINE_LINE\" > ${(q)line_file}.new && mv ${(q)line_file}.new ${(q)line_file}; READLINE_LINE=; }; bind -x '\"\\C-t\": _t_dump'"
  keys=$'\t\x14'
  reader=(bash --norc -c) ;;
zsh)
  zpty under exec zsh -f -i
  zpty -w under "fpath=(${(q)completion:h} \$fpath); autoload -Uz compinit; compinit -u -D"
  # (A call that itself asks for the matches, -O, -A or -D, is left alone.)
  zpty -w under "compadd() { local a; local -a m; for a; do [[ \$a == \"--\" ]] && break; [[ \$a == -[OAD]* ]] && { builtin compadd \"\$@\"; return; }; done; builtin compadd -O m \"\$@\"; (( \$#m )) && printf '%s\\0' \"\${m[@]}\" >> ${(q)matches_file}; builtin compadd \"\$@\"; }"
  zpty -w under "_t_dump() { zle complete-word; print -rn -- \"\$BUFFER\" > ${(q)line_file}.new && mv ${(q)line_file}.new ${(q)line_file}; BUFFER=; }; zle -N _t_dump; bindkey '^T' _t_dump"
  keys=$'\x14'
  reader=(zsh -f -c) ;;
*)
  print "usage: $0 bash|zsh COMPLETION VELLOMAR_CLI"; exit 2 ;;
esac

failures=0
fail() {
  print -r -- "FAILED ($shell) $*"
  (( failures++ ))
}
# Types $1, completes it, and leaves the line the shell then holds in REPLY (false after a
# generous wait without it).
complete_line() {
  local chunk
  rm -f $line_file $matches_file
  zpty -w -n under "$1$keys"
  for (( i = 0; i < 200; i++ )); do
    # What the shell echoes is read away, so that it never waits on a full terminal.
    while zpty -rt under chunk 2>/dev/null; do :; done
    [[ -e $line_file ]] && break
    sleep 0.05
  done
  [[ -e $line_file ]] || return 1
  REPLY=$(<$line_file)
}
# The line typed as $2, once completed, must end in the word $3 as the shell reads it.
expect() {
  local what=$1 typed=$2 want=$3 read
  if ! complete_line $typed; then
    fail "$what: no line came back for: $typed"
    return
  fi
  if ! read=$(cd $work/sandbox && $reader 'eval "set -- $1" && shift $(($# - 1)) && printf %s "$1"' _ "$REPLY" 2>&1) ||
     [[ $read != $want ]]; then
    fail "$what: $typed"$'\n'"  became: $REPLY"$'\n'"  reads:  $read"$'\n'"  want:   $want"
  fi
}

evil=$work/evil
expect "an identifier with \$(...)" "vellomar-cli show $evil IDS_\\\$" 'IDS_$(touch MARK)'
expect "an identifier with \`...\`" "vellomar-cli show $evil IDS_\\\`" 'IDS_`touch MARK`'
expect "an identifier with braces" "vellomar-cli show $evil IDS_\\{" 'IDS_{a,b}'
expect "an identifier ~x" "vellomar-cli show $evil \\~x" '~x'
expect "an identifier ~+" "vellomar-cli copy $evil $work/dst \\~+" '~+'
expect "an identifier in single quotes" "vellomar-cli show $evil 'IDS_\$" 'IDS_$(touch MARK)'
expect "an identifier in double quotes" "vellomar-cli diff $evil $work/dst \"IDS_\\\`" 'IDS_`touch MARK`'
expect "a language folder \$(...)" "vellomar-cli show $evil --language \\\$" '$(touch MARK)'
expect "a language folder \`...\`" "vellomar-cli list $evil --language \\\`" '`touch MARK`'
expect "a language folder with braces" "vellomar-cli list $evil --language IDS_" 'IDS_{a,b}'
expect "a language folder ~x" "vellomar-cli check $evil --language \\~x" '~x'
expect "a language folder ~+" "vellomar-cli copy $work/src $evil --target-language '~+" '~+'
expect "a language folder after =" "vellomar-cli show $evil --language=\\\$" '--language=$(touch MARK)'

expect "identifiers of a quoted path" "vellomar-cli show \"$work/My Projects/a\" IDS_H" IDS_HELLO
expect "identifiers of an escaped path" "vellomar-cli show $work/My\\ Projects/a IDS_H" IDS_HELLO
expect "identifiers of a path after ~" "vellomar-cli show ~/My\\ Projects/a IDS_H" IDS_HELLO
expect "languages of a path after ~ and quotes" "vellomar-cli show ~/'My Projects'/a --language 0" 0007-German
expect "languages of \"string tables\"" "vellomar-cli check $work/lower --language 0" 0007-German
expect "identifiers of \"default.shl\"" "vellomar-cli show $work/lower I" IDS_LOWER
expect "identifiers in other letter case" "vellomar-cli show $work/src ids_b" IDS_BYE
expect "a folder with a blank" "vellomar-cli show $work/My\\ Pro" "$work/My Projects/"

if [[ $shell == zsh ]]; then
  # The words offered where more than one fits, as the completion gave them (bash's are checked by
  # completion_test.sh).
  expect_offered() {
    local what=$1 typed=$2
    local -a got want=("${@[3,-1]}")
    complete_line $typed && [[ -e $matches_file ]] && got=(${(0)"$(<$matches_file)"})
    # Each word quoted, so that one word holding a blank or a line break is not taken for two.
    got=(${(@qq)${(@o)got}})
    want=(${(@qq)${(@o)want}})
    [[ ${(j: :)got} == ${(j: :)want} ]] || fail "$what: $typed"$'\n'"  got:  ${(j: :)got}"$'\n'"  want: ${(j: :)want}"
  }
  expect_offered "identifiers" "vellomar-cli show $work/src IDS_HE" IDS_HELLO IDS_HELP
  expect_offered "every identifier of the evil project" "vellomar-cli show $evil " \
    'IDS_$(touch MARK)' 'IDS_`touch MARK`' 'IDS_{a,b}' '~x' '~+'
  expect_offered "languages" "vellomar-cli check $work/src --language " 0007-German 0009-English
  expect_offered "kinds after a comma" "vellomar-cli check $work/src --only blanks,p" placeholders punctuation
  expect_offered "export's selections" "vellomar-cli export $work/src --only " all changed missing

  # Every option --help names is offered by some command.
  offered=()
  for line in "languages x" "list x" "check x" "show x" "diff x y" "copy x y" "journal x" "export x" "import x" "undo x" "history x"; do
    complete_line "vellomar-cli $line --" && [[ -e $matches_file ]] && offered+=(${(0)"$(<$matches_file)"})
  done
  for option in ${(u)${(f)"$($cli --help | grep -oE -- '--[a-z][a-z-]+')"}}; do
    [[ $option == --version ]] && continue
    (( ${offered[(Ie)$option]} )) || fail "--help names $option, which no command completes"
  done
fi

zpty -d under
if [[ -n $(find $work -name MARK) ]]; then
  fail "a word from the project ran: $(find $work -name MARK)"
fi
if [[ $(bash $fixture snapshot $evil) != $evil_before ]]; then
  fail "completing changed the project"
fi

if (( failures )); then
  print "$failures failed"
  exit 1
fi
print "completion ($shell): all passed"
