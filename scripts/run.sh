#!/usr/bin/env bash
# Installs what is missing, builds, and starts the dialog program. The dialog needs a display:
# without one (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) it stops after the build, saying
# how to render the dialogs to pictures instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
run.sh: there is no display to open the dialog on (neither DISPLAY nor WAYLAND_DISPLAY is set).
The dialogs can be drawn to PNG files without one, here into build/:
  build/tools/vellomar-render build samples/source-project samples/target-project
TEXT
  exit 1
fi
exec build/ui/vellomar "$@"
