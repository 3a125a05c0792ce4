#!/usr/bin/env bash
# compile_cpu.sh <build folder> <release|sanitize> [ninja targets...]
# Configures a fresh build folder like the test command does (release, or the sanitizer stage) and
# builds the targets (default: everything) without ccache, printing the CPU seconds of the build
# (user + system of all compiler processes) and the summed ninja step times per source folder.
# Run it pinned like the test command, e.g.
#   PLIVEX_JOBS=3 taskset -c 0-5 bench/build_time/compile_cpu.sh build/cpu_rel release $(echo plivex_{core,runtime,framework,model,formats,ulmo,encoder,pb,bxpr,sat_cdst,sat_ksat,sat_glcs,maxsat,vavo,factory})
set -euo pipefail
dir="$1"; kind="$2"; shift 2
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
case "$kind" in
  release) args=() ;;
  sanitize) args=(-DPLIVEX_SANITIZE=ON -DPLIVEX_BUILD_MODULE=OFF -DPLIVEX_BUILD_BENCH=OFF) ;;
  *) echo "kind must be release or sanitize" >&2; exit 2 ;;
esac
rm -rf "$dir"
configure_build "$dir" "${args[@]}"
export CCACHE_DISABLE=1
/usr/bin/time -f "%e %U %S" -o "$dir/time.txt" ninja -C "$dir" -j "$JOBS" "$@" >"$dir/ninja.out"
read -r wall user sys <"$dir/time.txt"
echo "wall ${wall}s, CPU $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')s"
# .ninja_log: start end mtime output hash (milliseconds); objects sorted by their source folder
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ {
    area = $4; sub(/\/CMakeFiles\/.*$/, "", area)
    if ($4 ~ /cmake_pch/) area = "precompiled headers"
    t[area] += ($2 - $1) / 1000; c[area]++; all += ($2 - $1) / 1000 }
  END { for (a in t) printf "%-28s %5d units %8.1f s\n", a, c[a], t[a]; printf "%-28s %14s %8.1f s\n", "all steps", "", all }' \
  "$dir/.ninja_log" | sort
