#!/usr/bin/env bash
# The Windows half of the demo: builds setup.exe and the sample package with
# MinGW-w64, then lets the robot install the sample through setup.exe's real
# windows under Wine on a virtual screen, over a readme that an earlier version
# left in the installation folder (so the copy asks before overwriting it), and
# remove it again, saving a picture of each state as PNG. The pictures are kept
# in build/demo-windows/pictures/, which the tests do not touch; the build's and
# the robot's output go to log files beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/windows
out=$PWD/build/demo-windows
mkdir -p "$out"
step() { printf '\n\033[1m== %s\033[0m\n' "$*"; }

step "Building setup.exe and the sample package (MinGW-w64; log: $out/build.log)"
{
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
    cmake --build "$build" -j "${TAVRIN_JOBS:-$(nproc)}" --target gui_tests
} >"$out/build.log" 2>&1 || { tail -20 "$out/build.log"; exit 1; }

step "Installing and removing the sample through setup.exe's windows under Wine (log: $out/robot.log)"
status=0
ROBOT_LOCALES=ja_JP.UTF-8 bash tests/gui/run.sh "$build" \
    --gtest_filter='Layout.*:SampleInstall.*' >"$out/robot.log" 2>&1 || status=$?
grep -E '^\[ +(OK|FAILED) +\]' "$out/robot.log" | sed 's/ ([0-9]* ms)//' || true

rm -rf "$out/pictures"
cp -r "$build/screenshots/cp932" "$out/pictures"
step "Pictures of the windows, in $out/pictures/"
while IFS='|' read -r name what; do
    [ -f "$out/pictures/$name" ] && printf '  %-29s %s\n' "$name" "$what"
done <<'LIST'
1-dialog.png|the options dialog on the package's background
2-progress.png|the progress window while the job runs (the pre-command)
3-question.png|the copy asking before it overwrites the earlier readme
4-end.png|the end of the installation (終了)
5-uninstall-confirmation.png|the removal asking first
6-uninstall-end.png|the end of the removal
LIST
echo
echo "setup.exe is $PWD/$build/ui/win32/setup.exe; the sample package with it: $PWD/$build/examples/sample/package"
exit $status
