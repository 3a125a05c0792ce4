#!/usr/bin/env bash
# KSAT (one instance), CDST, cryptominisat5 and picosat side by side on the shared SAT instances
# and the generated families, one time limit per instance; every answer is checked (models
# against the clauses, UNSAT answers against the other solvers), then PAR-2 per solver. Beside
# them: the 3-instance KSAT portfolio and the cost of a binary DRAT proof on the UNSAT answers.
#   bench/ksat/run_bench.sh [time_limit_s] [build_dir]
# The build dir is configured with -DPLIVEX_BUILD_BENCH=ON: cmake --build <dir> --target bench_ksat bench_cdst
set -u
LIMIT=${1:-60}
BUILD=${2:-build/release}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DATA="$ROOT/../shared/data/sat"
GEN=$(mktemp -d)
trap 'rm -rf "$GEN"' EXIT
python3 "$ROOT/bench/cdst/gen_families.py" "$GEN" --more
cp "$ROOT/$BUILD/bench/ksat/bench_ksat" "$GEN/ksat_bin"  # immune to rebuilds during the run
cp "$ROOT/$BUILD/bench/cdst/bench_cdst" "$GEN/cdst_bin"
CHECK="$ROOT/bench/ksat/check_model.py"
SOLVERS=${SOLVERS:-"ksat cdst cms picosat ksat3"}

files=$(ls "$DATA"/random3/uuf250*.cnf "$DATA"/hard/*.gz "$DATA"/structured/* "$GEN"/*.cnf)
declare -A par2 solved
count=0
disagree=0
proof_plain=0
proof_drat=0
printf "%-48s %-8s %8s %-8s\n" instance solver seconds answer
now() { date +%s.%N; }
hook() {  # binary args... -> answer
  timeout $((LIMIT + 15)) "$@" 2>/dev/null |
    awk '/^result 10 /{a="SAT"} /^result 20 /{a="UNSAT"} /^result -1 /{a="BADMODEL"} END{print a ? a : "UNKNOWN"}'
}
for f in $files; do
  name=$(basename "$f")
  plain=$f
  case "$f" in *.gz) plain="$GEN/$name.cnf"; zcat "$f" > "$plain" ;; esac
  declare -A ans=()
  for s in $SOLVERS; do
    start=$(now)
    case $s in
      ksat) a=$(hook "$GEN/ksat_bin" solve "$f" "$LIMIT") ;;
      ksat3) a=$(hook "$GEN/ksat_bin" portfolio "$f" "$LIMIT" 3) ;;
      cdst) a=$(hook "$GEN/cdst_bin" solve "$f" "$LIMIT") ;;
      cms) a=$(timeout "$LIMIT" cryptominisat5 --verb 0 "$plain" 2>/dev/null | python3 "$CHECK" "$plain") ;;
      picosat) a=$(timeout "$LIMIT" picosat "$plain" 2>/dev/null | python3 "$CHECK" "$plain") ;;
    esac
    secs=$(echo "$(now) - $start" | bc)
    if [ "$a" != SAT ] && [ "$a" != UNSAT ]; then secs=$(echo "2 * $LIMIT" | bc); fi
    [ "$(echo "$secs > $LIMIT" | bc)" = 1 ] && secs=$(echo "2 * $LIMIT" | bc) && [ "$a" = SAT -o "$a" = UNSAT ] && a="$a(late)"
    ans[$s]=$a
    printf "%-48s %-8s %8.2f %-8s\n" "$name" "$s" "$secs" "$a"
    par2[$s]=$(echo "${par2[$s]:-0} + $secs" | bc)
    case $a in SAT|UNSAT) solved[$s]=$(( ${solved[$s]:-0} + 1 )) ;; esac
  done
  # every pair of decided answers must agree, and no model may be wrong
  seen=""
  for s in $SOLVERS; do
    a=${ans[$s]}
    case $a in
      BADMODEL) echo "!! $name: $s gave a wrong model"; disagree=$((disagree + 1)) ;;
      SAT|UNSAT) if [ -n "$seen" ] && [ "$seen" != "$a" ]; then echo "!! $name: answers disagree"; disagree=$((disagree + 1)); fi
                 seen=$a ;;
    esac
  done
  # the price of a binary DRAT proof on UNSAT answers (KSAT alone, the same search)
  if [ "${ans[ksat]:-}" = UNSAT ] && [ "${PROOFS:-1}" = 1 ]; then
    start=$(now)
    hook "$GEN/ksat_bin" solve "$f" "$LIMIT" >/dev/null
    t0=$(echo "$(now) - $start" | bc)
    start=$(now)
    hook "$GEN/ksat_bin" solve "$f" "$LIMIT" "" "$GEN/proof.drat" >/dev/null
    t1=$(echo "$(now) - $start" | bc)
    rm -f "$GEN/proof.drat"
    printf "%-48s %-8s %8.2f (without %.2f)\n" "$name" "drat" "$t1" "$t0"
    proof_plain=$(echo "$proof_plain + $t0" | bc)
    proof_drat=$(echo "$proof_drat + $t1" | bc)
  fi
  count=$((count + 1))
done
echo
for s in $SOLVERS; do
  printf "PAR-2 %-8s total %10.2f  mean %8.2f  solved %3d of %d (limit %s s)\n" "$s" "${par2[$s]:-0}" \
    "$(echo "${par2[$s]:-0} / $count" | bc -l)" "${solved[$s]:-0}" "$count" "$LIMIT"
done
[ "$(echo "$proof_plain > 0" | bc)" = 1 ] &&
  printf "binary DRAT on the UNSAT answers: %.2f s against %.2f s without (%+.1f%%)\n" "$proof_drat" "$proof_plain" \
    "$(echo "100 * ($proof_drat - $proof_plain) / $proof_plain" | bc -l)"
echo "disagreements or wrong models: $disagree"
# LARGE=1: the large easy formula (10^6 variables, ratio 3.0), KSAT and the peers each alone
# on one core, time around manager.run and peak memory (build the module and install it into
# <build_dir>/pkg first)
if [ "${LARGE:-0}" != 0 ]; then
  python3 "$ROOT/bench/cdst/large_easy.py" --families ksat --pkg "$ROOT/$BUILD/pkg"
fi
