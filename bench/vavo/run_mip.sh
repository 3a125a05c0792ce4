#!/usr/bin/env bash
# MIP benchmark: VAVO (vavo_mip_driver: VAVO's reader, solver object, default options), the parallel
# MIP with 4 and 8 threads (vavo_pmip_driver: VAVO's reader, the controller as the VAVO adapter runs
# it), cbc (`cbc <file> -seconds L -solve`, and with `-threads 4`), glpsol (`glpsol --freemps <file>
# --tmlim L`) and SCIP through the pyscipopt package (a five-line script reading the file and
# optimizing, run as its own process), one process per model and solver, on the shared MIPs and on
# further model folders given as arguments (each with an answers.csv of "file,kind,optimum" lines,
# as ../shared/data has).
# Time: process wall time, at least 0.01 s. A timeout (a run that reaches the limit, whatever it
# found), a run that ends without a point or an objective that misses the known optimum by more than
# 1e-6 (relative) counts twice the limit (PAR-2). Prints per-model times, statuses and nodes, for
# VAVO also the cuts in the LP at the end of the root node, the share of the root gap closed (root
# dual bound against the model's LP relaxation, both measured from the known optimum, the LP
# relaxation solved by the driver in a run of its own that is not timed) and the time of its
# symmetry detection on the presolved model (sym_s, measured by the driver in a run of its own,
# outside VAVO's time; "-" where refinement leaves nothing to search), and the shifted
# geometric-mean ratios (shift 1 s) VAVO/glpsol, VAVO/cbc and VAVO/SCIP; with the parallel MIP also
# PMIP(4)/VAVO over the models VAVO needs 2 s or more for, PMIP(4)/cbc, and the models where PMIP(4)
# takes more than 1.1 x VAVO + 0.5 s.
# Usage: bench/vavo/run_mip.sh [model folder...]   Environment: PLIVEX_BENCH_LIMIT (seconds, 120),
# PLIVEX_BENCH_BUILD (build folder, build/bench-vavo), PLIVEX_BENCH_MODELS="p0201 rgn" (subset),
# PLIVEX_BENCH_SOLVERS="vavo glpsol" (subset of vavo pmip4 pmip8 cbc cbc4 glpsol scip),
# PLIVEX_BENCH_PYTHON (the Python with pyscipopt, .venv/bin/python), PLIVEX_BENCH_DRIVER and
# PLIVEX_BENCH_PMIP_DRIVER (drivers already built: no build).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
limit=${PLIVEX_BENCH_LIMIT:-120}
build=${PLIVEX_BENCH_BUILD:-$root/build/bench-vavo}
jobs=${PLIVEX_JOBS:-3}
python=${PLIVEX_BENCH_PYTHON:-$root/.venv/bin/python}
solvers=(${PLIVEX_BENCH_SOLVERS:-vavo pmip4 pmip8 cbc cbc4 glpsol scip})
# The shared data sit beside the main checkout, one level further up from a worktree under wt/.
shared=$root/../shared/data
[ -d "$shared/mip" ] || shared=$root/../../shared/data
folders=("$shared/mip" "$@")
driver=${PLIVEX_BENCH_DRIVER:-}
pmip_driver=${PLIVEX_BENCH_PMIP_DRIVER:-}
if [ -z "$driver" ] || [ -z "$pmip_driver" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIVEX_BUILD_MODULE=OFF \
    -DPLIVEX_BUILD_TESTS=OFF -DPLIVEX_BUILD_BENCH=ON >/dev/null || exit 1
  cmake --build "$build" -j "$jobs" --target vavo_mip_driver vavo_pmip_driver >/dev/null || exit 1
  driver=${driver:-$build/bench/vavo/vavo_mip_driver}
  pmip_driver=${pmip_driver:-$build/bench/vavo/vavo_pmip_driver}
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/scip.py" <<'EOF'
import sys, pyscipopt
m = pyscipopt.Model(); m.hideOutput(); m.readProblem(sys.argv[1])
m.setParam("limits/time", float(sys.argv[2])); m.optimize()
print(m.getStatus(), m.getObjVal() if m.getNSols() > 0 else "-", m.getNNodes())
EOF

source "$root/bench/vavo/known_answer.sh"
ok_obj() {  # value, expected -> 0 when equal to 1e-6 relative; a known answer given to six significant
  # digits with decimals may be one unit of its last digit off (rgn's 82.1999 stands for 82.19999924).
  awk -v a="$1" -v b="$2" 'BEGIN { d=a-b; if (d<0) d=-d; s=b<0?-b:b; if (s<1) s=1; t=1e-6*s
    g=b; sub(/\r$/, "", g); sub(/^-/, "", g); n=index(g, ".")
    if (n > 0) { dec=length(g)-n; digits=g; sub(/\./, "", digits); sub(/^0+/, "", digits)
      if (length(digits) == 6 && 10^-dec > t) t=10^-dec }
    exit !(d <= t) }'
}
clamp() { awk -v t="$1" 'BEGIN { printf "%.2f", (t < 0.01 ? 0.01 : t) }'; }

gap_closed() {  # root bound, LP bound, optimum -> percentage of the root gap closed, or -
  awk -v r="$1" -v l="$2" -v o="$3" 'BEGIN { if (r == "-" || l == "-" || r == "" || l == "") { print "-"; exit }
    g = o - l; if (g < 0) g = -g; if (g <= 1e-9 * (o < 0 ? -o : o) + 1e-9) { print "-"; exit }
    printf "%.1f%%", 100 * (r - l) / (o - l) }'
}

run_one() {  # solver, model path, expected -> "seconds nodes status ok|wrong|timeout root-cuts root-bound"
  local solver=$1 model=$2 expected=$3 out rc t0 t1 secs nodes obj st root_cuts=- root_bound=-
  t0=$(date +%s.%N)
  case $solver in
    vavo)
      # A little beyond the limit for the process, so that VAVO's own time limit answers first.
      out=$(timeout "$((limit + 10))" "$driver" "$model" "$limit" 2>/dev/null); rc=$?
      read -r _ nodes obj st root_cuts root_bound <<<"$out" ;;
    pmip4|pmip8)
      out=$(timeout "$((limit + 30))" "$pmip_driver" "$model" "${solver#pmip}" "$limit" 2>/dev/null); rc=$?
      read -r _ nodes obj st <<<"$out" ;;
    cbc|cbc4)
      local threads=()
      [ "$solver" = cbc4 ] && threads=(-threads 4)
      out=$(timeout "$((limit + 10))" cbc "$model" "${threads[@]}" -seconds "$limit" -solve 2>&1); rc=$?
      obj=$(printf '%s\n' "$out" | awk '/^Objective value:/ {print $3; exit}')
      nodes=$(printf '%s\n' "$out" | awk '/^Enumerated nodes:/ {print $3; exit}')
      st=$(printf '%s\n' "$out" | awk -F' - ' '/^Result - / {gsub(/ /, "_", $2); print $2; exit}') ;;
    glpsol)
      out=$(timeout "$((limit + 10))" glpsol --freemps "$model" --tmlim "$limit" -o "$tmp/glp.sol" 2>&1); rc=$?
      obj=$(awk '/^Objective:/ {print $4; exit}' "$tmp/glp.sol" 2>/dev/null)
      st=$(awk '/^Status:/ {$1=""; gsub(/^ +/, ""); gsub(/ /, "_"); print; exit}' "$tmp/glp.sol" 2>/dev/null)
      # Last progress line "+ it: ... (active; completed)".
      nodes=$(printf '%s\n' "$out" | awk '/^\+ .*\(.*;.*\)$/ {l=$0} END {sub(/.*\(/, "", l); sub(/\).*/, "", l); split(l, p, ";"); print p[1] + p[2]}')
      rm -f "$tmp/glp.sol" ;;
    scip)
      out=$(timeout "$((limit + 10))" "$python" "$tmp/scip.py" "$model" "$limit" 2>/dev/null); rc=$?
      read -r st obj nodes <<<"$(printf '%s\n' "$out" | tail -1)" ;;
  esac
  t1=$(date +%s.%N)
  secs=$(echo "$t1 - $t0" | bc)
  [ -z "${st:-}" ] && st=-
  local root="${root_cuts:--} ${root_bound:--}"
  if [ "$rc" -eq 124 ]; then echo "$((2 * limit)) ${nodes:--} killed timeout $root"; return; fi
  if [ -z "${obj:-}" ] || [ "$obj" = - ] || ! ok_obj "$obj" "$expected"; then
    if awk -v t="${secs:-0}" -v l="$limit" 'BEGIN { exit !(t >= l - 1) }'; then
      echo "$((2 * limit)) ${nodes:--} $st timeout $root"
    else
      echo "$((2 * limit)) ${nodes:--} $st wrong $root"
    fi
    return
  fi
  # The right objective found only when the limit stopped the run is a timeout too.
  if awk -v t="${secs:-0}" -v l="$limit" 'BEGIN { exit !(t >= l) }'; then
    echo "$((2 * limit)) ${nodes:--} $st timeout $root"; return
  fi
  echo "$(clamp "$secs") ${nodes:--} $st ok $root"
}

printf '%-10s' model
for s in "${solvers[@]}"; do
  printf ' %9s %8s %-22s' "${s}_s" nodes status
  [ "$s" = vavo ] && printf ' %6s %7s %7s' cuts gap_cl sym_s
done
printf '\n'
rows=$tmp/rows.txt
: > "$rows"
wrong=0
# the models come on descriptor 3: the solvers keep the loop's standard input
while read -r -u 3 name expected model; do
  printf '%-10s' "$name"
  line=$name
  for s in "${solvers[@]}"; do
    read -r secs nodes st verdict root_cuts root_bound < <(run_one "$s" "$model" "$expected")
    printf ' %9s %8s %-22s' "$secs" "$nodes" "$st($verdict)"
    if [ "$s" = vavo ]; then
      lp_bound=$("$driver" "$model" --lp-bound 2>/dev/null)
      printf ' %6s %7s' "${root_cuts:--}" "$(gap_closed "${root_bound:--}" "${lp_bound:--}" "$expected")"
      read -r _ sym _ <<<"$(timeout "$((limit + 10))" "$driver" --symmetry "$model" 2>/dev/null)"
      printf ' %7s' "${sym:--}"
    fi
    line="$line $secs"
    [[ $s == vavo || $s == pmip* ]] && [ "$verdict" = wrong ] && wrong=$((wrong + 1))
  done
  printf '\n'
  echo "$line" >> "$rows"
  [[ $model == "$tmp"/* ]] && rm -f "$model"
done 3< <(bench_models "$tmp" "${folders[@]}")
# Shifted geometric mean of each solver's times (shift 1 s), and the ratios of VAVO's to the others'.
awk -v names="${solvers[*]}" 'BEGIN { k = split(names, s, " ") }
  { n++; for (i = 1; i <= k; i++) g[i] += log($(i + 1) + 1) }
  END {
    if (n == 0) exit
    for (i = 1; i <= k; i++) { m[i] = exp(g[i] / n) - 1; printf "shifted geometric mean %-7s %8.2f s\n", s[i], m[i] }
    for (i = 1; i <= k; i++) if (s[i] == "vavo") v = i
    if (v) for (i = 1; i <= k; i++) if (i != v && s[i] !~ /^pmip/) printf "ratio VAVO/%-7s %6.3f\n", s[i], m[v] / m[i]
  }' "$rows"
# The parallel MIP against serial VAVO and cbc.
awk -v names="${solvers[*]}" 'BEGIN { k = split(names, s, " "); for (i = 1; i <= k; i++) col[s[i]] = i + 1 }
  {
    if (!("pmip4" in col) || !("vavo" in col)) next
    p = $(col["pmip4"]); v = $(col["vavo"])
    if (p > 1.1 * v + 0.5) slow = slow " " $1 "(" p " > 1.1 x " v " + 0.5)"
    if (v >= 2) { n2++; gp2 += log(p + 1); gv2 += log(v + 1) }
    if ("cbc" in col) { nc++; gpc += log(p + 1); gcc += log($(col["cbc"]) + 1) }
  }
  # shifted geometric means (shift 1 s) of each side, then their ratio
  function sg(sum, n) { return exp(sum / n) - 1 }
  END {
    if (n2) printf "ratio PMIP(4)/VAVO over %d models with VAVO >= 2 s %6.3f\n", n2, sg(gp2, n2) / sg(gv2, n2)
    if (nc) printf "ratio PMIP(4)/cbc %6.3f\n", sg(gpc, nc) / sg(gcc, nc)
    if ("pmip4" in col) printf "PMIP(4) above 1.1 x VAVO + 0.5 s:%s\n", (slow == "" ? " none" : slow)
  }' "$rows"
echo "models: $(wc -l < "$rows"), wrong answers from VAVO and the parallel MIP: $wrong"
