#!/usr/bin/env bash
# Network-block words at scale, on the command line:
#   100,000 distinct addresses against 100,000 mixed blocks (/8 to /32) and
#   1,000,000 /32 blocks, each as --exclude-file and as --only-file;
#   2,000,000 distinct addresses with --only 10.0.0.0/8 against --exclude 10.0.0.0/8.
# Prints wall time, CPU time (user + system) and peak memory of each run,
# for this tree's quillon-cli and, when given, an earlier one. A run that
# takes longer than LIMIT seconds is stopped and shown as "> LIMIT s".
#
# Usage: bench/block_words_bench.sh [BEFORE_CLI]
#   BEFORE_CLI: an earlier build's quillon-cli to compare with.
# Environment: BUILD_DIR (default build), LIMIT (default 900).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
limit=${LIMIT:-900}
before=${1:-}
work=bench/out/blocks
mkdir -p "$work"
command -v /usr/bin/time > /dev/null || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
cmake --build "$build" -j2 --target quillon-cli > /dev/null

# Inputs, the same every time. Addresses are distinct: i spread by an odd
# multiplier over the 32-bit values, one to a line.
addresses() { # count first file
    [[ -s $3 ]] && return
    awk -v n="$1" -v first="$2" 'BEGIN {
        for (i = 0; i < n; ++i) {
            v = (first + i * 2654435761) % 4294967296
            printf "GET from %d.%d.%d.%d ok\n", int(v / 16777216), int(v / 65536) % 256, int(v / 256) % 256, v % 256
        }
    }' > "$3"
}
# Blocks: a quarter of them around the addresses of the file above (so some
# hit), the rest random; prefix lengths from min to 32.
blocks() { # count min file
    [[ -s $3 ]] && return
    awk -v n="$1" -v min="$2" 'BEGIN {
        srand(11)
        for (i = 0; i < n; ++i) {
            if (i % 4 == 0)
                v = (1 + int(rand() * 100000) * 2654435761) % 4294967296
            else
                v = int(rand() * 4294967296)
            printf "%d.%d.%d.%d/%d\n", int(v / 16777216), int(v / 65536) % 256, int(v / 256) % 256, v % 256,
                min + int(rand() * (33 - min))
        }
    }' > "$3"
}
addresses 100000 1 "$work/addr-100k.txt"
blocks 100000 16 "$work/blocks-100k.txt"
blocks 1000000 32 "$work/blocks-1m.txt"
# Two million distinct addresses, one in eight of them in 10.0.0.0/8.
[[ -s $work/addr-2m.txt ]] || awk 'BEGIN {
    for (i = 0; i < 2000000; ++i) {
        v = (1 + i * 2654435761) % 4294967296
        if (i % 8 == 0)
            v = 167772160 + (i * 40503) % 16777216
        printf "%d.%d.%d.%d\n", int(v / 16777216), int(v / 65536) % 256, int(v / 256) % 256, v % 256
    }
}' > "$work/addr-2m.txt"

# "wall cpu peakMB lines" of one run, or "timeout".
run() { # cli args...
    local cli=$1 stats=$work/time.txt out=$work/out.txt
    shift
    local status=0
    /usr/bin/time -o "$stats" -f '%e %U %S %M' timeout "$limit" "$cli" "$@" > "$out" 2> /dev/null || status=$?
    if ((status <= 1)); then # 1: a run that listed nothing
        awk -v lines="$(wc -l < "$out")" '{ printf "%.2f %.2f %.0f %d\n", $1, $2 + $3, $4 / 1024, lines }' "$stats"
    else
        echo timeout
    fi
}

clis=("after:$build/quillon-cli")
[[ -n $before ]] && clis=("before:$before" "${clis[@]}")

printf '%-44s %-7s %9s %9s %8s %8s\n' case build "wall s" "cpu s" "peak MB" lines
cases=(
    "100k addresses, --exclude-file 100k blocks|$work/addr-100k.txt|--exclude-file|$work/blocks-100k.txt"
    "100k addresses, --only-file 100k blocks|$work/addr-100k.txt|--only-file|$work/blocks-100k.txt"
    "100k addresses, --exclude-file 1M /32|$work/addr-100k.txt|--exclude-file|$work/blocks-1m.txt"
    "100k addresses, --only-file 1M /32|$work/addr-100k.txt|--only-file|$work/blocks-1m.txt"
    "no address, --exclude-file 1M /32 (load)|/dev/null|--exclude-file|$work/blocks-1m.txt"
    "2M addresses, --exclude 10.0.0.0/8|$work/addr-2m.txt|--exclude|10.0.0.0/8"
    "2M addresses, --only 10.0.0.0/8|$work/addr-2m.txt|--only|10.0.0.0/8"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name input option value <<< "$entry"
    for c in "${clis[@]}"; do
        result=$(run "${c#*:}" file "$input" "$option" "$value")
        if [[ $result == timeout ]]; then
            printf '%-44s %-7s %9s\n' "$name" "${c%%:*}" "> $limit s"
        else
            read -r wall cpu peak lines <<< "$result"
            printf '%-44s %-7s %9s %9s %8s %8s\n' "$name" "${c%%:*}" "$wall" "$cpu" "$peak" "$lines"
        fi
    done
done
