#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (Ninja, RelWithDebInfo). The
# dialog program (run.sh) and the tests (test.sh) share this one configuration, so that either
# after the other rebuilds nothing. Warnings are not errors here: a user's compiler may warn where
# ours does not; CI builds a Release with warnings as errors of its own (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOMAR_WERROR=OFF -DVELLOMAR_SANITIZE=OFF >/dev/null
cmake --build build
