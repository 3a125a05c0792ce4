#!/usr/bin/env bash
# Installs what is missing, checks the include layers, builds, and runs every test: C++ (ctest)
# and Python (pytest); with PLIVEX_SANITIZE=1 (set by .ci/run) the C++ programs labelled sanitize
# run under the sanitizers instead of in the release build, and the thread tests under
# ThreadSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup_all
cd "$ROOT"

echo "== layers"
"$VENV/bin/python" "$ROOT/scripts/check_layers.py"

# The thread tests that the ThreadSanitizer stage below runs: they compile alone in this build,
# so that its probe links each of them without a unity batch's other tests.
THREAD_TESTS=(tests/cpp/encoder/encoder_test.cpp tests/cpp/encoder/lexer_parser_test.cpp
  tests/cpp/sat/ksat/frontend_test.cpp tests/cpp/vavo/executor_test.cpp tests/cpp/vavo/parallel_dual_test.cpp
  tests/cpp/vavo/mip/mip_settings_test.cpp tests/cpp/vavo/mip/mip_clique_test.cpp
  tests/cpp/vavo/mip/local_mip_test.cpp tests/cpp/vavo/mip/mip_symmetry_test.cpp
  tests/cpp/pmip/pmip_run_test.cpp tests/cpp/pmip/pmip_parts_test.cpp)

# The parallel MIP's program runs beside ctest's jobs, not in one of them: its workers sleep through
# the scripted delays (36 s of wall time, under 1 s of CPU, 2 s under the sanitizers), which left
# one of two cores idle. ctest runs the others (-E '^pmip$'); finish_pmip fails the stage as ctest
# would.
pmip=""
trap '[ -z "$pmip" ] || kill "$pmip" 2>/dev/null || true' EXIT
start_pmip() {  # <build folder>
  (cd "$1/tests/cpp/pmip" && exec timeout 900 ./test_pmip --gtest_brief=1) >"$1/pmip.log" 2>&1 &
  pmip=$!
}
finish_pmip() {  # <build folder>
  local rc=0
  wait "$pmip" || rc=$?
  pmip=""
  if [ "$rc" -ne 0 ]; then
    cat "$1/pmip.log"
    echo "test_pmip failed (exit $rc)"
    return 1
  fi
  tail -n 1 "$1/pmip.log"
}

# With the sanitizer stage the C++ programs labelled sanitize are built and run there only, under the
# sanitizers: the release build leaves them out (their compile and run were a sixth of a cold
# two-core CI, each a second time), and its ctest runs the rest, with the cases of those programs
# that hold a run to a bound of time or memory (labelled timed: they skip under the sanitizers).
sanitized=0
[ "${PLIVEX_SANITIZE:-0}" = 1 ] && sanitized=1

echo "== build (RelWithDebInfo)"
configure_build "$BUILD" -DPLIVEX_UNITY_ALONE="$(IFS=';'; echo "${THREAD_TESTS[*]}")" \
  -DPLIVEX_SKIP_SANITIZED_TESTS="$([ "$sanitized" = 1 ] && echo ON || echo OFF)"
cmake --build "$BUILD" -j "$JOBS"

# Tests labelled long run only when asked for: ctest -L long.
if [ "$sanitized" = 1 ]; then
  echo "== C++ tests not labelled sanitize"
  ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure -LE '^(long|sanitize)$'
else
  echo "== C++ tests"
  start_pmip "$BUILD"
  ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure -LE long -E '^pmip$'
  finish_pmip "$BUILD"
fi

echo "== Python tests"
# The package is installed from the build by the same rules as the wheel's and put first on the
# path; -P keeps the source tree's plivex/ (which has no module) off it.
rm -rf "$BUILD/pkg"
cmake --install "$BUILD" --prefix "$BUILD/pkg" >/dev/null
# the tests run in one process more than there are jobs (each keeps its files in a temporary
# folder): every manager run sleeps through its control ticks, which left the cores idle for a
# sixth of the stage (two cores: 303 s with two processes, 250 s with three, 258 s with four)
workers=()
[ "$JOBS" -gt 1 ] && workers=(-n "$((JOBS + 1))")
PYTHONPATH="$BUILD/pkg" "$VENV/bin/python" -P -m pytest -q "${workers[@]}"

# The sanitizer stage builds the libraries and the C++ test programs it runs (those labelled
# sanitize) once more (no module, no benchmarks); .ci/run asks for it with PLIVEX_SANITIZE=1. The
# tests link all but a few tiny library units, so the stage builds every library unit rather than
# spend a probe link on leaving those out.
if [ "$sanitized" = 1 ]; then
  echo "== C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  SAN="$ROOT/build/sanitize"
  configure_build "$SAN" -DPLIVEX_SANITIZE=ON -DPLIVEX_BUILD_MODULE=OFF -DPLIVEX_BUILD_BENCH=OFF
  cmake --build "$SAN" -j "$JOBS"
  # Each GLCS solver takes a 4 MiB arena block, and the MaxSAT preprocessor makes thousands of
  # short-lived solvers: the sanitizer maps and poisons the shadow of every such block. Clearing
  # shadow by mmap (its default above 64 KiB) faults the pages in afresh each time; clearing it with
  # memset keeps them (the same shadow values; test_mxpr 243 s -> 161 s on one core).
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:clear_shadow_mmap_threshold=1073741824
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  start_pmip "$SAN"
  ctest --test-dir "$SAN" -j "$JOBS" --output-on-failure -L sanitize -E '^pmip$'
  finish_pmip "$SAN"
  unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# The thread tests under ThreadSanitizer: only their own test files and the library units these
# link (the probe links the release build's objects), at -O1 with line tables, tests at -Og.
if [ "${PLIVEX_SANITIZE:-0}" = 1 ] && [ "${PLIVEX_SKIP_TSAN:-0}" != 1 ]; then
  echo "== encoder, KSAT portfolio, VAVO executor, MIP symmetry-task and parallel MIP thread tests under ThreadSanitizer"
  TSAN="$ROOT/build/tsan"
  mkdir -p "$TSAN"
  PLIVEX_JOBS="$JOBS" "$VENV/bin/python" "$ROOT/scripts/linked_sources.py" "$BUILD" "${THREAD_TESTS[@]}" \
    >"$TSAN/sources.txt"
  # the flags are set anew: a tree configured before kept its own in the cache
  configure_build "$TSAN" -DPLIVEX_TSAN=ON -DPLIVEX_BUILD_MODULE=OFF -DPLIVEX_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DPLIVEX_SOURCE_LIST="$TSAN/sources.txt"
  # The parallel MIP over its scripted solver and through VAVO, built first and run beside the rest
  # of the build and the other thread tests: its workers sleep through the scripted delays (37 s
  # alone, 8 CPU s), and after the others it ran alone for half a minute more.
  cmake --build "$TSAN" -j "$JOBS" --target test_pmip
  TSAN_OPTIONS=halt_on_error=1 "$TSAN/tests/cpp/pmip/test_pmip" --gtest_brief=1 &
  pmip=$!
  cmake --build "$TSAN" -j "$JOBS"
  TSAN_OPTIONS=halt_on_error=1 "$TSAN/tests/cpp/encoder/test_encoder" --gtest_brief=1 \
    --gtest_filter='encoder.output_is_identical*:parser.concurrent*'
  TSAN_OPTIONS=halt_on_error=1 "$TSAN/tests/cpp/sat/ksat/test_sat_ksat" --gtest_brief=1 --gtest_filter='KsatFrontend.*'
  # The forked child is left out: the sanitizer does not follow a fork of a threaded process.
  TSAN_OPTIONS=halt_on_error=1 "$TSAN/tests/cpp/vavo/test_vavo" --gtest_brief=1 \
    --gtest_filter='VavoExecutor.*:VavoParallelDual.SmallModels:VavoParallelDual.SettingsAgree:-VavoExecutor.ForkedChild*'
  TSAN_OPTIONS=halt_on_error=1 "$TSAN/tests/cpp/vavo/test_vavo_mip" --gtest_brief=1 \
    --gtest_filter='MipSettings.*:Workers/MipCliqueQueries.*:LocalMipLauncher.*:MipSymmetryThreads.*'
  wait "$pmip"
  pmip=""
fi
