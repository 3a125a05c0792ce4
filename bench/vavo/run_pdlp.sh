#!/usr/bin/env bash
# First-order LP benchmark: VAVO's ZPDH-C ("pdlp") and DaVIVU ("davivu") at kkt_tolerance 1e-4 against
# `clp <file> -barrier`, one process per model and solver, on the shared LPs and on generated
# transportation and grid min-cost-flow LPs of about 1e6 non-zeros.
# Every answer is checked: an Optimal claim counts as solved when its objective, recomputed from the
# returned point, lies within 1e-3 (relative) of the known optimum (netlib) or of clp's (generated),
# and when the relative primal residual, dual residual and gap, recomputed by the driver on the model
# as read (2-norms against 1 + ||b||, 1 + ||c||; gap against 1 + |primal| + |dual|), lie within the
# tolerance. An Optimal claim whose residuals pass but whose objective is further off is "loose"
# (large right-hand sides let the objective move within the relative tolerance); one whose residuals
# fail is "wrong". Both count as unsolved.
# Times: processor seconds (user + system) and wall seconds per process, at least 0.01; unsolved runs
# count twice the limit (PAR-2). The geometric means over the generated LPs use processor seconds.
# Runs go PLIVEX_BENCH_PAR at a time (3), each pinned to one of the cores PLIVEX_BENCH_CORES
# ("12 13 14"); clp and both solvers of one model run in the same pass.
# Usage: bench/vavo/run_pdlp.sh   Environment: PLIVEX_BENCH_LIMIT (seconds, 60), PLIVEX_BENCH_BUILD
# (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS (subset of names), PLIVEX_BENCH_GENERATED=0
# (skip the generated LPs), PLIVEX_BENCH_SOLVERS ("clp pdlp davivu"), PLIVEX_SHARED_DATA (the shared
# data folder, ../shared/data), PLIVEX_JOBS (build jobs, 3), PLIVEX_BENCH_OUT (a file that receives
# the per-run lines as well).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
tol=1e-4
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
par=${PLIVEX_BENCH_PAR:-3}
read -r -a cores <<<"${PLIVEX_BENCH_CORES:-12 13 14}"
read -r -a solvers <<<"${PLIVEX_BENCH_SOLVERS:-clp pdlp davivu}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
driver=$build/bench/vavo/vavo_lp_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/bench/vavo/known_answer.sh"

# One run: model file, solver, core -> "cpu wall iterations status objective primal dual gap"
run_one() {
  local model=$1 solver=$2 core=$3 out rc t st obj it p d g
  t=$tmp/time.$core
  if [ "$solver" = clp ]; then
    out=$(taskset -c "$core" /usr/bin/time -f "%U %S %e" -o "$t" timeout $((limit + 5)) \
          clp "$model" -sec "$limit" -barrier 2>/dev/null); rc=$?
    st=other; obj=nan; it=0
    if grep -q "^Optimal objective" <<<"$out"; then
      st=Optimal
      read -r obj it <<<"$(sed -n 's/^Optimal objective \([-0-9.e+]*\) - \([0-9]*\) iterations.*/\1 \2/p' <<<"$out" | head -1)"
    fi
    p=nan; d=nan; g=nan
  else
    out=$(taskset -c "$core" /usr/bin/time -f "%U %S %e" -o "$t" timeout $((limit + 5)) \
          "$driver" "$model" vavo-fo "$limit" solver="$solver" kkt_tolerance=$tol presolve=false 2>/dev/null); rc=$?
    read -r _ it obj st p d g <<<"$out"
  fi
  [ $rc -eq 124 ] && st=killed
  awk -v l="$(tail -1 "$t")" -v rest="${it:-0} ${st:-none} ${obj:-nan} ${p:-nan} ${d:-nan} ${g:-nan}" \
    'BEGIN { split(l, a, " "); c = a[1] + a[2]; w = a[3]; if (c < 0.01) c = 0.01; if (w < 0.01) w = 0.01
             printf "%.2f %.2f %s\n", c, w, rest }'
}

models=()
data=${PLIVEX_SHARED_DATA:-$root/../shared/data}
for f in "$data"/lp/*.mps.gz; do
  base=$(basename "$f"); name=${base%.mps.gz}
  if [ -n "${PLIVEX_BENCH_MODELS:-}" ] && [[ " $PLIVEX_BENCH_MODELS " != *" $name "* ]]; then continue; fi
  zcat "$f" > "$tmp/$name.mps"
  models+=("$name:$(answer "$data/lp" "$base")")
done
if [ "${PLIVEX_BENCH_GENERATED:-1}" != 0 ]; then
  python3 "$root/bench/vavo/gen_flow_lp.py" transport 700 700 "$tmp/transport700.mps"
  python3 "$root/bench/vavo/gen_flow_lp.py" grid 350 "$tmp/grid350.mps"
  models+=("transport700:gen" "grid350:gen")
fi

# The generated LPs first (the longest runs), then the rest; workers take the next run in turn.
queue=$tmp/queue
: > "$queue"
for entry in "${models[@]}"; do
  for solver in "${solvers[@]}"; do echo "${entry%%:*} $solver" >> "$queue"; done
done
{ grep -E '^(transport|grid)' "$queue"; grep -vE '^(transport|grid)' "$queue"; } > "$queue.sorted"
mkdir -p "$tmp/res"
echo 0 > "$tmp/next"
worker() {  # core
  local k line name solver
  while :; do
    k=$(flock "$tmp/next" sh -c 'k=$(cat "$0"); echo $((k + 1)) > "$0"; echo $k' "$tmp/next")
    line=$(sed -n "$((k + 1))p" "$queue.sorted")
    [ -z "$line" ] && return
    read -r name solver <<<"$line"
    run_one "$tmp/$name.mps" "$solver" "$1" > "$tmp/res/$name.$solver"
  done
}
for ((w = 0; w < par; w++)); do worker "${cores[$((w % ${#cores[@]}))]}" & done
wait

within() {  # value -> success when it is a number within the tolerance (with rounding margin)
  awk -v v="$1" -v t="$tol" 'BEGIN { exit !(v == v + 0 && v <= t * (1 + 1e-6)) }'
}
close() {  # a b -> success when |a - b| <= 1e-3 max(1, |b|)
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-3*s) }'
}
load=$(cut -d' ' -f1-3 /proc/loadavg)
out=${PLIVEX_BENCH_OUT:-/dev/null}
printf '%-13s %-6s %8s %8s %9s %-22s %16s %16s %8s %8s %8s %s\n' model solver cpu_s wall_s iters status objective \
  reference rel_pri rel_dual rel_gap verdict | tee "$out"
summary=$tmp/summary
for entry in "${models[@]}"; do
  name=${entry%%:*}; ref=${entry#*:}
  if [ "$ref" = gen ]; then
    ref=nan
    [ -f "$tmp/res/$name.clp" ] && read -r _ _ _ cst cobj _ < "$tmp/res/$name.clp" && [ "$cst" = Optimal ] && ref=$cobj
  fi
  for solver in "${solvers[@]}"; do
    read -r cpu wall it st obj p d g < "$tmp/res/$name.$solver"
    verdict=unsolved
    if [ "$st" = Optimal ]; then
      if [ $solver != clp ] && ! { within "$p" && within "$d" && within "$g"; }; then verdict=wrong
      elif [ "$ref" = nan ] || [ -z "$ref" ]; then verdict=unchecked
      elif close "$obj" "$ref"; then verdict=solved
      else verdict=loose; fi
    fi
    printf '%-13s %-6s %8s %8s %9s %-22s %16s %16s %8s %8s %8s %s\n' "$name" $solver "$cpu" "$wall" "$it" "$st" \
      "$obj" "$ref" "$p" "$d" "$g" $verdict | tee -a "$out"
    echo "$name $solver $cpu $verdict" >> "$summary"
  done
done

{
echo "load average at the end: $load; limit $limit s; $par runs at a time on cores ${cores[*]}"
awk -v lim="$limit" '
  { t = ($4 == "solved") ? $3 : 2 * lim; par[$2] += t; n[$2]++; if ($4 == "solved") ok[$2]++
    if ($4 == "loose") loose[$2]++
    if ($4 == "wrong") wrong[$2]++
    if ($1 !~ /^(transport|grid)/) { nn[$2]++; if ($4 == "solved") nok[$2]++ }
    if ($1 ~ /^(transport|grid)/) { g[$2] += log(t); gn[$2]++ } }
  END {
    for (s in n) printf "%-7s solved %d/%d (shared LPs %d/%d)  loose %d  wrong %d  PAR-2 %.1f s\n", s, ok[s], n[s],
      nok[s], nn[s], loose[s], wrong[s], par[s]
    if (gn["clp"]) {
      printf "generated LPs, geometric mean processor-time ratio (PAR-2): pdlp/clp %.2f  davivu/clp %.2f\n",
        exp((g["pdlp"] - g["clp"]) / gn["clp"]), exp((g["davivu"] - g["clp"]) / gn["clp"])
    }
  }' "$summary"
} | tee -a "$out"
