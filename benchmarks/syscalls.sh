#!/usr/bin/env bash
# System calls per file of an install and an uninstall on a fresh stand-in
# machine, against cp -r and rm -rf of the same tree: a package of FILES files
# of 1-16 KiB in 100 folders is installed by the built tavrin (answers piped in)
# and removed again through its uninstall record, each under strace -c -f.
#   benchmarks/syscalls.sh [BUILD_FOLDER [FILES]]   (a Release native build;
#   without one, build/bench is configured and built as scripts/bench.sh does)
# TAVRIN_CONSOLE names another tavrin to count (an older build, say).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if [ $# -eq 0 ]; then
    cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_SANITIZER=none \
        -DTAVRIN_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build/bench" -j "${TAVRIN_JOBS:-$(nproc)}" --target tavrin >/dev/null
    set -- "$root/build/bench"
fi
build=$(cd "$1" && pwd)
files=${2:-10000}
tavrin="${TAVRIN_CONSOLE:-$build/ui/console/tavrin}"
[ -x "$tavrin" ] || { echo "syscalls.sh: $tavrin is not built" >&2; exit 1; }

work=$(mktemp -d /tmp/tavrin-syscalls-XXXXXX)
trap 'rm -rf "$work"' EXIT
export TAVRIN_PREFIX="$work/prefix"
mkdir -p "$TAVRIN_PREFIX/drive_c/bench/pkg/local"
pkg="$TAVRIN_PREFIX/drive_c/bench/pkg"
printf '[LOCALFILES]\r\nSource=local\r\n[UNINSTALL]\r\nName=TavrinBench\r\nDispText=Bench\r\n' >"$pkg/setup.ini"
for ((d = 0; d < 100; ++d)); do mkdir "$pkg/local/folder$d"; done
head -c 16384 /dev/urandom >"$work/bytes"
seed=12345
for ((i = 0; i < files; ++i)); do
    seed=$(((seed * 1103515245 + 12345) & 0xFFFFFFFF))
    size=$((1024 + (seed >> 8) % (15 * 1024 + 1)))
    head -c "$size" "$work/bytes" >"$pkg/local/folder$((i % 100))/$(printf 'file%06d.dat' "$i")"
done

# Total system calls of a command, all its threads and children, less the
# sleeps of tavrin's progress timer, which follow the time taken, not the files.
# The table of each run is kept as $work/NAME.calls for the breakdown below.
calls() {
    local name=$1 out="$work/$1.calls"
    shift
    strace -f -c -o "$out" "$@" >/dev/null
    awk '$NF == "total" { total = $(NF-2) } $NF == "clock_nanosleep" { sleeps = $4 }
         END { print total - sleeps }' "$out"
}
# The calls of one run made at least once per ten files, per file, most first.
breakdown() {
    awk -v f="$files" '$NF != "total" && $NF != "clock_nanosleep" && $1 ~ /^[0-9.]+$/ {
            n = $4; if (n / f >= 0.1) printf "  %-16s %.2f\n", $NF, n / f }' "$work/$1.calls" |
        sort -k2 -rn
}
per_file() { awk -v n="$1" -v f="$files" 'BEGIN { printf "%.1f", n / f }'; }

sync
install=$(cd "$pkg" && calls install "$tavrin" < <(printf '%s\n\n' 'folder=C:\bench\target'))
cp_r=$(calls cp_r cp -r "$pkg/local" "$work/cp-copy")
[ -f "$TAVRIN_PREFIX/drive_c/bench/target/folder0/file000000.dat" ] || { echo "syscalls.sh: the install failed" >&2; exit 1; }
record=$(cd "$TAVRIN_PREFIX/drive_c/bench/target" && ls | grep -iv '^folder' | head -1)
sync
uninstall=$(calls uninstall "$tavrin" "C:\\bench\\target\\$record" <<<'')
[ ! -e "$TAVRIN_PREFIX/drive_c/bench/target/folder0" ] || { echo "syscalls.sh: the uninstall left files" >&2; exit 1; }
rm_rf=$(calls rm_rf rm -rf "$work/cp-copy")

echo "files: $files"
echo "install: $(per_file "$install") calls per file   cp -r: $(per_file "$cp_r")"
echo "uninstall: $(per_file "$uninstall") calls per file   rm -rf: $(per_file "$rm_rf")"
for run in install cp_r uninstall rm_rf; do
    echo "$run, per file:"
    breakdown "$run"
done
