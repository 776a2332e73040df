#!/usr/bin/env bash
# The test command: sets up the machine, builds both builds, runs the native
# tests on the stand-in machine and the Windows tests under Wine in a fresh prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

echo "== native tests (stand-in machine, ASan/UBSan)"
ctest --test-dir build/native --output-on-failure -j "${TAVRIN_JOBS:-$(nproc)}"

echo "== fuzz targets (a few seconds each)"
bash scripts/fuzz.sh 3

echo "== thread tests (ThreadSanitizer)"
build/tsan/tests/foundation_tests --gtest_filter='Thread*:Lock*'
# The progress window's timer polling the real worker thread.
build/tsan/tests/ui_tests --gtest_filter='Program.*:StatusForm.*'

echo "== windows tests (Wine)"
export WINEPREFIX="$PWD/build/windows/wineprefix"
export WINEDEBUG=-all WINEARCH=win64 LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES=winemenubuilder.exe=d
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver --wait
ctest --test-dir build/windows --output-on-failure
wineserver --kill || true

echo "== windows GUI tests (the robot under Wine and Xvfb, ja_JP and en_US, planted DLLs)"
bash tests/gui/run.sh build/windows
