#!/usr/bin/env bash
# Interior-point benchmark: VAVO's interior-point method with crossover through the solver object
# (vavo_lp_driver vavo-run, solver=ipm, presolve on as by default) against `clp <file> -barrier` and
# `glpsol --mps <file> --interior`, one process per model and solver, on the shared netlib LPs and
# on further model folders given as arguments (each with an answers.csv, as ../shared/data has).
# Beside it the same VAVO run without crossover (run_crossover=false), which gives the crossover's
# share of the time, and VAVO's dual simplex through the same driver (its default solver).
# Time: VAVO from before reading to the end of the solve, the peers their process wall time; at
# least 0.01 s. A timeout or an objective off the known optimum by more than 1e-6 (relative) counts
# twice the limit (PAR-2).
# Usage: bench/vavo/run_ipm.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
# PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS="pilot pilot87" (subset),
# PLIVEX_BENCH_DATA (the shared data folder, ../shared/data).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
folders=("${PLIVEX_BENCH_DATA:-$root/../shared/data}/lp" "$@")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
driver=$build/bench/vavo/vavo_lp_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$root/bench/vavo/known_answer.sh"
ok_obj() {  # value, expected -> 0 when equal to 1e-6 relative
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-6*s) }'
}
clamp() { awk -v t="$1" 'BEGIN { printf "%.4f", (t < 0.01 ? 0.01 : t) }'; }

run_one() {  # solver, model path, expected [, VAVO options] -> "seconds iterations ok|wrong|timeout"
  local solver=$1 model=$2 expected=$3 out rc t0 t1 secs iters obj st
  shift 3
  case $solver in
    vavo-run)
      out=$(timeout "$limit" "$driver" "$model" vavo-run 0 "$@" 2>/dev/null); rc=$?
      read -r secs iters obj st <<<"$out"
      [ "${st:-}" = Optimal ] || obj= ;;
    clp)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" clp "$model" -barrier 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(printf '%s\n' "$out" | awk '/Optimal objective/ {print $3; exit}')
      iters=$(printf '%s\n' "$out" | awk '/Optimal objective/ {print $5; exit}') ;;
    glpsol)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" glpsol --mps "$model" --interior -o "$tmp/glp.sol" 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(awk '/^Objective:/ {print $4; exit}' "$tmp/glp.sol" 2>/dev/null)
      printf '%s\n' "$out" | grep -q "OPTIMAL SOLUTION FOUND" || obj=
      iters=$(printf '%s\n' "$out" | awk '/^ *[0-9]+: obj =/ {it=$1} END {gsub(/:/,"",it); print it}') ;;
  esac
  rm -f "$tmp/glp.sol"
  if [ "$rc" -eq 124 ]; then echo "$((2 * limit)) - timeout"; return; fi
  if [ -z "${obj:-}" ] || ! ok_obj "$obj" "$expected"; then echo "$((2 * limit)) ${iters:--} wrong"; return; fi
  echo "$(clamp "$secs") ${iters:--} ok"
}

printf '%-12s %8s %6s %8s %6s %8s %7s %8s %6s %8s %6s %s\n' model ipm_s ipm_it nocross_s cross dual_s d_iter \
  clp_s c_iter glpsol_s g_iter status
n=0; lc=0; lg=0; ld=0; wrong=0; its=0; tcross=0; tall=0
# the models come on descriptor 3: the solvers keep the loop's standard input
while read -r -u 3 name expected model; do
  read -r vs vi vst < <(run_one vavo-run "$model" "$expected" solver=ipm)
  read -r ns ni nst < <(run_one vavo-run "$model" "$expected" solver=ipm run_crossover=false)
  read -r ds di dst < <(run_one vavo-run "$model" "$expected")
  read -r cs ci cst < <(run_one clp "$model" "$expected")
  read -r gs gi gst < <(run_one glpsol "$model" "$expected")
  [ "$vst" != ok ] && wrong=$((wrong + 1))
  # The crossover's share: the time the run with crossover takes beyond the run without.
  share=$(awk -v a="$vs" -v b="$ns" 'BEGIN { s = a > b ? (a - b) / a : 0; printf "%.2f", s }')
  if [ "$vst" = ok ] && [ "$nst" = ok ]; then
    tall=$(echo "$tall + $vs" | bc -l); tcross=$(echo "$tcross + $vs - $ns" | bc -l)
  fi
  [ "$vi" != - ] && its=$((its + vi))
  printf '%-12s %8s %6s %8s %6s %8s %7s %8s %6s %8s %6s %s\n' "$name" "$vs" "$vi" "$ns" "$share" "$ds" "$di" \
    "$cs" "$ci" "$gs" "$gi" "$vst/$nst/$dst/$cst/$gst"
  lc=$(echo "$lc + l($vs / $cs)" | bc -l); lg=$(echo "$lg + l($vs / $gs)" | bc -l)
  ld=$(echo "$ld + l($vs / $ds)" | bc -l)
  n=$((n + 1))
  rm -f "$tmp/$name.mps"
done 3< <(bench_models "$tmp" "${folders[@]}")
[ $n -eq 0 ] && { echo "no models"; exit 1; }
echo "models $n, VAVO interior-point runs not solved to the known optimum: $wrong"
echo "interior-point iterations: $its in all, $(echo "scale=1; $its / $n" | bc -l) per model"
echo "crossover share of the interior-point time (sum over the models solved both ways): $(echo "scale=3; $tcross / $tall" | bc -l)"
echo "geometric-mean ratio VAVO ipm/clp barrier:     $(echo "scale=3; e($lc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO ipm/glpsol interior: $(echo "scale=3; e($lg / $n)" | bc -l)"
echo "geometric-mean ratio VAVO ipm/VAVO dual:       $(echo "scale=3; e($ld / $n)" | bc -l)"
[ "$wrong" -eq 0 ]
