#!/usr/bin/env bash
# LP benchmark: VAVO (driver: read, solveLp, default options, no presolve), VAVO through the solver
# object (read, passModel, run; presolve not built), ULMO (dual), clp (dual
# simplex, no presolve) and glpsol (no presolve), one process per model and solver, on the shared
# netlib LPs and on further model folders given as arguments (each with an answers.csv of
# "file,kind,optimum" lines, as ../shared/data has).
# Time: VAVO and ULMO from before reading to the end of the solve; peers their process wall time;
# at least 0.01 s. A timeout or a wrong objective counts twice the limit (PAR-2).
# Usage: bench/vavo/run_netlib.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
# PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS="pilot pilot87" (subset).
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

answer() {  # folder, file name -> known optimum
  local a
  for a in "$1/answers.csv" "$1/../answers.csv"; do
    [ -f "$a" ] && awk -F, -v f="$(basename "$1")/$2" -v g="$2" '$1==f || $1==g {print $3; exit}' "$a"
  done | head -1
}
ok_obj() {  # value, expected -> 0 when equal to 1e-6 relative
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-6*s) }'
}
clamp() { awk -v t="$1" 'BEGIN { printf "%.4f", (t < 0.01 ? 0.01 : t) }'; }

run_one() {  # solver, model path, expected -> "seconds iterations ok|wrong|timeout"
  local solver=$1 model=$2 expected=$3 out rc t0 t1 secs iters obj st
  case $solver in
    vavo|vavo-run|ulmo)
      out=$(timeout "$limit" "$driver" "$model" "$solver" 2>/dev/null); rc=$?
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

printf '%-14s %10s %8s %10s %10s %8s %10s %10s %s\n' model vavo_s v_iter run_s ulmo_s clp_s c_iter glpsol_s status
n=0; lc=0; lg=0; lu=0; lrc=0; lrg=0; wrong=0
for folder in "${folders[@]}"; do
  for f in "$folder"/*.mps.gz "$folder"/*.mps; do
    [ -e "$f" ] || continue
    base=$(basename "$f"); name=${base%.gz}; name=${name%.mps}
    if [ -n "${PLIVEX_BENCH_MODELS:-}" ] && [[ " $PLIVEX_BENCH_MODELS " != *" $name "* ]]; then continue; fi
    expected=$(answer "$folder" "$base"); [ -z "$expected" ] && continue
    model=$f
    if [[ $f == *.gz ]]; then zcat "$f" > "$tmp/$name.mps"; model=$tmp/$name.mps; fi
    read -r vs vi vst < <(run_one vavo "$model" "$expected")
    read -r rs ri rst < <(run_one vavo-run "$model" "$expected")
    read -r us ui ust < <(run_one ulmo "$model" "$expected")
    read -r cs ci cst < <(run_one clp "$model" "$expected")
    read -r gs gi gst < <(run_one glpsol "$model" "$expected")
    [ "$vst" != ok ] && wrong=$((wrong + 1))
    [ "$rst" != ok ] && wrong=$((wrong + 1))
    printf '%-14s %10s %8s %10s %10s %8s %10s %10s %s\n' "$name" "$vs" "$vi" "$rs" "$us" "$cs" "$ci" "$gs" "$vst/$rst/$ust/$cst/$gst"
    lrc=$(echo "$lrc + l($rs / $cs)" | bc -l); lrg=$(echo "$lrg + l($rs / $gs)" | bc -l)
    lc=$(echo "$lc + l($vs / $cs)" | bc -l); lg=$(echo "$lg + l($vs / $gs)" | bc -l); lu=$(echo "$lu + l($vs / $us)" | bc -l)
    n=$((n + 1))
  done
done
[ $n -eq 0 ] && { echo "no models"; exit 1; }
echo "models $n, VAVO runs not solved to the known optimum: $wrong"
echo "geometric-mean ratio VAVO/clp:    $(echo "scale=3; e($lc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO/glpsol: $(echo "scale=3; e($lg / $n)" | bc -l)"
echo "geometric-mean ratio VAVO/ULMO:   $(echo "scale=3; e($lu / $n)" | bc -l)"
echo "geometric-mean ratio VAVO run/clp:    $(echo "scale=3; e($lrc / $n)" | bc -l)"
echo "geometric-mean ratio VAVO run/glpsol: $(echo "scale=3; e($lrg / $n)" | bc -l)"
