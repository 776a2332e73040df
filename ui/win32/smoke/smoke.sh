#!/usr/bin/env bash
# smoke.sh SETUP_EXE PROBE_EXE WORK_FOLDER
# Starts setup.exe under Wine and Xvfb in a fresh package folder with a small
# script, and runs the probe beside it. The Wine prefix is the smoke check's own
# (WORK_FOLDER/prefix), made on first use.
set -euo pipefail
setup=$(realpath "$1") probe=$(realpath "$2") work=$(realpath -m "$3")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$work"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
package="$work/package"
rm -rf "$package"
mkdir -p "$package"
cp "$setup" "$package/setup.exe"
printf '[SETUP]\r\nTitle=スモークテスト\r\nText=ダイアログが出ることを確かめます。\r\nWinTitle=スモークテストのセットアップ\r\n[FOLDER]\r\nFolderName=Smoke\r\n' |
    iconv -f UTF-8 -t CP932 >"$package/setup.ini"
cd "$package"
status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash -c 'wine setup.exe & wine "$0"' "$probe" || status=$?
wineserver --kill >/dev/null 2>&1 || true
exit "$status"
