#!/usr/bin/env bash
# The exclusion words at scale, and how they compare with an earlier commit:
# word lists of 1,000, 100,000 and 1,000,000 masks ("11.0.5.*", in no order)
# and of the hostile regular expression "(.*){20}[x-z](?#N)".
#
# For each list and each build, quillon-cli file ... --exclude-file LIST on:
#   a file without addresses   -> loading the list (read, sorted, rebuilt)
#   a file of one address      -> + the first address (the words compiled)
#   a file of eleven addresses -> + ten more: the time of each further address
# with wall and CPU time (user + system) and peak memory. A command that runs
# longer than LIMIT seconds is stopped and shown as "> LIMIT s".
# Then the headless window (quillon-word-bench): start-up with the masks as
# Exclude.db, a first Scan Text of one address, keystrokes in the word box;
# and how soon Stop and a close end a run with the 1,000 hostile words.
#
# Usage: bench/word_bench.sh [BASE]
#   BASE: a commit to compare with (built under bench/out/, with this
#   commit's benchmark programs); without it only this tree is measured.
# Environment: BUILD_DIR (default build), LIMIT (default 600),
#   MASKS and HOSTILE (list sizes, default "1000 100000 1000000").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
limit=${LIMIT:-600}
masks=${MASKS-1000 100000 1000000}
hostile=${HOSTILE-1000 100000 1000000}
base=${1:-}
work=bench/out/words
mkdir -p "$work"
command -v /usr/bin/time > /dev/null || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }

targets=(quillon-cli quillon-word-bench)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache > /dev/null
cmake --build "$build" -j2 --target "${targets[@]}" > /dev/null
builds=("after:$build")

if [[ -n $base ]]; then
    rev=$(git rev-parse --short "$base")
    src=bench/out/base-$rev
    if [[ ! -f $src/CMakeLists.txt ]]; then
        mkdir -p "$src"
        git archive "$rev" | tar -x -C "$src"
    fi
    # The same benchmark program on the earlier code.
    cp bench/WordListBench.cpp "$src/bench/"
    grep -q quillon-word-bench "$src/bench/CMakeLists.txt" ||
        printf '\nadd_executable(quillon-word-bench WordListBench.cpp)\ntarget_link_libraries(quillon-word-bench PRIVATE quillon_gui)\n' \
            >> "$src/bench/CMakeLists.txt"
    cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache > /dev/null
    cmake --build "$src/build" -j2 --target "${targets[@]}" > /dev/null
    builds=("before:$src/build" "${builds[@]}")
fi

# Word lists, the same every time.
make_list() { # kind count file
    [[ -s $3 ]] && return
    awk -v kind="$1" -v n="$2" 'BEGIN {
        srand(7)
        for (i = 0; i < n; ++i) {
            if (kind == "masks")
                w = sprintf("%d.%d.%d.*", 11 + int(i / 65536), int(i / 256) % 256, i % 256)
            else
                w = sprintf("(.*){20}[x-z](?#%d)", i + 1)
            printf "%.9f\t%s\n", rand(), w
        }
    }' | sort -n | cut -f2 > "$3"
}
for n in $masks; do make_list masks "$n" "$work/masks-$n.txt"; done
for n in $hostile; do make_list hostile "$n" "$work/hostile-$n.txt"; done
printf 'no address here\n' > "$work/none.txt"
printf 'from 10.0.0.1 to\n' > "$work/one.txt"
for i in $(seq 1 11); do printf 'from 10.0.%d.%d to\n' "$i" "$i"; done > "$work/eleven.txt"

# "wall cpu peakMB" of one run, or "timeout".
run_cli() { # build words input
    local stats=$work/time.txt
    local status=0
    /usr/bin/time -o "$stats" -f '%e %U %S %M' timeout "$limit" "$1/quillon-cli" file "$3" \
        --exclude-file "$2" > /dev/null 2>&1 || status=$?
    if ((status <= 1)); then # 1: a run that listed nothing (every address excluded)
        awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$stats"
    else
        echo timeout
    fi
}

minus() { awk -v a="$1" -v b="$2" -v d="${3:-1}" 'BEGIN { printf "%.3f", (a - b) / d }'; }

printf '\n%-16s %-7s %-22s %-22s %-22s %s\n' list build "load: wall (cpu) s" "first address" \
    "each further address" "peak MB"
for list in $(for n in $masks; do echo "masks-$n"; done; for n in $hostile; do echo "hostile-$n"; done); do
    for entry in "${builds[@]}"; do
        label=${entry%%:*}
        dir=${entry#*:}
        words=$work/$list.txt
        load=$(run_cli "$dir" "$words" "$work/none.txt")
        first=timeout
        further=-
        peak=-
        if [[ $load != timeout ]]; then
            first=$(run_cli "$dir" "$words" "$work/one.txt")
        fi
        if [[ $first != timeout ]]; then
            read -r w1 c1 peak <<< "$first"
            read -r w0 c0 _ <<< "$load"
            # Ten more addresses only when they fit within the limit.
            if awk -v t="$w1" -v l="$limit" 'BEGIN { exit !(t * 12 < l) }'; then
                eleven=$(run_cli "$dir" "$words" "$work/eleven.txt")
                if [[ $eleven != timeout ]]; then
                    read -r w11 c11 p11 <<< "$eleven"
                    further="$(minus "$w11" "$w1" 10) ($(minus "$c11" "$c1" 10))"
                    peak=$p11
                fi
            fi
            first="$(minus "$w1" "$w0") ($(minus "$c1" "$c0"))"
        fi
        [[ $load != timeout ]] && load="$(awk '{ print $1 " (" $2 ")" }' <<< "$load")" || load="> $limit s"
        [[ $first == timeout ]] && first="> $limit s"
        printf '%-16s %-7s %-22s %-22s %-22s %s\n' "$list" "$label" "$load" "$first" "$further" "$peak"
    done
done

for n in $masks; do
    [[ $n -ge 100000 ]] || continue
    for entry in "${builds[@]}"; do
        printf '\nwindow, %s, masks-%s:\n' "${entry%%:*}" "$n"
        QT_QPA_PLATFORM=offscreen timeout "$limit" "${entry#*:}/quillon-word-bench" --words "$work/masks-$n.txt" \
            --keys "$((n >= 1000000 ? 1 : 3))" 2> /dev/null || echo "(stopped after $limit s)"
    done
done
for n in $hostile; do
    [[ $n -eq 1000 ]] || continue
    for entry in "${builds[@]}"; do
        printf '\nwindow, %s, hostile-%s:\n' "${entry%%:*}" "$n"
        QT_QPA_PLATFORM=offscreen timeout "$limit" "${entry#*:}/quillon-word-bench" --stop "$work/hostile-$n.txt" \
            2> /dev/null || echo "(stopped after $limit s)"
    done
done
