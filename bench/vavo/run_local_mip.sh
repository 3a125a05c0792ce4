#!/usr/bin/env bash
# The local-search MIP heuristic on the shared MIPs (and further model folders given as arguments):
# per model, whole solves with it off and on (time to the first incumbent, final time, nodes,
# objective against the known optimum) and its pre-root step alone (its time, whether it found a
# point, whether that point was accepted and improved on the trivial heuristics, whether it was at
# least as good as the feasibility jump's). Each model runs PLIVEX_BENCH_REPEAT times (default 3) in
# one process per run; the times printed are medians.
# Usage: bench/vavo/run_local_mip.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds,
# 120), PLIVEX_BENCH_BUILD (build/bench-vavo), PLIVEX_BENCH_MODELS="p0201 rgn" (subset),
# PLIVEX_BENCH_REPEAT.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-120}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
repeat=${PLIVEX_BENCH_REPEAT:-3}
shared=$root/../shared/data
[ -d "$shared/mip" ] || shared=$root/../../shared/data
folders=("$shared/mip" "$@")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_local_mip_bench >/dev/null || exit 1
driver=$build/bench/vavo/vavo_local_mip_bench
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/bench/vavo/known_answer.sh"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

printf '%-9s | %8s %8s %8s %8s | %8s %8s %8s %8s | %6s %5s %5s %5s\n' model first_off s_off nodes_off ok_off \
  first_on s_on nodes_on ok_on lm_s found impr ge_fj
while read -r -u 3 name expected model; do
  : > "$tmp/runs"
  for ((r = 0; r < repeat; r++)); do timeout "$((3 * limit + 30))" "$driver" "$model" "$limit" >> "$tmp/runs" 2>/dev/null; done
  col() { awk -v m="$1" -v c="$2" '$1 == "solve" && $2 == m { print $c }' "$tmp/runs" | median; }
  # Equal to 1e-6 relative; a known answer of six significant digits with decimals may be one unit
  # of its last digit off (as in run_mip.sh: rgn's 82.1999 stands for 82.19999924).
  ok() {
    awk -v m="$1" -v e="$expected" 'BEGIN { g = e; sub(/\r$/, "", g); b = g + 0; s = b < 0 ? -b : b; if (s < 1) s = 1
        t = 1e-6 * s; sub(/^-/, "", g); n = index(g, ".")
        if (n > 0) { dec = length(g) - n; digits = g; sub(/\./, "", digits); sub(/^0+/, "", digits)
          if (length(digits) == 6 && 10 ^ -dec > t) t = 10 ^ -dec } }
      $1 == "solve" && $2 == m { d = $7 - b; if (d < 0) d = -d; bad += !(d <= t && $8 == "Optimal") }
      END { print bad ? "WRONG" : "ok" }' "$tmp/runs"
  }
  step() { awk -v c="$1" '$1 == "step" { print $c }' "$tmp/runs" | median; }
  printf '%-9s | %8s %8s %8s %8s | %8s %8s %8s %8s | %6s %5s %5s %5s\n' "$name" "$(col off 3)" "$(col off 5)" \
    "$(col off 6)" "$(ok off)" "$(col on 3)" "$(col on 5)" "$(col on 6)" "$(ok on)" "$(step 2)" "$(step 3)" \
    "$(step 7)" "$(step 8)"
  [[ $model == "$tmp"/* ]] && rm -f "$model"
done 3< <(bench_models "$tmp" "${folders[@]}")
