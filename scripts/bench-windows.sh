#!/usr/bin/env bash
# setup.exe's speed under Wine (not part of CI): the time from process start
# until the dialog is visible, and an install of a 10,000-file package through
# the windows against "wine cmd /c xcopy /e /i" of the same tree in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/windows
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build "$build" -j "$(nproc)" --target setup_bench
export WINEPREFIX="$PWD/$build/bench-wineprefix"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES=winemenubuilder.exe=d LC_ALL=ja_JP.UTF-8
rm -rf "$WINEPREFIX"
bash tests/gui/prepare-prefix.sh
xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'wine "$0" "$@"; status=$?; wineserver --kill; exit $status' \
    "$build/benchmarks/windows/setup_bench.exe" "$@"
