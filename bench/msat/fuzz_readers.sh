#!/usr/bin/env bash
# Builds the MSAT readers' libFuzzer target with clang (the MaxSAT sources instrumented, the rest
# linked from an existing release build) and runs it for a short while.
#   bench/msat/fuzz_readers.sh [seconds] [build_dir]
set -eu
SECS=${1:-60}
BUILD=${2:-build/release}
JOBS=${PLIVEX_JOBS:-3}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
cd "$ROOT/$BUILD"
FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -I$ROOT/src"
LIBS=$(find src -name 'libplivex_*.a' ! -name 'libplivex_maxsat.a' | sort | tr '\n' ' ')
ls "$ROOT"/src/maxsat/*.cpp "$ROOT/bench/msat/fuzz_readers.cpp" |
  xargs -P "$JOBS" -I{} sh -c 'clang++ '"$FLAGS"' -c "{}" -o "'"$OUT"'/$(basename "{}" .cpp).o"'
clang++ -fsanitize=fuzzer,address,undefined "$OUT"/*.o -Wl,--start-group $LIBS -Wl,--end-group \
  -ltbb -lantlr4-runtime -lz -ldl -lpthread -o "$OUT/fuzz_readers"
mkdir -p "$OUT/corpus"
printf '0p wcnf 3 3 10\n10 1 -3 0\n2 2 3 -1 0\n4 -2 0\n' > "$OUT/corpus/a"
printf '1h 1 2 0\n3 -1 0\r\n5 -2 0\n' > "$OUT/corpus/b"
printf '2* c\nmin: +2 x1 -3 ~x2 ;\n+1 x1 +2 x2 >= 1 ;\n+1 x1 -1 x2 = 0 ;\n' > "$OUT/corpus/c"
"$OUT/fuzz_readers" -max_total_time="$SECS" -timeout=20 -rss_limit_mb=2048 -max_len=512 "$OUT/corpus" 2>&1 | tail -5
