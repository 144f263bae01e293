#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the tests and the benchmarks need and the machine lacks.
# Safe to run again: packages already present are left alone. Runs as root (no sudo needed) or
# as a user who may use sudo (scripts/apt-install.sh).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libpugixml-dev libgettextpo-dev
  gettext translate-toolkit
  appstream dpkg-dev file lintian man-db
  zsh
  fonts-dejavu-core fontconfig
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  bash "$(dirname "$0")/apt-install.sh" "${missing[@]}"
fi
