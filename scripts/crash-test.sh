#!/usr/bin/env bash
# Kills copies at random moments and runs copies two at a time, then counts what the target's
# files ended as. Part one: a copy of 1,000 new identifiers into a generated 100,000-entry target
# is killed with SIGKILL after a random delay, the next command opens the target (which completes
# or undoes an interrupted copy), and the two target files are compared with the target before
# and after an uninterrupted copy: "old", "new" or "mixed" (mixed must be 0), and every file of
# ours left in "String Tables" is counted (must be 0). Part two: pairs of copies of different
# identifiers into one target at once; an identifier of a run that exited 0 missing, one of a run
# that failed present, or one listed twice is a lost update (must be 0).
#
#   scripts/crash-test.sh [KILLS [PAIRS]]     (defaults 400 and 40; about two and a half minutes)
#
# Not part of ctest: it runs the built vellomar-cli (build/ or $VELLOMAR_CLI) in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-400}
pairs=${2:-40}
cli=${VELLOMAR_CLI:-build/cli/vellomar-cli}
[[ -x $cli ]] || bash scripts/build.sh >/dev/null
cli=$(realpath "$cli")

work=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# project FOLDER PREFIX FIRST COUNT: "String Tables" with COUNT entries PREFIX<FIRST>...
project() {
  mkdir -p "$1/String Tables/0009-English"
  awk -v p="$2" -v first="$3" -v n="$4" 'BEGIN {
    printf "[Data]\r\n"
    for (i = 0; i < n; i++) printf "Entry%d=%s%d\r\n", i, p, first + i
    printf "\r\n"
    for (i = 0; i < n; i++) printf "[%s%d]\r\nComment=comment of %s%d\r\n", p, first + i, p, first + i
  }' >"$1/String Tables/Default.shl"
  awk -v p="$2" -v first="$3" -v n="$4" 'BEGIN {
    printf "[Data]\r\n"
    for (i = 0; i < n; i++) printf "%s%d=the text of %s%d, long enough to look like one\r\n", p, first + i, p, first + i
  }' >"$1/String Tables/0009-English/value.shl"
}

project target IDS_TARGET_ 0 100000
project source IDS_COPIED_ 0 2000
awk 'BEGIN { for (i = 0; i < 1000; i++) print "IDS_COPIED_" i }' >ids-a
awk 'BEGIN { for (i = 1000; i < 2000; i++) print "IDS_COPIED_" i }' >ids-b
cp -a target pristine

tables=("String Tables/Default.shl" "String Tables/0009-English/value.shl")
reset() { rm -rf target && cp -a pristine target; }

# The target after one uninterrupted copy, and how long such a copy takes.
start=$(date +%s%N)
"$cli" copy source target --ids-from ids-a >/dev/null
duration_ms=$((($(date +%s%N) - start) / 1000000))
mkdir -p expected
for file in "${tables[@]}"; do cp "target/$file" "expected/$(basename "$file")"; done
echo "one copy of 1,000 identifiers into 100,000 entries: ${duration_ms} ms"

old=0 new=0 mixed=0 leftover=0 reopen_failed=0
window=$((duration_ms * 12 / 10 + 1))
for ((run = 0; run < kills; run++)); do
  reset
  delay=$((RANDOM * 32768 + RANDOM))
  delay=$((delay % window))
  "$cli" copy source target --ids-from ids-a >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$cli" list target >/dev/null 2>&1 || reopen_failed=$((reopen_failed + 1))
  olds=0 news=0
  for file in "${tables[@]}"; do
    if cmp -s "target/$file" "pristine/$file"; then
      olds=$((olds + 1))
    elif cmp -s "target/$file" "expected/$(basename "$file")"; then
      news=$((news + 1))
    fi
  done
  if ((olds == 2)); then old=$((old + 1)); elif ((news == 2)); then new=$((new + 1)); else mixed=$((mixed + 1)); fi
  leftover=$((leftover + $(find "target/String Tables" -name '.*' | wc -l)))
done
echo "killed copies: $kills; ended old: $old, new: $new, mixed: $mixed; files of ours left behind: $leftover;" \
  "opens that failed: $reopen_failed"

lost=0 both=0 one=0 none=0
for ((pair = 0; pair < pairs; pair++)); do
  reset
  "$cli" copy source target --ids-from ids-a >/dev/null 2>err-a &
  a=$!
  "$cli" copy source target --ids-from ids-b >/dev/null 2>err-b &
  b=$!
  status_a=0 status_b=0
  wait "$a" || status_a=$?
  wait "$b" || status_b=$?
  "$cli" list target >listed
  case $(((status_a == 0) + (status_b == 0))) in 2) both=$((both + 1)) ;; 1) one=$((one + 1)) ;; *) none=$((none + 1)) ;; esac
  # Every identifier of a run that exited 0 listed once, none of a run that did not.
  for side in a:$status_a b:$status_b; do
    ids=ids-${side%%:*}
    want=$([[ ${side#*:} == 0 ]] && echo 1 || echo 0)
    lost=$((lost + $(awk -v want="$want" 'NR == FNR { count[$0]++; next } { if ((count[$0] + 0) != want) bad++ }
      END { print bad + 0 }' listed "$ids")))
  done
  lost=$((lost + $(sort listed | uniq -d | wc -l)))
  for status in $status_a $status_b; do
    if ((status != 0 && status != 12)); then echo "a run ended with status $status:"; cat err-a err-b; fi
  done
done
echo "concurrent pairs: $pairs; both landed: $both, one (the other waited in vain, exit 12): $one," \
  "neither: $none; lost updates: $lost"

((mixed == 0 && leftover == 0 && lost == 0 && reopen_failed == 0))
