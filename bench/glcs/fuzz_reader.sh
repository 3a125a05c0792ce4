#!/usr/bin/env bash
# Builds the reader's libFuzzer target with clang (the GLCS sources instrumented, the rest
# linked from an existing release build) and runs it for a short while.
#   bench/glcs/fuzz_reader.sh [seconds] [build_dir]
set -eu
SECS=${1:-60}
BUILD=${2:-build/release}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
cd "$ROOT/$BUILD"
FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I$ROOT/src"
LIBS="src/framework/libplivex_framework.a src/sat/cdst/libplivex_sat_cdst.a src/ulmo/libplivex_ulmo.a
      src/formats/libplivex_formats.a src/encoder/libplivex_encoder.a src/model/libplivex_model.a
      src/runtime/libplivex_runtime.a src/core/libplivex_core.a"
clang++ $FLAGS "$ROOT/bench/glcs/fuzz_reader.cpp" "$ROOT"/src/sat/glcs/*.cpp \
  -Wl,--start-group $LIBS -Wl,--end-group -ltbb -lantlr4-runtime -lz -ldl -lpthread -o "$OUT/fuzz_reader"
mkdir -p "$OUT/corpus"
printf 'p cnf 3 2\n1 -3 0\n2 3 -1 0\n' > "$OUT/corpus/a.cnf"
printf 'c x\r\np cnf 2 1\r\n1\n  -2 0\r\n' > "$OUT/corpus/b.cnf"
"$OUT/fuzz_reader" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=1024 -max_len=4096 "$OUT/corpus" 2>&1 | tail -5
