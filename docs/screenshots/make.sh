#!/usr/bin/env bash
# Writes a PNG of each of the wizard's five pages into this folder.
# Usage: docs/screenshots/make.sh [build-dir]   (default: build)
# The window draws itself (QWidget::grab); under Xvfb when it is installed,
# so the pictures come from a real X server, else on Qt's offscreen platform.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target app_screenshots

tool="$build/bin/app_screenshots"
if command -v xvfb-run >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$tool" --screenshot-pages "$here"
else
  QT_QPA_PLATFORM=offscreen "$tool" --screenshot-pages "$here"
fi
ls -1 "$here"/*.png
