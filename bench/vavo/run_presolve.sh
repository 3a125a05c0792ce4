#!/usr/bin/env bash
# Presolve benchmark: VAVO without and with presolve (vavo_lp_driver "vavo" and "vavo-presolve":
# presolve, dual simplex on the reduced LP, postsolve), clp (-dualsimplex, its default presolve) and
# glpsol (its default presolve), one process per model and solver, on the shared netlib LPs and on
# further model folders given as arguments (each with an answers.csv of "file,kind,optimum" lines).
# Time: VAVO from before reading to the end of the postsolve; peers their process wall time; at
# least 0.01 s. A timeout or a wrong objective counts twice the limit (PAR-2).
# Environment: PLIVEX_BENCH_LIMIT (seconds, 60), PLIVEX_BENCH_BUILD (build/bench-vavo),
# PLIVEX_BENCH_MODELS="pilot pilot87" (subset).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
folders=("$root/../shared/data/lp" "$@")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
driver=$build/bench/vavo/vavo_lp_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$root/bench/vavo/known_answer.sh"
ok_obj() {
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-6*s) }'
}
clamp() { awk -v t="$1" 'BEGIN { printf "%.4f", (t < 0.01 ? 0.01 : t) }'; }

run_one() {  # solver, model path, expected -> "seconds ok|wrong|timeout"
  local solver=$1 model=$2 expected=$3 out rc t0 t1 secs iters obj st
  case $solver in
    vavo|vavo-presolve)
      out=$(timeout "$limit" "$driver" "$model" "$solver" 2>/dev/null); rc=$?
      read -r secs iters obj st <<<"$out" ;;
    clp)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" clp "$model" -dualsimplex 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(printf '%s\n' "$out" | awk '/Optimal objective/ {print $3; exit}') ;;
    glpsol)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" glpsol --mps "$model" -o "$tmp/glp.sol" 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(awk '/^Objective:/ {print $4; exit}' "$tmp/glp.sol" 2>/dev/null) ;;
  esac
  if [ "$rc" -eq 124 ]; then echo "$((2 * limit)) timeout"; return; fi
  if [ -z "${obj:-}" ] || ! ok_obj "$obj" "$expected"; then echo "$((2 * limit)) wrong"; return; fi
  echo "$(clamp "$secs") ok"
}

printf '%-14s %10s %10s %10s %10s %s\n' model vavo_off_s vavo_on_s clp_s glpsol_s status
n=0; lo=0; lc=0; lg=0; wrong=0
# the models come on descriptor 3: the solvers keep the loop's standard input
while read -r -u 3 name expected model; do
  read -r vs vst < <(run_one vavo "$model" "$expected")
  read -r ps pst < <(run_one vavo-presolve "$model" "$expected")
  read -r cs cst < <(run_one clp "$model" "$expected")
  read -r gs gst < <(run_one glpsol "$model" "$expected")
  [ "$pst" != ok ] && wrong=$((wrong + 1))
  printf '%-14s %10s %10s %10s %10s %s\n' "$name" "$vs" "$ps" "$cs" "$gs" "$vst/$pst/$cst/$gst"
  lo=$(echo "$lo + l($ps / $vs)" | bc -l); lc=$(echo "$lc + l($ps / $cs)" | bc -l); lg=$(echo "$lg + l($ps / $gs)" | bc -l)
  n=$((n + 1))
done 3< <(bench_models "$tmp" "${folders[@]}")
[ $n -eq 0 ] && { echo "no models"; exit 1; }
echo "models $n, VAVO with presolve not solved to the known optimum: $wrong"
echo "geometric-mean ratio presolve on/off: $(echo "scale=3; e($lo / $n)" | bc -l)"
echo "geometric-mean ratio VAVO(presolve)/clp:    $(echo "scale=3; e($lc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO(presolve)/glpsol: $(echo "scale=3; e($lg / $n)" | bc -l)"
