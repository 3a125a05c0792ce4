#!/usr/bin/env bash
# The bench figures of two commits side by side, so that both see the same load.
#   bench/before_after.sh BEFORE_REF AFTER_REF [work folder] [rounds]
# Both commits are exported into the work folder and built in Release (the bench programs, and for
# an older commit the test programs whose disabled tests were its timing hooks), on BUILD_CORES
# (default 0-5) with JOBS (default 3) jobs. Each round then runs every figure twice: BEFORE on the
# first of RUN_CORES (default 6,7) while AFTER runs on the second, then with the cores swapped.
# Every value lands in <work>/figures.csv (figure, version, round, core, value); the summary
# prints per figure the median and the range of each version and the change of the medians,
# marked "*" where the ranges do not overlap. STAGE=build or STAGE=run does only that half.
# DATA (default ../shared/data beside this checkout) is the data folder both versions read.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BEFORE=${1:?before ref}
AFTER=${2:?after ref}
WORK=${3:-/tmp/plivex-before-after}
ROUNDS=${4:-2}
DATA=$(cd "${DATA:-$ROOT/../shared/data}" && pwd)
BUILD_CORES=${BUILD_CORES:-0-5}
JOBS=${JOBS:-3}
IFS=, read -r CORE_A CORE_B <<<"${RUN_CORES:-6,7}"
STAGE=${STAGE:-all}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

# bench programs of every version; the older hooks are test programs with disabled tests
BENCH_TARGETS="bench_core bench_model bench_log bench_pb bench_bxpr"
NEW_TARGETS="bench_cdst bench_ulmo_netlib bench_lp_read_speed"
OLD_TARGETS="test_sat_cdst test_lp_ulmo test_lp_formats"

build() {  # version ref
  local v=$1 ref=$2 dir=$WORK/$1 targets
  # a tree of the same commit is kept, so that a second build only compiles what is missing
  if [ "$(cat "$dir/commit" 2>/dev/null)" != "$(git -C "$ROOT" rev-parse "$ref")" ]; then
    rm -rf "$dir/src" && mkdir -p "$dir/src"
    git -C "$ROOT" archive "$ref" | tar -x -C "$dir/src"
    git -C "$ROOT" rev-parse "$ref" >"$dir/commit"
  fi
  # the older hooks read ../shared/data beside their source tree
  rm -rf "$dir/shared" && mkdir -p "$dir/shared" && ln -sfn "$DATA" "$dir/shared/data"
  if [ -f "$dir/src/bench/cdst/cdst_bench.cpp" ]; then targets="$BENCH_TARGETS $NEW_TARGETS"
  else targets="$BENCH_TARGETS $OLD_TARGETS"; fi
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
    -DPLIVEX_BUILD_BENCH=ON >"$dir/configure.log" 2>&1 || { echo "$v: configure failed"; return 1; }
  # shellcheck disable=SC2086
  taskset -c "$BUILD_CORES" cmake --build "$dir/build" -j "$JOBS" --target $targets >"$dir/build.log" 2>&1 ||
    { echo "$v: build failed, see $dir/build.log"; return 1; }
  echo "$v: built $(cut -c1-10 "$dir/commit")"
}

# figure commands: each prints "name value" lines (seconds or ns, smaller is better)
CNF_SET="gen/php-10-9.cnf gen/colour-150-9-4.cnf gen/rand3-n250-s3.cnf gen/miter-mult-7.cnf
  sat/random3/uuf250-05.cnf sat/hard/38bits_10.dimacs.cnf.gz"
LP_SET="25fv47 bnl1 degen3 maros pilot pilot87 scfxm2 ship12l sierra woodw"

figures() {  # version core
  local dir=$WORK/$1 core=$2 b=$WORK/$1/build run
  run() { taskset -c "$core" "$@" 2>&1; }
  # core containers (Google Benchmark): ns per stored non-zero
  run "$b/bench/bench_core" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_/ { gsub(/"/, "", $1); print "core_ns_per_nnz " $1, $NF }'
  run "$b/bench/runtime/bench_log" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"/ { gsub(/"/, "", $1); print "log_ns " $1, $4 }'
  run "$b/bench/model/bench_model" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^time=/) t = substr($i, 6) }
    /^dimacs:/ { print "model_s dimacs_read", t } /^lp load:/ { print "model_s lp_load", t }
    /^lp load \(rows reversed\):/ { print "model_s lp_load_rows_reversed", t }'
  run "$b/bench/pb/bench_pb" 10000 200 | awk '/^(amk|pb):/ && match($0, /[0-9.]+ s,/) {
      print "pb_s " substr($1, 1, length($1) - 1), substr($0, RSTART, RLENGTH - 3) }'
  run "$b/bench/bxpr/bench_bxpr" | awk '/^build / { gsub(/,/, ""); print "bxpr_s build", $2; print "bxpr_s simplify", $5;
      print "bxpr_s tseytin", $8 } /^3-SAT/ { sub(/:/, "", $3); print "bxpr_s 3sat" $3, $(NF - 1) }'
  # LP readers
  if [ -x "$b/bench/formats/bench_lp_read_speed" ]; then
    run "$b/bench/formats/bench_lp_read_speed" "$DATA"
  elif [ -x "$b/bench/lp_formats/bench_lp_read_speed" ]; then
    run "$b/bench/lp_formats/bench_lp_read_speed" "$DATA"
  else
    run "$b/tests/cpp/lp/formats/test_lp_formats" --gtest_also_run_disabled_tests --gtest_filter='*ReadSpeed*'
  fi | awk '$3 == "MB" { print "read_s " $1, $4 } /^pilot87.mps read in/ { print "read_s pilot87", $4 }'
  # ULMO primal and dual on netlib models
  local m meth
  for m in $LP_SET; do
    for meth in primal dual; do
      if [ -x "$b/bench/ulmo/bench_ulmo_netlib" ]; then
        run timeout 120 "$b/bench/ulmo/bench_ulmo_netlib" --method "$meth" "$DATA" "/$m.mps.gz"
      else
        PLIVEX_ULMO_ALL="/$m.mps.gz" PLIVEX_ULMO_METHOD=$meth run timeout 120 "$b/tests/cpp/lp/ulmo/test_lp_ulmo" \
          --gtest_filter='Netlib.AllSharedModels'
      fi | awk -v n="lp/$m.mps.gz" -v t="ulmo_$meth $m" '$1 == n { print t, $2 }'
    done
  done
  # CDST: seconds and conflicts (the same search gives the same conflicts)
  local f path
  for f in $CNF_SET; do
    case $f in gen/*) path=$WORK/$f ;; *) path=$DATA/$f ;; esac
    if [ -x "$b/bench/cdst/bench_cdst" ]; then
      run timeout 200 "$b/bench/cdst/bench_cdst" solve "$path" 180
    else
      CDST_BENCH_FILE=$path CDST_BENCH_TIME=180 run timeout 200 "$b/tests/cpp/sat/cdst/test_sat_cdst" \
        --gtest_also_run_disabled_tests --gtest_filter='CdstBench.*'
    fi | awk -v n="$(basename "$f")" '$1 == "result" { print "cdst_s " n, $4; print "cdst_conflicts " n, $6 }'
  done
}

measure() {
  [ -f "$WORK/gen/php-10-9.cnf" ] || python3 "$ROOT/bench/cdst/gen_families.py" "$WORK/gen" >/dev/null
  local csv=$WORK/figures.csv r pass cb ca
  [ -f "$csv" ] || echo "figure,version,round,core,value" >"$csv"
  for ((r = 1; r <= ROUNDS; r++)); do
    for pass in 0 1; do
      if [ $pass = 0 ]; then cb=$CORE_A; ca=$CORE_B; else cb=$CORE_B; ca=$CORE_A; fi
      echo "round $r.$pass: before on core $cb, after on core $ca, load $(cut -d' ' -f1-3 /proc/loadavg)"
      figures before "$cb" >"$WORK/before.$r.$pass.txt" &
      local pb=$!
      figures after "$ca" >"$WORK/after.$r.$pass.txt"
      wait $pb
      awk -v v=before -v r="$r.$pass" -v c="$cb" '{ v2 = $NF; $NF = ""; sub(/ $/, ""); print $0 "," v "," r "," c "," v2 }' \
        "$WORK/before.$r.$pass.txt" >>"$csv"
      awk -v v=after -v r="$r.$pass" -v c="$ca" '{ v2 = $NF; $NF = ""; sub(/ $/, ""); print $0 "," v "," r "," c "," v2 }' \
        "$WORK/after.$r.$pass.txt" >>"$csv"
    done
  done
}

summary() {
  python3 - "$WORK/figures.csv" <<'EOF'
import csv, statistics, sys
rows = list(csv.DictReader(open(sys.argv[1])))
vals = {}
order = []
for r in rows:
    try:
        x = float(r["value"])
    except ValueError:
        continue
    k = r["figure"]
    if k not in vals:
        vals[k] = {"before": [], "after": []}
        order.append(k)
    vals[k].setdefault(r["version"], []).append(x)
print(f"| figure | before: median (range) | after: median (range) | change |")
print("| --- | --- | --- | --- |")
for k in order:
    b, a = vals[k]["before"], vals[k]["after"]
    if not b or not a:
        print(f"| {k} | {len(b)} runs | {len(a)} runs | - |")
        continue
    mb, ma = statistics.median(b), statistics.median(a)
    ch = (ma - mb) / mb * 100 if mb else 0.0
    apart = max(b) < min(a) or max(a) < min(b)
    g = lambda v: f"{v:.4g}"
    print(f"| {k} | {g(mb)} ({g(min(b))}-{g(max(b))}) | {g(ma)} ({g(min(a))}-{g(max(a))}) | {ch:+.1f} %{' *' if apart else ''} |")
EOF
}

case $STAGE in
  build) build before "$BEFORE" & pb=$!; build after "$AFTER"; wait $pb ;;
  run) measure; summary ;;
  summary) summary ;;
  *) build before "$BEFORE" & pb=$!; build after "$AFTER"; wait $pb; measure; summary ;;
esac
