#!/usr/bin/env bash
# Build and test time of `.ci/run` on a clean clone with an empty compiler cache, pinned to two
# cores the way a small CI machine runs it, then once more with a warm cache after a one-file change.
#   bench/build_time/measure.sh [repository or worktree] [git ref] [work folder]
# Prints one line per run: wall seconds, CPU seconds, exit status and the load average (1 min)
# before, after and sampled during the run, then the start second of each stage. Run two
# versions side by side on other cores (MEASURE_CORES=2,3) to compare them under the same load. Logs stay in the work folder.
# The clone has no ../shared beside it and uses its own CCACHE_DIR, so the shared cache stays intact.
# MEASURE_COLD=0 repeats only the warm run in a work folder a former run left.
set -euo pipefail
SRC=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
REF=${2:-HEAD}
WORK=${3:-$(mktemp -d /tmp/plivex-build-time.XXXXXX)}
CORES=${MEASURE_CORES:-0,1}
TOUCH=${MEASURE_TOUCH:-src/ulmo/simplex_core.cpp}   # the one-file change of the warm run
COLD=${MEASURE_COLD:-1}

mkdir -p "$WORK"
if [ "$COLD" = 1 ]; then
  rm -rf "$WORK/repo" "$WORK/ccache"
  git clone -q "$SRC" "$WORK/repo"
  git -C "$WORK/repo" checkout -q "$REF"
fi
[ -f "$WORK/repo/$TOUCH" ] || { echo "no file $TOUCH to change" >&2; exit 2; }
export CCACHE_DIR="$WORK/ccache"
unset PLIVEX_JOBS   # nproc under taskset gives the pinned core count
export CI=true

run() {  # label -> runs .ci/run pinned, prints its time and the load around it
  local label=$1 t0 t1 l0 l1 rc
  ccache -z >/dev/null 2>&1 || true
  l0=$(cut -d' ' -f1-3 /proc/loadavg)
  t0=$(date +%s)
  # the load is sampled every 30 s while the run goes on
  (while :; do cut -d' ' -f1 /proc/loadavg; sleep 30; done) >"$WORK/$label.load" &
  local sampler=$!
  set +e
  # every output line gets the seconds since the start, so the stages can be read off the log
  # CPU seconds (user + system of the whole run) depend far less on the machine's load than the wall time
  (cd "$WORK/repo" && /usr/bin/time -f "cpu %U %S" -o "$WORK/$label.cpu" taskset -c "$CORES" bash .ci/run) 2>&1 </dev/null |
    { s0=$SECONDS; while IFS= read -r line; do printf '%5d %s\n' $((SECONDS - s0)) "$line"; done; } \
    >"$WORK/$label.log"
  rc=${PIPESTATUS[0]}
  set -e
  kill "$sampler"
  t1=$(date +%s)
  l1=$(cut -d' ' -f1-3 /proc/loadavg)
  printf '%-6s %5d s  cpu %5.0f s  exit %d  load before %s  after %s  mean %s\n' "$label" $((t1 - t0)) \
    "$(awk '/^cpu/ {print $2 + $3}' "$WORK/$label.cpu")" "$rc" "$l0" "$l1" \
    "$(awk '{s += $1; n++} END {if (n) printf "%.1f", s / n}' "$WORK/$label.load")"
  grep -E '^ *[0-9]+ == ' "$WORK/$label.log" | head -20 | sed 's/^/    /' || true
  # hits, misses and cleanups of the run's own cache (a cleanup in a warm run means evictions)
  ccache -s | grep -E '^ *(Hits|Misses|Cache size|Cleanups)' | sed 's/^ */    ccache /' || true
}

[ "$COLD" = 1 ] && run cold
echo "// touched by the build time measurement" >>"$WORK/repo/$TOUCH"
run warm
echo "logs and build folders: $WORK"
