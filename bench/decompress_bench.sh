#!/usr/bin/env bash
# quillon-cli file -z against the decompressor piped into quillon-cli, for
# each format, on the generated access log, in one run, alternating:
#
#   alone    zcat|zstdcat|xzcat|bzcat log.X > /dev/null   (the decompressor alone)
#   scan     quillon-cli file - < log.txt                  (the plain text as one stream)
#   pipe     zcat|zstdcat|xzcat|bzcat log.X | quillon-cli file -
#   z        quillon-cli file -z log.X
#   before   $BEFORE file -z log.X      (only when BEFORE names another quillon-cli)
#
#   bench/decompress_bench.sh [ROUNDS] [SIZE_MB]      (default 3 rounds, 193 MB)
#
# -z decompresses on a thread of its own while the text is scanned, so it
# should take about the longer of "alone" and "scan", and no longer than
# "pipe". Prints medians and peak memory, and checks that the outputs agree.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
rounds=${1:-3}
size=${2:-193}

cli=build/quillon-cli
gen=build/bench/quillon-gen-corpus
out=bench/out/decompress
mkdir -p "$out"
need_built decompress_bench "$cli" "$gen"
for tool in gzip zstd xz bzip2; do
  command -v "$tool" >/dev/null || { echo "decompress_bench: $tool is missing" >&2; exit 2; }
done

log="$out/log$size.txt"
make_corpus log "$size" "$log"
declare -A cat=([gz]=zcat [zst]=zstdcat [xz]=xzcat [bz2]=bzcat)
pack() {
  case $1 in
  gz) gzip -c "$log" ;;
  zst) zstd -q -c "$log" ;;
  xz) xz -T1 -3 -c "$log" ;;
  bz2) bzip2 -c "$log" ;;
  esac
}
formats=(gz zst xz bz2)
for f in "${formats[@]}"; do
  [ -s "$log.$f" ] && [ "$log.$f" -nt "$log" ] || pack "$f" >"$log.$f"
done

before=${BEFORE:-}
names=(scan)
for f in "${formats[@]}"; do
  names+=("alone-$f" "pipe-$f" "z-$f")
  [ -n "$before" ] && names+=("before-$f")
done
for name in "${names[@]}"; do rm -f "$out/$name.times"; done
cat "$log" "$log".* >/dev/null # into the page cache
for ((i = 0; i < rounds; i++)); do
  run scan sh -c "'$cli' file - <'$log'"
  for f in "${formats[@]}"; do
    run "alone-$f" sh -c "${cat[$f]} '$log.$f' >/dev/null"
    run "pipe-$f" sh -c "${cat[$f]} '$log.$f' | '$cli' file -"
    run "z-$f" "$cli" file -z "$log.$f"
    [ -n "$before" ] && run "before-$f" "$before" file -z "$log.$f"
  done
done

declare -A med=()
for name in "${names[@]}"; do
  med[$name]=$(median_s 1 "$out/$name.times")
done
printf 'scan (plain text as one stream): %s s\n' "${med[scan]}"
printf '%-4s %8s %8s %8s %8s %10s %12s %8s\n' fmt alone_s pipe_s z_s before_s z/pipe 'z/max(a,s)' z_MB
same=yes
for f in "${formats[@]}"; do
  slower=$(awk -v a="${med[alone-$f]}" -v b="${med[scan]}" 'BEGIN {print (a > b) ? a : b}')
  printf '%-4s %8s %8s %8s %8s %10s %12s %8.1f\n' "$f" "${med[alone-$f]}" "${med[pipe-$f]}" "${med[z-$f]}" \
    "${med[before-$f]:--}" "$(ratio "z-$f" "pipe-$f")" "$(quotient "${med[z-$f]}" "$slower")" "$(peak_mb "$out/z-$f.times")"
  cmp -s "$out/scan.txt" "$out/z-$f.txt" || same=NO
  cmp -s "$out/scan.txt" "$out/pipe-$f.txt" || same=NO
done
echo "outputs agree (-z and pipes with the plain scan): $same"
[ "$same" = yes ]
