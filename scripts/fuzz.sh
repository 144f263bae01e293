#!/usr/bin/env bash
# Builds the profile-engine fuzzer with clang (libraries instrumented alike) and runs it.
# Usage: scripts/fuzz.sh [seconds=180] [extra libFuzzer options...]
# The working corpus, crash files and logs go to fuzz-corpus-work/ (not committed);
# tests/profile/fuzz/seeds stays small.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v clang++ >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
if ((${#need[@]})); then
  bash scripts/apt-install.sh "${need[@]}"
fi

seconds="${1:-180}"
shift || true
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DVELLOMAR_BUILD_FUZZ=ON -DVELLOMAR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target profile_fuzz

# Runs inside the (ignored) work folder, so that crash files and -jobs logs land there too.
mkdir -p fuzz-corpus-work/corpus
cd fuzz-corpus-work
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
exec ../build-fuzz/tests/profile/fuzz/profile_fuzz corpus ../tests/profile/fuzz/seeds \
  -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1 "$@"
