#!/usr/bin/env bash
# Solves every netlib LP of the data folder with the ULMO primal and dual simplex (one process per
# model and method, so a slow model cannot hide the others); prints per-instance times and the
# geometric-mean time ratio dual/primal.
# Usage: bench/ulmo/run_netlib.sh [build dir] [per-model timeout seconds] [data folder]
# The build dir is configured with -DPLIVEX_BUILD_BENCH=ON (target bench_ulmo_netlib); the data
# folder defaults to ../shared/data beside the checkout.
# Solver settings come from the environment: PLIVEX_ULMO_UPDATE=ft (Forrest-Tomlin updates) or
# mpf (middle product form),
# PLIVEX_ULMO_SCALING=cr or none (default geometric), PLIVEX_ULMO_CRASH=1 (triangular crash basis).
# PLIVEX_ULMO_MODELS="pilot pilot87" limits the run to the named models.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ulmo}
limit=${2:-120}
data=${3:-$root/../shared/data}
bin=$build/bench/ulmo/bench_ulmo_netlib
opts=()
[ -n "${PLIVEX_ULMO_UPDATE:-}" ] && opts+=(--update "$PLIVEX_ULMO_UPDATE")
[ -n "${PLIVEX_ULMO_SCALING:-}" ] && opts+=(--scaling "$PLIVEX_ULMO_SCALING")
[ "${PLIVEX_ULMO_CRASH:-}" = 1 ] && opts+=(--crash)
run_ulmo() {  # model name, method -> prints seconds and status
  local t0 t1 out rc secs st
  t0=$(date +%s.%N)
  out=$(timeout "$limit" "$bin" --method "$2" "${opts[@]}" "$data" "/$1.mps.gz" 2>&1)
  rc=$?
  t1=$(date +%s.%N)
  secs=$(printf '%s\n' "$out" | awk -v n="lp/$1.mps.gz" '$1==n {print $2}')
  st=ok
  [ $rc -eq 124 ] && st=timeout && secs=$limit
  [ $rc -ne 0 ] && [ $rc -ne 124 ] && st=FAIL
  [ -z "$secs" ] && secs=$(echo "$t1 - $t0" | bc)
  echo "$secs $st"
}
printf '%-14s %10s %10s %s\n' model primal_s dual_s status
dlogsum=0; dcount=0; psum=0; dsum=0
for f in "$data"/lp/*.mps.gz; do
  name=$(basename "$f" .mps.gz)
  if [ -n "${PLIVEX_ULMO_MODELS:-}" ] && [[ " $PLIVEX_ULMO_MODELS " != *" $name "* ]]; then continue; fi
  read -r prim pst < <(run_ulmo "$name" primal)
  read -r dual dst < <(run_ulmo "$name" dual)
  status="$pst/$dst"
  psum=$(echo "$psum + $prim" | bc); dsum=$(echo "$dsum + $dual" | bc)
  dlogsum=$(echo "$dlogsum + l(($dual + 0.001) / ($prim + 0.001))" | bc -l)
  dcount=$((dcount + 1))
  printf '%-14s %10s %10s %s\n' "$name" "$prim" "$dual" "$status"
done
echo "total seconds: primal $psum dual $dsum"
[ $dcount -gt 0 ] && echo "geometric-mean ratio dual/primal: $(echo "scale=3; e($dlogsum / $dcount)" | bc -l)"
