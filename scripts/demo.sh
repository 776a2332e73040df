#!/usr/bin/env bash
# The demo: on a fresh machine, installs what is missing, builds tavrin and the
# sample package, installs the package on a fresh stand-in Windows machine
# (the script's defaults, or your answers when you run this at a terminal),
# shows what was made, removes it through its Uninstall entry's own command and
# shows that nothing is left. --windows runs the same with setup.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

step() { printf '\n\033[1m== %s\033[0m\n' "$*"; }

step "Installing what is missing"
bash scripts/setup.sh

if [ "${1:-}" = "--windows" ]; then
    shift
    exec bash scripts/demo-windows.sh "$@"
fi

step "Building tavrin, tavrin-machine and the sample package"
build=$root/build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_SANITIZER=none -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tavrin tavrin-machine sample_package >/dev/null
tavrin=$build/ui/console/tavrin
machine=$build/tools/machine/tavrin-machine
package=$build/examples/sample/package

step "A fresh stand-in Windows machine"
prefix=$(mktemp -d /tmp/tavrin-demo-XXXXXX)
export TAVRIN_PREFIX=$prefix
"$machine" init
# The files of drive C: as Windows paths; copies keep their sources' times, so
# what an installation made is told by a listing made before it.
files() { (cd "$prefix/drive_c" && find . -type f | LC_ALL=C sort | sed 's|^\.|C:|; s|/|\\|g'); }
before=$(files)
changed_files() { LC_ALL=C comm -13 <(echo "$before") <(files); }
# Answers from the terminal when there is one, else Enter for each window (the
# script's defaults, then the result window's 終了; or the removal's はい).
answers() { if [ -t 0 ]; then "$@"; else printf '\n\n' | "$@"; fi; }

step "Installing the sample package with tavrin (in $package)"
(cd "$package" && answers "$tavrin")

step "Files made"
changed_files
step "Shortcuts, read back"
find "$prefix/drive_c" -iname '*.lnk' -print0 | sort -z | xargs -0 -r "$machine" shortcut
step "Uninstall entries"
"$machine" uninstall-list
step "Registry values of the installation"
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall\TavrinSample'
for key in "HKLM\\$uninstall" "HKCU\\$uninstall" 'HKCR\.tvs' 'HKCR\TavrinSample.Document' \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'; do
    "$machine" regedit "$key" 2>/dev/null | sed '1,2d' || true
done

step "Removing it through the Uninstall entry's own command"
answers "$machine" uninstall-run TavrinSample

step "What is left"
left=$(changed_files | grep -v '\\_tavrinuninst0644\.exe$' || true)
if [ -n "$left" ]; then
    echo "$left"
else
    echo "no files (but the shared uninstaller C:\\windows\\_tavrinuninst0644.exe, which serves every installation)"
fi
entries=$("$machine" uninstall-list)
echo "Uninstall entries: ${entries:-none}"
for key in 'HKCR\.tvs' 'HKCR\TavrinSample.Document'; do
    "$machine" regedit "$key" >/dev/null 2>&1 && echo "left: $key" || echo "gone: $key"
done
echo
echo "The machine stays in $prefix (tavrin-machine --prefix $prefix ...; remove it with rm -r)."
echo "tavrin is $tavrin, tavrin-machine $machine;"
echo "to put both on your PATH (~/.local/bin): cmake --install ${build#$root/} --prefix ~/.local"
