#!/usr/bin/env bash
# The Windows half of the demo: builds setup.exe and the sample package with
# MinGW-w64, then lets the robot install the sample through setup.exe's real
# windows under Wine on a virtual screen and remove it again, saving a
# screenshot of each state (dialog, question box, progress, end, uninstall
# confirmation) as PNG under build/windows/screenshots/cp932/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/windows
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build "$build" -j "$(nproc)" --target gui_tests

ROBOT_LOCALES=ja_JP.UTF-8 bash tests/gui/run.sh "$build" \
    --gtest_filter='Layout.*:CopyQuestion.*:Install.SampleThroughTheWindowsThenUninstall'
echo "screenshots:"
ls -1 "$PWD/$build/screenshots/cp932/"*.png
