#!/usr/bin/env bash
# Solves every shared netlib LP with ULMO (through the test binary, one process per model so
# a slow model cannot hide the others) and, when glpsol is installed, with the glpk simplex;
# prints per-instance times and the geometric-mean time ratio ULMO/glpk.
# Usage: bench/ulmo/run_netlib.sh [build dir] [per-model timeout seconds]
# Solver settings come from the environment: PLIVEX_ULMO_UPDATE=ft (Forrest-Tomlin updates),
# PLIVEX_ULMO_SCALING=cr or none (default geometric), PLIVEX_ULMO_CRASH=1 (triangular crash basis).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ulmo}
limit=${2:-120}
bin=$build/tests/cpp/lp/ulmo/test_lp_ulmo
data=$root/../shared/data/lp
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
have_glpk=0
command -v glpsol >/dev/null 2>&1 && have_glpk=1
printf '%-14s %10s %10s %8s %s\n' model ulmo_s glpk_s ratio status
logsum=0; count=0
for f in "$data"/*.mps.gz; do
  name=$(basename "$f" .mps.gz)
  t0=$(date +%s.%N)
  out=$(PLIVEX_ULMO_ALL="/$name.mps.gz" timeout "$limit" "$bin" --gtest_filter='Netlib.AllSharedModels' 2>&1)
  rc=$?
  t1=$(date +%s.%N)
  ulmo=$(printf '%s\n' "$out" | awk -v n="lp/$name.mps.gz" '$1==n {print $2}')
  status=ok
  [ $rc -eq 124 ] && status=timeout && ulmo=$limit
  [ $rc -ne 0 ] && [ $rc -ne 124 ] && status=FAIL
  [ -z "$ulmo" ] && ulmo=$(echo "$t1 - $t0" | bc)
  glpk=-
  ratio=-
  if [ $have_glpk -eq 1 ]; then
    gunzip -c "$f" > "$tmp/$name.mps"
    g0=$(date +%s.%N)
    timeout "$limit" glpsol --freemps "$tmp/$name.mps" --simplex -o /dev/null >/dev/null 2>&1
    g1=$(date +%s.%N)
    glpk=$(echo "$g1 - $g0" | bc)
    ratio=$(echo "scale=3; ($ulmo + 0.001) / ($glpk + 0.001)" | bc)
    logsum=$(echo "$logsum + l($ratio)" | bc -l)
    count=$((count + 1))
  fi
  printf '%-14s %10s %10s %8s %s\n' "$name" "$ulmo" "$glpk" "$ratio" "$status"
done
if [ $count -gt 0 ]; then
  echo "geometric-mean ratio ULMO/glpk: $(echo "scale=3; e($logsum / $count)" | bc -l)"
fi
