#!/usr/bin/env bash
# Runs the robot's tests (gui_tests of a Windows build) under Wine in a fresh
# prefix on a virtual screen, once with a Japanese locale (ANSI code page 932)
# and once with an English one (code page 1252): setup.exe must show the same
# Japanese texts under both. Screenshots go to <build>/screenshots/cp932 and cp1252.
#   tests/gui/run.sh BUILD_DIR [gtest arguments...]
# ROBOT_LOCALES="ja_JP.UTF-8" runs one locale only.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="$build/gui-wineprefix"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES=winemenubuilder.exe=d
rm -rf "$WINEPREFIX" "$build/screenshots"
LC_ALL=ja_JP.UTF-8 bash "$here/prepare-prefix.sh"

run_locale() {
    LC_ALL=$1 xvfb-run -a -s "-screen 0 1024x768x24" \
        bash -c 'wine "$0" "$@"; status=$?; wineserver --kill; exit $status' \
        "$build/tests/gui/gui_tests.exe" "${@:2}"
}
status=0
for locale in ${ROBOT_LOCALES:-ja_JP.UTF-8 en_US.UTF-8}; do
    echo "-- robot tests, LC_ALL=$locale"
    run_locale "$locale" "$@" || status=1
done
exit $status
