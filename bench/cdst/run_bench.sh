#!/usr/bin/env bash
# Runs CDST, cryptominisat5 and picosat side by side on the bench set (the slow SAT instances of
# the data folder and the generated families), checks every answer and prints per-instance
# times, PAR-2 and the ratio lines.
#   bench/cdst/run_bench.sh [time_limit_s] [build_dir] [data folder]
# The build dir (default build/release) is configured with -DPLIVEX_BUILD_BENCH=ON (target
# bench_cdst); the data folder defaults to ../shared/data beside the checkout.
# CDST_BENCH_BIN=path runs that bench binary instead of the build folder's; CDST_BASE_BIN=path
# runs a second (older) build beside it as "cdst-base"; CDST_BENCH_OPTS=name=value,... sets
# options; CDST_PEERS=a,b chooses the peers (default cryptominisat5,picosat; empty for none);
# SAT_ALL=1 runs bench_glcs and bench_ksat of the same build folder beside CDST. LARGE=1 then
# measures the large easy formula (large_easy.py: time and peak memory of each family and peer,
# each alone on the core LARGE_CPU, default 0).
set -u
LIMIT=${1:-60}
BUILD=${2:-build/release}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=${CDST_BENCH_BIN:-"$ROOT/$BUILD/bench/cdst/bench_cdst"}
DATA="${3:-$ROOT/../shared/data}"
args=(--limit "$LIMIT" --bin "$BIN" --data "$DATA" --peers "${CDST_PEERS-cryptominisat5,picosat}")
[ -n "${CDST_BASE_BIN:-}" ] && args+=(--base "$CDST_BASE_BIN")
[ -n "${CDST_BENCH_OPTS:-}" ] && args+=(--opts "$CDST_BENCH_OPTS")
families=cdst
if [ "${SAT_ALL:-0}" = 1 ]; then
  args+=(--glcs "$ROOT/$BUILD/bench/glcs/bench_glcs" --ksat "$ROOT/$BUILD/bench/ksat/bench_ksat")
  families=cdst,glcs,ksat
fi
python3 "$ROOT/bench/cdst/run_bench.py" "${args[@]}"
rc=$?
if [ "${LARGE:-0}" = 1 ]; then
  python3 "$ROOT/bench/cdst/large_easy.py" --families "$families" --pkg "$ROOT/$BUILD/pkg" --cpu "${LARGE_CPU:-0}" || rc=1
fi
exit $rc
