#!/usr/bin/env bash
# Runs GLCS, cryptominisat5 and picosat side by side on every shared SAT instance and the
# generated families (bench/cdst/gen_families.py), one per-instance limit, and prints times,
# answers and PAR-2 scores. Every GLCS model is checked against the clauses by the hook.
#   bench/glcs/run_bench.sh [time_limit_s] [build_dir] [data folder]   (default ../shared/data)
# Also: GLCS_UNIT=1 adds the MaxSAT-unit and reader-speed measurements; GLCS_DIFF=N runs the
# differential check on N small formulas over the settings table. The build dir is configured
# with -DPLIVEX_BUILD_BENCH=ON (target bench_glcs).
set -u
LIMIT=${1:-60}
BUILD=${2:-build/release}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN="$ROOT/$BUILD/bench/glcs/bench_glcs"
DATA="${3:-$ROOT/../shared/data}/sat"
GEN=$(mktemp -d)
trap 'rm -rf "$GEN"' EXIT
python3 "$ROOT/bench/cdst/gen_families.py" "$GEN"
cp "$BIN" "$GEN/glcs_bench_bin" && BIN="$GEN/glcs_bench_bin"  # immune to rebuilds during the run
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# every shared instance (unpacked: the peers get plain DIMACS) and the generated families
mkdir -p "$GEN/shared"
for f in "$DATA"/*/*; do
  b=$(basename "$f" .gz)
  case "$f" in *.gz) gzip -dc "$f" > "$GEN/shared/$b" ;; *) cp "$f" "$GEN/shared/$b" ;; esac
done
files=$(ls "$GEN"/shared/* "$GEN"/*.cnf)

declare -A par2 wrong
count=0
printf "%-52s %-15s %8s %-8s\n" instance solver seconds answer
run_peer() {  # command file -> "answer|seconds"
  local start end out
  start=$(date +%s.%N)
  out=$(timeout "$LIMIT" $1 "$2" 2>/dev/null | grep -E "^s " | head -1)
  end=$(date +%s.%N)
  case "$out" in
    "s SATISFIABLE"*) echo "SAT|$(echo "$end - $start" | bc)" ;;
    "s UNSATISFIABLE"*) echo "UNSAT|$(echo "$end - $start" | bc)" ;;
    *) echo "TIMEOUT|$((2 * LIMIT))" ;;
  esac
}
run_glcs() {  # file -> "answer|seconds" (wall time of the whole process, reading included)
  local start end out
  start=$(date +%s.%N)
  out=$(timeout $((LIMIT + 10)) "$BIN" solve "$1" "$LIMIT" 2>/dev/null)
  end=$(date +%s.%N)
  if echo "$out" | grep -q "^result -1"; then echo "WRONG|$((2 * LIMIT))"; return; fi
  case "$(echo "$out" | grep -E "^result " | head -1)" in
    "result 10 "*) echo "SAT|$(echo "$end - $start" | bc)" ;;
    "result 20 "*) echo "UNSAT|$(echo "$end - $start" | bc)" ;;
    *) echo "TIMEOUT|$((2 * LIMIT))" ;;
  esac
}
for f in $files; do
  count=$((count + 1))
  answers=""
  for s in glcs cryptominisat5 picosat; do
    case $s in
      glcs) out=$(run_glcs "$f") ;;
      cryptominisat5) out=$(run_peer "cryptominisat5 --verb=0" "$f") ;;
      picosat) out=$(run_peer picosat "$f") ;;
    esac
    ans=${out%%|*}; secs=${out##*|}
    [ "$ans" = TIMEOUT ] && secs=$((2 * LIMIT))
    printf "%-52s %-15s %8.2f %-8s\n" "$(basename "$f")" "$s" "$secs" "$ans"
    par2[$s]=$(echo "${par2[$s]:-0} + $secs" | bc)
    answers="$answers $ans"
  done
  # answers that contradict each other (timeouts aside)
  if echo "$answers" | grep -q " SAT" && echo "$answers" | grep -q "UNSAT"; then echo "  DISAGREEMENT:$answers"; fi
  echo "$answers" | grep -q WRONG && echo "  WRONG MODEL"
done
echo
for s in glcs cryptominisat5 picosat; do
  printf "PAR-2 %-15s total %10.2f  (%d instances, limit %s s)\n" "$s" "${par2[$s]}" "$count" "$LIMIT"
done
printf "ratio glcs/picosat %.3f  glcs/cryptominisat5 %.3f\n" "$(echo "${par2[glcs]} / ${par2[picosat]}" | bc -l)" \
  "$(echo "${par2[glcs]} / ${par2[cryptominisat5]}" | bc -l)"
if [ "${GLCS_UNIT:-0}" != 0 ]; then
  "$BIN" units
  "$BIN" reader
fi
if [ "${GLCS_DIFF:-0}" != 0 ]; then
  "$BIN" differential "$GLCS_DIFF" | grep -E "^(differential|DISAGREEMENT|peers)"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# LARGE=1: the large easy formula (10^6 variables, ratio 3.0), GLCS and the peers each alone
# on one core, time around manager.run and peak memory (build the module and install it into
# <build_dir>/pkg first)
if [ "${LARGE:-0}" != 0 ]; then
  python3 "$ROOT/bench/cdst/large_easy.py" --families glcs --pkg "$ROOT/$BUILD/pkg"
fi
