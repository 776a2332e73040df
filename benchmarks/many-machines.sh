#!/usr/bin/env bash
# The sample package installed silently into many fresh stand-in machines at
# once, as a deployment tool rolls it out to a fleet: COUNT machines (200 by
# default) are made, then `tavrin /silent /log=...` runs in each, as many at a
# time as this computer has cores (GNU parallel), and is timed; then every
# machine is checked: exit code 0, the Uninstall entry with its DisplayVersion
# and QuietUninstallString, the program file, and the log's end line.
#   benchmarks/many-machines.sh [BUILD_FOLDER] [COUNT]   (a Release native build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/bench}" && pwd)
count=${2:-200}
tavrin=$build/ui/console/tavrin
machine=$build/tools/machine/tavrin-machine
package=$build/examples/sample/package
for needed in "$tavrin" "$machine" "$package/setup.ini"; do
    [ -e "$needed" ] || { echo "many-machines.sh: $needed is not built" >&2; exit 1; }
done
command -v parallel >/dev/null || { echo "many-machines.sh: GNU parallel is missing (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/tavrin-fleet-XXXXXX)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# One machine's steps, each run by parallel with the machine's number.
cat >"$work/make.sh" <<SCRIPT
TAVRIN_PREFIX="$work/m\$1" "$machine" init >/dev/null
SCRIPT
cat >"$work/install.sh" <<SCRIPT
prefix="$work/m\$1"
log="Z:\$(printf '%s' "\$prefix/install.log" | tr / '\\\\')"
cd "$package"
TAVRIN_PREFIX="\$prefix" "$tavrin" /silent "/log=\$log" >"\$prefix/out.txt" 2>&1 </dev/null
echo \$? >"\$prefix/exit.txt"
SCRIPT
cat >"$work/check.sh" <<SCRIPT
prefix="$work/m\$1"
export TAVRIN_PREFIX="\$prefix"
fail() { echo "machine \$1: \$*"; exit 1; }
[ "\$(cat "\$prefix/exit.txt")" = 0 ] || fail "exit code \$(cat "\$prefix/exit.txt")"
[ "\$(tail -n 1 "\$prefix/out.txt")" = 0 ] || fail "the last line is not the Windows code 0"
entry='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavrinSample'
values=\$("$machine" regedit "HKCU\\\\\$entry" 2>/dev/null || "$machine" regedit "HKLM\\\\\$entry")
grep -q '"DisplayVersion"=' <<<"\$values" || fail "no DisplayVersion"
grep -q '"QuietUninstallString"=' <<<"\$values" || fail "no QuietUninstallString"
[ -n "\$(find "\$prefix/drive_c" -name sample.exe -print -quit)" ] || fail "sample.exe is not installed"
tail -n 1 "\$prefix/install.log" | grep -q 'end: .*exit code 0, ' || fail "the log does not end with exit code 0"
SCRIPT

seq "$count" | parallel -j "$jobs" bash "$work/make.sh" {}
start=$(date +%s.%N)
seq "$count" | parallel -j "$jobs" bash "$work/install.sh" {}
end=$(date +%s.%N)
failures=$(seq "$count" | parallel -j "$jobs" bash "$work/check.sh" {} || true)

seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
printf 'machines: %d, at a time: %d, install time: %.2f s, installs per second: %.1f\n' \
    "$count" "$jobs" "$seconds" "$(awk -v n="$count" -v s="$seconds" 'BEGIN { print n / s }')"
if [ -n "$failures" ]; then
    printf '%s\n' "$failures"
    echo "machines failing their check: $(printf '%s\n' "$failures" | wc -l) of $count"
    exit 1
fi
echo "every exit code 0, every machine passes its check"
