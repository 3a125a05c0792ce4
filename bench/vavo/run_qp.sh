#!/usr/bin/env bash
# QP benchmark: VAVO's active-set QP solver through vavo_lp_driver (read, vavo_solver::run, default
# options) against clp (default run and -barrier; the faster of the two whose objective matches the
# known answer), one process per model and solver, over the shared QPs, generated sparse convex QPs of
# 500 to 3000 columns with planted optima (gen_qp.py) and further folders given as arguments (each with
# an answers.csv of "file,kind,optimum" lines).
# Time: VAVO from before reading to the end of the solve, clp its process wall time; at least 0.01 s.
# A timeout or a wrong objective counts twice the limit (PAR-2). A model where neither clp run matches
# is listed and left out of the ratio.
# Usage: bench/vavo/run_qp.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds, 60),
# PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_DRIVER (an already built driver
# instead), PLIVEX_BENCH_MODELS (subset), PLIVEX_BENCH_GEN
# ("500 1000 2000 3000": generated column counts; empty for none).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
driver=${PLIVEX_BENCH_DRIVER:-}
if [ -z "$driver" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
    -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
  cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
  driver=$build/bench/vavo/vavo_lp_driver
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
folders=("$root/../shared/data/qp")
gen=${PLIVEX_BENCH_GEN-500 1000 2000 3000}
if [ -n "$gen" ]; then
  # shellcheck disable=SC2086
  python3 "$root/bench/vavo/gen_qp.py" "$tmp/gen" $gen || exit 1
  folders+=("$tmp/gen")
fi
folders+=("$@")

source "$root/bench/vavo/known_answer.sh"
ok_obj() {
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-6*s) }'
}
floor() { awk -v t="$1" 'BEGIN { printf "%.3f", t < 0.01 ? 0.01 : t }'; }

# clp <model> [-barrier]: "<seconds> <objective>"
run_clp() {
  local start end out obj
  start=$(date +%s.%N)
  out=$(timeout "$limit" clp "$@" 2>&1); local rc=$?
  end=$(date +%s.%N)
  [ "$rc" -eq 124 ] && { echo "timeout -"; return; }
  obj=$(printf '%s\n' "$out" | awk '/^Optimal objective/ {print $3; exit}')
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}') ${obj:--}"
}

printf '%-10s %6s %9s %7s %6s %9s %9s %9s %7s %s\n' model cols vavo_s v_iter v_null clp_s barrier_s best_clp ratio verdict
n=0; wrong=0; lsum=0; sv=0; sc=0
for folder in "${folders[@]}"; do
  for f in "$folder"/*.QPS.gz "$folder"/*.mps "$folder"/*.mps.gz "$folder"/*.qps; do
    [ -e "$f" ] || continue
    base=$(basename "$f"); name=${base%.gz}; name=${name%.*}
    if [ -n "${PLIVEX_BENCH_MODELS:-}" ] && [[ " $PLIVEX_BENCH_MODELS " != *" $name "* ]]; then continue; fi
    expected=$(answer "$folder" "$base"); [ -z "$expected" ] && continue
    model=$f
    # VAVO's reader picks the format by the extension: QPS is free MPS; DOS line endings are dropped.
    if [[ $f == *.gz ]]; then zcat "$f" | tr -d '\r' > "$tmp/$name.mps"; model=$tmp/$name.mps; fi
    cols=$(awk '/^COLUMNS/ {c=1; next} /^(RHS|RANGES|BOUNDS|QUADOBJ|ENDATA)/ {c=0} c {print $1}' "$model" | uniq | wc -l)
    out=$(timeout "$limit" "$driver" "$model" vavo-run 2>/dev/null); rc=$?
    read -r vs vi vobj vst vnull <<<"$out"
    verdict=ok
    if [ "$rc" -eq 124 ]; then verdict=timeout; vs=$((2 * limit))
    elif [ "${vst:-}" != Optimal ] || ! ok_obj "${vobj:-nan}" "$expected"; then verdict=wrong; vs=$((2 * limit)); fi
    [ "$verdict" != ok ] && wrong=$((wrong + 1))
    read -r cs cobj < <(run_clp "$model")
    read -r bs bobj < <(run_clp "$model" -barrier)
    best=-
    if [ "$cs" != timeout ] && ok_obj "$cobj" "$expected"; then best=$cs; fi
    if [ "$bs" != timeout ] && ok_obj "$bobj" "$expected"; then
      if [ "$best" = - ] || awk -v a="$bs" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$bs; fi
    fi
    vs=$(floor "${vs:-0}")
    ratio=-
    if [ "$best" = - ]; then
      verdict="$verdict (no clp match: left out)"
    else
      best=$(floor "$best")
      ratio=$(awk -v a="$vs" -v b="$best" 'BEGIN {printf "%.3f", a / b}')
      lsum=$(awk -v s="$lsum" -v a="$vs" -v b="$best" 'BEGIN {print s + log(a / b)}')
      n=$((n + 1))
    fi
    printf '%-10s %6s %9s %7s %6s %9s %9s %9s %7s %s\n' "$name" "$cols" "$vs" "${vi:--}" "${vnull:--}" "$cs" "$bs" \
      "$best" "$ratio" "$verdict"
  done
done
echo "models in the ratio: $n; VAVO wrong or timed out: $wrong"
[ "$n" -gt 0 ] && echo "geometric-mean ratio VAVO/clp (PAR-2, $limit s): $(awk -v s="$lsum" -v n="$n" 'BEGIN {printf "%.3f", exp(s / n)}')"
exit 0
