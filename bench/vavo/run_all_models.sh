#!/usr/bin/env bash
# Every shared LP (and every model of further folders given as arguments) solved by VAVO's dual and
# primal simplex through vavo_lp_driver, each objective compared with the known optimum (relative
# 1e-6). Long: this is the full counterpart of the small netlib test of tests/cpp/vavo.
# Usage: bench/vavo/run_all_models.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds
# per solve, 120), PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS (subset),
# PLIVEX_BENCH_METHODS ("dual primal").
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-120}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
methods=${PLIVEX_BENCH_METHODS:-dual primal}
folders=("$root/../shared/data/lp" "$@")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
  -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target vavo_lp_driver >/dev/null || exit 1
driver=$build/bench/vavo/vavo_lp_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$root/bench/vavo/known_answer.sh"
ok_obj() {
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; exit !(d <= 1e-6*s) }'
}

printf '%-14s %-7s %10s %8s %20s %20s %s\n' model method seconds iters objective expected verdict
n=0; bad=0
# the models come on descriptor 3: the solvers keep the loop's standard input
while read -r -u 3 name expected model; do
  for method in $methods; do
    solver=vavo; [ "$method" = primal ] && solver=vavo-primal
    out=$(timeout "$limit" "$driver" "$model" "$solver" 2>/dev/null); rc=$?
    read -r secs iters obj st <<<"$out"
    verdict=ok
    if [ "$rc" -eq 124 ]; then verdict=timeout; secs=$limit
    elif [ "${st:-}" != Optimal ] || ! ok_obj "${obj:-nan}" "$expected"; then verdict=wrong; fi
    [ "$verdict" != ok ] && bad=$((bad + 1))
    n=$((n + 1))
    printf '%-14s %-7s %10s %8s %20s %20s %s\n' "$name" "$method" "${secs:--}" "${iters:--}" "${obj:--}" \
      "$expected" "$verdict"
  done
done 3< <(bench_models "$tmp" "${folders[@]}")
echo "$n solves, $bad not at the known optimum"
[ "$bad" -eq 0 ]
