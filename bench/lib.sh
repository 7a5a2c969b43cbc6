# shellcheck shell=bash disable=SC2154 # $out, $gen and med are the sourcing script's
# The pieces the bench/*.sh scripts share. A script changes to the repository's
# top, sets what it uses of $out (where runs write) and $gen (the corpus
# generator), and sources this file:
#
#   . bench/lib.sh
#
#   need_built SCRIPT PROGRAM...  stops the script (status 2) unless every PROGRAM is
#                                 built: "SCRIPT: build quillon-cli and ... first"
#   make_corpus KIND MB FILE      writes FILE with $gen (KIND: log, prose or dense) unless
#                                 it is there already
#   make_corpora KIND...          bench/corpora/KIND.txt in the usual sizes: log and prose
#                                 200 MB, dense 50 MB (a million distinct addresses)
#   run NAME CMD...               runs CMD once, its output to $out/NAME.txt, and appends
#                                 "wall_us peak_kb cpu_us" to $out/NAME.times (cpu: user
#                                 and system); status 1 (quillon-cli found nothing) is a
#                                 run like any other, a higher one stops the script
#   median                        the median of the numbers on standard input (%.3f)
#   median_s COLUMN TIMES         the median of a column of a .times file, in seconds
#   peak_mb TIMES                 the highest peak memory in a .times file, in MB
#   quotient A B [DECIMALS]       A / B, with 2 decimals unless told
#   print_runs PREFIX NAME...     a table: per NAME the median seconds, peak MB and lines
#                                 of the runs in $out/PREFIXNAME.*, each median kept in
#                                 med[NAME] (the script declares: declare -A med=())
#   ratio NAME1 NAME2             med[NAME1] / med[NAME2], with 2 decimals
# Runs are timed with GNU time (/usr/bin/time).

need_built() {
  local script=$1 program list=
  shift
  for program in "$@"; do list+="${list:+ and }${program##*/}"; done
  for program in "$@"; do
    [ -x "$program" ] || { echo "$script: build $list first" >&2; exit 2; }
  done
}

make_corpus() {
  [ -s "$3" ] || "$gen" "$1" "$2" "$3"
}

make_corpora() {
  local kind
  local -A sizes=([log]=200 [prose]=200 [dense]=50)
  mkdir -p bench/corpora
  for kind in "$@"; do make_corpus "$kind" "${sizes[$kind]}" "bench/corpora/$kind.txt"; done
}

run() {
  local name=$1
  shift
  local start end status=0
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$out/$name.time" "$@" >"$out/$name.txt" || status=$?
  end=$(date +%s%N)
  ((status <= 1)) || { echo "run $name: $1 ended with status $status" >&2; exit "$status"; }
  echo "$(((end - start) / 1000)) $(tail -n 1 "$out/$name.time" | awk '{printf "%d %d", $1, ($2 + $3) * 1e6}')" \
    >>"$out/$name.times"
}

median() { sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m}'; }

median_s() { awk -v c="$1" '{print $c / 1e6}' "$2" | median; }

peak_mb() { awk '{print $2 / 1024}' "$1" | sort -n | tail -1; }

quotient() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN {printf "%." d "f", a / b}'; }

print_runs() {
  local prefix=$1 name
  shift
  printf '%-8s %10s %10s %10s\n' run median_s peak_MB lines
  for name in "$@"; do
    # shellcheck disable=SC2004 # med is associative: the key is the name, not a number
    med[$name]=$(median_s 1 "$out/$prefix$name.times")
    printf '%-8s %10s %10.1f %10d\n' "$name" "${med[$name]}" "$(peak_mb "$out/$prefix$name.times")" \
      "$(wc -l <"$out/$prefix$name.txt")"
  done
}

ratio() { quotient "${med[$1]}" "${med[$2]}"; }
