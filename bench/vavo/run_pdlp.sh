#!/usr/bin/env bash
# First-order LP benchmark: VAVO's ZPDH-C ("pdlp") and DaVIVU ("davivu") at kkt_tolerance 1e-4 against
# `clp <file> -barrier`, one process per model and solver, on the shared LPs and on generated
# transportation and grid min-cost-flow LPs of about 1e6 non-zeros.
# A run counts as solved when it reports Optimal with an objective within 1e-3 (relative) of the
# known optimum (netlib) or of clp's (generated). An Optimal claim outside that is marked "loose": it
# met the relative KKT tolerance 1e-4 (2-norms against 1 + ||b|| and 1 + ||c||), which on models with
# large right-hand sides lets the objective move further; it counts as unsolved.
# Times: process wall time, at least 0.01 s; unsolved runs count twice the limit (PAR-2).
# Usage: bench/vavo/run_pdlp.sh   Environment: PLIVEX_BENCH_LIMIT (seconds, 60), PLIVEX_BENCH_BUILD
# (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS (subset of names), PLIVEX_BENCH_GENERATED=0
# (skip the generated LPs), PLIVEX_SHARED_DATA (the shared data folder, ../shared/data), PLIVEX_JOBS
# (build jobs, 3).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-60}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
driver=$build/bench/vavo/vavo_lp_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/bench/vavo/known_answer.sh"

close() {  # a b -> success when |a - b| <= 1e-3 max(1, |b|)
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-3*s) }'
}
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { t=b-a; if (t<0.01) t=0.01; printf "%.2f", t }'; }

run_vavo() {  # model solver -> "seconds status objective"
  local t0 out rc
  t0=$(now)
  out=$(timeout $((limit + 5)) "$driver" "$1" vavo-run "$limit" solver="$2" kkt_tolerance=1e-4 \
        presolve=false 2>/dev/null); rc=$?
  read -r _ _ obj st <<<"$out"
  [ $rc -eq 124 ] && st=killed
  echo "$(elapsed "$t0" "$(now)") ${st:-none} ${obj:-nan}"
}

run_clp() {  # model -> "seconds status objective"
  local t0 out
  t0=$(now)
  out=$(timeout $((limit + 5)) clp "$1" -sec "$limit" -barrier 2>/dev/null)
  local st=other obj
  grep -q "^Optimal objective" <<<"$out" && st=Optimal
  obj=$(sed -n 's/^Optimal objective \([-0-9.e+]*\).*/\1/p' <<<"$out" | head -1)
  echo "$(elapsed "$t0" "$(now)") $st ${obj:-nan}"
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

printf '%-14s %-7s %9s %-22s %20s %20s %s\n' model solver seconds status objective reference verdict
summary=$tmp/summary
for entry in "${models[@]}"; do
  name=${entry%%:*}; ref=${entry#*:}; model=$tmp/$name.mps
  read -r csec cst cobj <<<"$(run_clp "$model")"
  [ "$ref" = gen ] && ref=$cobj
  for solver in clp pdlp davivu; do
    if [ $solver = clp ]; then sec=$csec; st=$cst; obj=$cobj
    else read -r sec st obj <<<"$(run_vavo "$model" $solver)"; fi
    verdict=solved
    if [ "$st" = Optimal ]; then
      if [ "$ref" = nan ] || [ -z "$ref" ]; then verdict=unchecked
      elif ! close "$obj" "$ref"; then verdict=loose; fi
    else verdict=unsolved; fi
    printf '%-14s %-7s %9s %-22s %20s %20s %s\n' "$name" $solver "$sec" "$st" "$obj" "$ref" $verdict
    echo "$name $solver $sec $verdict" >> "$summary"
  done
done

awk -v lim="$limit" '
  { t = ($4 == "solved") ? $3 : 2 * lim; par[$2] += t; n[$2]++; if ($4 == "solved") ok[$2]++
    if ($4 == "loose") loose[$2]++
    if ($1 ~ /^(transport|grid)/) { g[$2] += log(t); gn[$2]++ } }
  END {
    for (s in n) printf "%-7s solved %d/%d  loose %d  PAR-2 %.1f s\n", s, ok[s], n[s], loose[s], par[s]
    if (gn["clp"]) {
      printf "generated LPs, geometric mean time ratio: pdlp/clp %.2f  davivu/clp %.2f\n",
        exp((g["pdlp"] - g["clp"]) / gn["clp"]), exp((g["davivu"] - g["clp"]) / gn["clp"])
    }
  }' "$summary"
