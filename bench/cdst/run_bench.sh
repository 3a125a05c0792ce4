#!/usr/bin/env bash
# Runs CDST on the SAT instances of the data folder and the generated families with a
# per-instance time limit and prints a table and the PAR-2 score.
#   bench/cdst/run_bench.sh [time_limit_s] [build_dir] [data folder]
# The build dir is configured with -DPLIVEX_BUILD_BENCH=ON (target bench_cdst); the data folder
# defaults to ../shared/data beside the checkout.
# Reference solvers can be compared in the same run: REFERENCE_SOLVERS="name=command;..."
# CDST_BENCH_BIN=path runs that bench binary instead of the one in the build folder (e.g. a
# saved copy of an older build for before/after runs); CDST_BENCH_OPTS=name=value,... sets options.
# (each command takes a DIMACS path and reports "s SATISFIABLE"/"s UNSATISFIABLE").
set -u
LIMIT=${1:-60}
BUILD=${2:-build/cdst}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=${CDST_BENCH_BIN:-"$ROOT/$BUILD/bench/cdst/bench_cdst"}
DATA="${3:-$ROOT/../shared/data}/sat"
GEN=$(mktemp -d)
trap 'rm -rf "$GEN"' EXIT
python3 "$ROOT/bench/cdst/gen_families.py" "$GEN"
cp "$BIN" "$GEN/cdst_bench_bin" && BIN="$GEN/cdst_bench_bin"  # immune to rebuilds during the run

files=$(ls "$DATA"/random3/uuf250*.cnf "$DATA"/hard/*.gz "$DATA"/structured/* "$GEN"/*.cnf)
declare -A par2
count=0
printf "%-60s %-8s %8s %-7s %10s %10s\n" instance solver seconds answer conflicts confl/s
run_one() {  # name command file -> prints status and seconds
  local start end status
  start=$(date +%s.%N)
  status=$(timeout "${HARD_LIMIT:-$LIMIT}" "${@:2}" 2>/dev/null | grep -E "^(result|s) " | head -1)
  end=$(date +%s.%N)
  echo "$status|$(echo "$end - $start" | bc)"
}
for f in $files; do
  # CDST stops itself at the limit (and still reports its conflicts); the grace covers parsing
  out=$(HARD_LIMIT=$((LIMIT + 10)) run_one cdst "$BIN" solve "$f" "$LIMIT" "${CDST_BENCH_OPTS:-}")
  status=${out%%|*}; secs=${out##*|}
  # the hook's line: "result R time T conflicts C ..."; a timeout leaves no line
  confl=$(echo "$status" | awk '{print $6}'); ctime=$(echo "$status" | awk '{print $4}')
  rate=-
  [ -n "$confl" ] && [ -n "$ctime" ] && rate=$(echo "$confl $ctime" | awk '{ if ($2 > 0) printf "%.0f", $1 / $2; else print "-" }')
  case "$status" in
    "result 10 "*) ans=SAT ;;
    "result 20 "*) ans=UNSAT ;;
    "result 0 "* | "result 102 "*) ans=TIMEOUT; secs=$(echo "2 * $LIMIT" | bc) ;;
    *) if [ "$(echo "$secs < $LIMIT" | bc)" = 1 ]; then ans=ERROR; else ans=TIMEOUT; fi
       secs=$(echo "2 * $LIMIT" | bc) ;;
  esac
  printf "%-60s %-8s %8.2f %-7s %10s %10s\n" "$(basename "$f")" cdst "$secs" "$ans" "${confl:--}" "$rate"
  par2[cdst]=$(echo "${par2[cdst]:-0} + $secs" | bc)
  count=$((count + 1))
  IFS=';' read -ra refs <<< "${REFERENCE_SOLVERS:-}"
  for r in "${refs[@]}"; do
    [ -z "$r" ] && continue
    name=${r%%=*}; cmd=${r#*=}
    out=$(run_one "$name" $cmd "$f")
    status=${out%%|*}; secs=${out##*|}
    case "$status" in
      "s SATISFIABLE"*) ans=SAT ;;
      "s UNSATISFIABLE"*) ans=UNSAT ;;
      *) ans=TIMEOUT; secs=$(echo "2 * $LIMIT" | bc) ;;
    esac
    printf "%-60s %-8s %8.2f %s\n" "$(basename "$f")" "$name" "$secs" "$ans"
    par2[$name]=$(echo "${par2[$name]:-0} + $secs" | bc)
  done
done
echo
for s in "${!par2[@]}"; do
  printf "PAR-2 %-10s total %10.2f  mean %8.2f  (%d instances, limit %s s)\n" "$s" "${par2[$s]}" \
    "$(echo "${par2[$s]} / $count" | bc -l)" "$count" "$LIMIT"
done
