#!/usr/bin/env bash
# Writes PNG pictures of the wizard into this folder, in German and English:
# the five pages, the about box, and (where the build has them) the advanced
# options, the password question and the result page of a real run with a
# failed archive. German files keep their names, English ones end in -en.png.
# Usage: docs/screenshots/make.sh [build-dir]   (default: build)
# The windows draw themselves (QWidget::grab); under Xvfb when it is
# installed, so the pictures come from a real X server, else on Qt's
# offscreen platform.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target app_screenshots

tool="$build/bin/app_screenshots"
for lang in de en; do
  if command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
      "$tool" --screenshot-pages "$here" --lang "$lang"
  else
    QT_QPA_PLATFORM=offscreen "$tool" --screenshot-pages "$here" --lang "$lang"
  fi
done
