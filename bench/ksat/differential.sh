#!/usr/bin/env bash
# Differential run: COUNT small random and structured formulas (gen_small.py), answered by
# cryptominisat5 and picosat (black boxes, their models checked), then by KSAT under every
# configuration of the search tests (modes, stable modes, chrono off, shrink levels, tiny
# intervals forcing collection, walker and compaction, each inprocessing technique, inprocessing
# off), each KSAT model checked against the clauses and each UNSAT answer against its DRAT proof.
#   bench/ksat/differential.sh [count] [seed] [build_dir]
# The build dir is configured with -DPLIVEX_BUILD_BENCH=ON (target bench_ksat).
set -u
COUNT=${1:-2000}
SEED=${2:-1}
BUILD=${3:-build/release}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CHECK="$ROOT/bench/ksat/check_model.py"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 "$ROOT/bench/ksat/gen_small.py" "$WORK/cnf" "$COUNT" "$SEED"
cp "$ROOT/$BUILD/bench/ksat/bench_ksat" "$WORK/ksat_bin"
peer_disagree=0
sat=0
unsat=0
for f in "$WORK"/cnf/*.cnf; do
  a=$(timeout 60 cryptominisat5 --verb 0 "$f" 2>/dev/null | python3 "$CHECK" "$f")
  b=$(timeout 60 picosat "$f" 2>/dev/null | python3 "$CHECK" "$f")
  if [ "$a" != "$b" ] || { [ "$a" != SAT ] && [ "$a" != UNSAT ]; }; then
    echo "peers differ or fail on $(basename "$f"): cryptominisat5 $a, picosat $b"
    peer_disagree=$((peer_disagree + 1))
    continue
  fi
  if [ "$a" = SAT ]; then echo "$f 10"; sat=$((sat + 1)); else echo "$f 20"; unsat=$((unsat + 1)); fi
done > "$WORK/list"
grep -v '^/' "$WORK/list" || true
grep '^/' "$WORK/list" > "$WORK/agreed"
echo "peers agree on $(wc -l < "$WORK/agreed") of $COUNT formulas"
"$WORK/ksat_bin" differential "$WORK/agreed" 2>&1 | grep -E '^(FAULT|differential)'
