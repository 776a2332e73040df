#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang) and runs each for the given number
# of seconds (default 60), in parallel as the cores allow, starting from the
# seeds in fuzz/corpus/<target>/. Prints execs and execs/second per target and
# exits non-zero when a target found a crash, a leak, a timeout or a failed
# check; what it found is kept in <build>/runs/<target>/ (crash-*, leak-*, ...).
# The table also gives each target's coverage at the end (cov: edges, ft:
# features, of its best worker) and the inputs its run kept (runs/<target>/corpus).
#   bash scripts/fuzz.sh 60
# TAVRIN_FUZZ_BUILD names the build folder (default build/fuzz), TAVRIN_JOBS the
# build's jobs (default: the cores). TAVRIN_FUZZ_WORKERS sets the workers of
# every target in place of their shares of the cores; one worker each measures
# each target's own speed:
#   TAVRIN_FUZZ_WORKERS=1 bash scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds=${1:-60}
repo=$PWD
build=$(realpath -m "${TAVRIN_FUZZ_BUILD:-build/fuzz}")
cores=$(nproc)

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j "${TAVRIN_JOBS:-$cores}" >/dev/null

# target, its longest input, and its share of the cores (the slower targets more: the
# uninstall job on a record runs a job per input, the others parse a buffer).
rows=("ini_roundtrip 300 6" "cp932_search 300 2" "uninstall_record 2048 4"
       "pe_version 8192 1" "lnk_reader 4096 1" "command_line_tail 512 1")
targets=() lengths=() shares=()
total=0
for row in "${rows[@]}"; do
    read -r name length share <<<"$row"
    [ -x "$build/$name" ] || continue  # a target whose code is not in the tree yet
    targets+=("$name") lengths+=("$length") shares+=("$share")
    total=$((total + share))
done

runs="$build/runs"
rm -rf "$runs"
# The uninstall target's machines live in memory where the host has a tmpfs.
shm=/dev/shm; [ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
machines=$(mktemp -d "$shm/tavrin-fuzz-run-XXXXXX")
trap 'rm -rf "$machines"' EXIT
export TAVRIN_FUZZ_MACHINES="$machines"
# A quarantine of 32 MB (in place of 256) still holds what a run freed; the
# smaller heap is quicker to use and to scan for leaks.
export ASAN_OPTIONS=malloc_context_size=0:detect_leaks=1:quarantine_size_mb=32
export UBSAN_OPTIONS=print_stacktrace=1

# Workers per target: TAVRIN_FUZZ_WORKERS when set, else the shares when the
# cores hold them, else one each; run a core at a time.
fixed=${TAVRIN_FUZZ_WORKERS:-}
if [ -n "$fixed" ] && ! [[ $fixed =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: TAVRIN_FUZZ_WORKERS must be a number of workers, not '$fixed'" >&2
    exit 2
fi
declare -A workers
for i in "${!targets[@]}"; do
    if [ -n "$fixed" ]; then workers[${targets[$i]}]=$fixed
    elif ((cores >= total)); then workers[${targets[$i]}]=${shares[$i]}
    else workers[${targets[$i]}]=1; fi
done

running=0
for i in "${!targets[@]}"; do
    name=${targets[$i]}
    dir="$runs/$name"
    mkdir -p "$dir/corpus"
    for ((w = 0; w < ${workers[$name]}; ++w)); do
        if ((running >= cores)); then
            wait -n || true
            running=$((running - 1))
        fi
        (cd "$dir" && "$build/$name" -max_total_time="$seconds" -max_len="${lengths[$i]}" -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$dir/" corpus "$repo/fuzz/corpus/$name" \
            >"worker$w.log" 2>&1) &
        running=$((running + 1))
    done
done
wait || true

failed=0
printf '%-20s %8s %14s %12s %7s %7s %7s %9s\n' target workers execs execs/s cov ft corpus failures
for name in "${targets[@]}"; do
    dir="$runs/$name"
    execs=$(cat "$dir"/worker*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
    found=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    finished=$(grep -l '^stat::number_of_executed_units' "$dir"/worker*.log | wc -l)
    unfinished=$((${workers[$name]} - finished))
    failures=$((found > unfinished ? found : unfinished))
    read -r cov ft < <(sed -n 's/.*DONE .* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' "$dir"/worker*.log |
                         sort -n -k2 | tail -n 1; echo)
    kept=$(find "$dir/corpus" -type f | wc -l)
    printf '%-20s %8d %14d %12d %7s %7s %7d %9d\n' "$name" "${workers[$name]}" "${execs:-0}" \
        $((${execs:-0} / seconds)) "${cov:--}" "${ft:--}" "$kept" "$failures"
    if ((failures > 0)); then
        failed=1
        grep -h -m1 -E 'ERROR|SUMMARY|uninstall_record:' "$dir"/worker*.log | sed "s/^/  $name: /" || true
    fi
done
exit $failed
