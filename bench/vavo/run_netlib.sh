#!/usr/bin/env bash
# LP benchmark: VAVO (driver: read, solveLp, default options, no presolve), VAVO through the solver
# object (read, passModel, run) with presolve on (default) and off, ULMO (dual), clp (dual
# simplex, no presolve) and glpsol (no presolve), one process per model and solver, on the shared
# netlib LPs and on further model folders given as arguments (each with an answers.csv of
# "file,kind,optimum" lines, as ../shared/data has).
# Time: VAVO and ULMO from before reading to the end of the solve; peers their process wall time;
# at least 0.01 s. A timeout or a wrong objective counts twice the limit (PAR-2).
# The parallel dual simplex runs beside them: SIP (strategy 2) and PAMI (strategy 3) with 1, 2 and 4
# threads, compared with the serial dual over the whole set and over the five models with the most
# nonzeros; then the executor's cost per for_each item, spawn and steal.
# Usage: bench/vavo/run_netlib.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
# PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS="pilot pilot87" (subset),
# PLIVEX_BENCH_PARALLEL=0 (no parallel variants), PLIVEX_BENCH_BASELINE (a driver built from another
# revision: its times go beside VAVO's as a before/after column).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
folders=("$root/../shared/data/lp" "$@")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver vavo_executor_bench >/dev/null || exit 1
parallel=${PLIVEX_BENCH_PARALLEL:-1}
variants=("2 1" "2 2" "2 4" "3 1" "3 2" "3 4")  # strategy threads
driver=$build/bench/vavo/vavo_lp_driver
baseline=${PLIVEX_BENCH_BASELINE:-}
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
    vavo|vavo-run|ulmo)
      out=$(timeout "$limit" "$driver" "$model" "$solver" 0 "$@" 2>/dev/null); rc=$?
      read -r secs iters obj st <<<"$out" ;;
    vavo-base)
      out=$(timeout "$limit" "$baseline" "$model" vavo 0 "$@" 2>/dev/null); rc=$?
      read -r secs iters obj st <<<"$out" ;;
    clp)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" clp "$model" -presolve off -dualsimplex 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(printf '%s\n' "$out" | awk '/Optimal objective/ {print $3; exit}')
      iters=$(printf '%s\n' "$out" | awk '/Optimal objective/ {print $5; exit}') ;;
    glpsol)
      t0=$(date +%s.%N)
      out=$(timeout "$limit" glpsol --mps "$model" --nopresol -o "$tmp/glp.sol" 2>&1); rc=$?
      t1=$(date +%s.%N); secs=$(echo "$t1 - $t0" | bc)
      obj=$(awk '/^Objective:/ {print $4; exit}' "$tmp/glp.sol" 2>/dev/null)
      iters=$(printf '%s\n' "$out" | awk '/OPTIMAL/ {it=$1} END {gsub(/[:*]/,"",it); print it}') ;;
  esac
  if [ "$rc" -eq 124 ]; then echo "$((2 * limit)) - timeout"; return; fi
  if [ -z "${obj:-}" ] || ! ok_obj "$obj" "$expected"; then echo "$((2 * limit)) ${iters:--} wrong"; return; fi
  echo "$(clamp "$secs") ${iters:--} ok"
}

printf '%-14s %10s %8s %10s %10s %10s %8s %10s %10s %s\n' model vavo_s v_iter run_s run_off_s ulmo_s clp_s c_iter glpsol_s status
n=0; lc=0; lg=0; lu=0; lrc=0; lrg=0; lro=0; lb=0; wrong=0; pwrong=0; base_iter_diff=0
# the models come on descriptor 3: the solvers keep the loop's standard input
while read -r -u 3 name expected model; do
  read -r vs vi vst < <(run_one vavo "$model" "$expected")
  if [ -n "$baseline" ]; then
    read -r bs bi bst < <(run_one vavo-base "$model" "$expected")
    [ "$bi" != "$vi" ] && base_iter_diff=$((base_iter_diff + 1))
    lb=$(echo "$lb + l($vs / $bs)" | bc -l)
    echo "$name baseline $bs s $bi iterations $bst" >> "$tmp/baseline.txt"
  fi
  read -r rs ri rst < <(run_one vavo-run "$model" "$expected")
  read -r os oi ost < <(run_one vavo-run "$model" "$expected" presolve=false)
  read -r us ui ust < <(run_one ulmo "$model" "$expected")
  read -r cs ci cst < <(run_one clp "$model" "$expected")
  read -r gs gi gst < <(run_one glpsol "$model" "$expected")
  [ "$vst" != ok ] && wrong=$((wrong + 1))
  [ "$rst" != ok ] && wrong=$((wrong + 1))
  [ "$ost" != ok ] && wrong=$((wrong + 1))
  printf '%-14s %10s %8s %10s %10s %10s %8s %10s %10s %s\n' "$name" "$vs" "$vi" "$rs" "$os" "$us" "$cs" "$ci" "$gs" \
    "$vst/$rst/$ost/$ust/$cst/$gst"
  lro=$(echo "$lro + l($rs / $os)" | bc -l)
  lrc=$(echo "$lrc + l($rs / $cs)" | bc -l); lrg=$(echo "$lrg + l($rs / $gs)" | bc -l)
  lc=$(echo "$lc + l($vs / $cs)" | bc -l); lg=$(echo "$lg + l($vs / $gs)" | bc -l); lu=$(echo "$lu + l($vs / $us)" | bc -l)
  n=$((n + 1))
  if [ "$parallel" = 1 ]; then
    nz=$(awk '/^COLUMNS/ {c=1; next} /^(RHS|RANGES|BOUNDS|ENDATA)/ {c=0} c && !/MARKER/ {n += NF >= 5 ? 2 : 1} END {print n+0}' "$model")
    line="$name $nz $vs"
    for v in "${variants[@]}"; do
      read -r st th <<<"$v"
      read -r ps pi pst < <(run_one vavo "$model" "$expected" simplex_strategy="$st" threads="$th")
      [ "$pst" != ok ] && pwrong=$((pwrong + 1))
      line="$line $ps"
    done
    echo "$line" >> "$tmp/parallel.txt"
  fi
done 3< <(bench_models "$tmp" "${folders[@]}")
[ $n -eq 0 ] && { echo "no models"; exit 1; }
echo "models $n, VAVO runs not solved to the known optimum: $wrong"
echo "geometric-mean ratio VAVO/clp:    $(echo "scale=3; e($lc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO/glpsol: $(echo "scale=3; e($lg / $n)" | bc -l)"
echo "geometric-mean ratio VAVO/ULMO:   $(echo "scale=3; e($lu / $n)" | bc -l)"
echo "geometric-mean ratio VAVO run/clp:    $(echo "scale=3; e($lrc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO run/glpsol: $(echo "scale=3; e($lrg / $n)" | bc -l)"
echo "geometric-mean ratio VAVO run presolve on/off: $(echo "scale=3; e($lro / $n)" | bc -l)"
if [ -n "$baseline" ]; then
  cat "$tmp/baseline.txt"
  echo "geometric-mean ratio VAVO/baseline: $(echo "scale=3; e($lb / $n)" | bc -l); models whose iteration count differs: $base_iter_diff"
fi
[ "$parallel" = 1 ] || exit 0
echo
echo "parallel dual simplex (seconds; serial = the VAVO column above)"
printf '%-14s %9s %9s %9s %9s %9s %9s %9s %9s\n' model nonzeros serial sip1 sip2 sip4 pami1 pami2 pami4
awk '{printf "%-14s %9s %9s %9s %9s %9s %9s %9s %9s\n", $1, $2, $3, $4, $5, $6, $7, $8, $9}' "$tmp/parallel.txt"
echo "parallel runs not solved to the known optimum: $pwrong"
geo() {  # rows file -> geometric means of each variant over serial
  awk '{for (k = 4; k <= 9; k++) s[k] += log($k / $3); n++}
       END {if (n) printf "sip1 %.3f  sip2 %.3f  sip4 %.3f  pami1 %.3f  pami2 %.3f  pami4 %.3f  (time / serial, %d models)\n",
            exp(s[4]/n), exp(s[5]/n), exp(s[6]/n), exp(s[7]/n), exp(s[8]/n), exp(s[9]/n), n}' "$1"
}
echo "whole set:            $(geo "$tmp/parallel.txt")"
sort -k2,2nr "$tmp/parallel.txt" | head -5 > "$tmp/largest.txt"
echo "five largest ($(cut -d' ' -f1 "$tmp/largest.txt" | tr '\n' ' ')): $(geo "$tmp/largest.txt")"
echo
echo "task executor (ns)"
"$build/bench/vavo/vavo_executor_bench" 1 2 4
