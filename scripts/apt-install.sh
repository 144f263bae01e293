#!/usr/bin/env bash
# Installs the packages named on the command line with apt-get: directly when run as root (where
# there may be no sudo), through sudo as any other user. setup.sh and fuzz.sh install through it.
set -euo pipefail
(($#)) || exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing $* needs root: run this as root, or install sudo first." >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: $*"
"${as_root[@]}" apt-get update -qq
# Through env, not as an assignment before the command: sudo resets the environment and would
# drop it, and apt-get could then stop at a question.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
