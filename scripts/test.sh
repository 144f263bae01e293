#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests on Qt's offscreen platform),
# then builds the whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs it there: any sanitizer report fails its test (tests/CMakeLists.txt sets
# the options; tests/sanitizers/lsan.supp holds the two library leaks let through). The first
# build is build.sh's, the one run.sh makes too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOMAR_SANITIZE=ON \
  -DVELLOMAR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
