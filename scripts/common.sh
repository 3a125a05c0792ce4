# Shared by the setup, test and example scripts: installs what is missing, quickly when nothing is.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VENV="$ROOT/.venv"
BUILD="$ROOT/build/release"
JOBS="${PLIVEX_JOBS:-$(nproc)}"
# pip's build of the package (build/pip) keeps to the same number of jobs.
export CMAKE_BUILD_PARALLEL_LEVEL="$JOBS"

APT_PACKAGES=(g++ cmake ninja-build ccache git libtbb-dev libantlr4-runtime-dev antlr4
  default-jre-headless nlohmann-json3-dev libboost-dev libgtest-dev libgmock-dev
  libbenchmark-dev zlib1g-dev
  # peers run as programs by tests and benchmarks, to compare answers and times
  glpk-utils coinor-clp coinor-cbc clasp cryptominisat picosat)

install_debian_packages() {
  local missing=()
  for p in "${APT_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "== installing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# Python 3.13 from pyenv when present, else python3.13 on PATH, else the newest python3 there is.
find_python() {
  local c
  for c in "${PLIVEX_PYTHON:-}" "$HOME"/.pyenv/versions/3.13*/bin/python3.13 \
           "$(command -v python3.13 || true)"; do
    [ -n "$c" ] && [ -x "$c" ] && { echo "$c"; return; }
  done
  for c in python3.14 python3.12 python3.11 python3; do
    command -v "$c" >/dev/null && { command -v "$c"; return; }
  done
  echo "no Python 3 found" >&2
  exit 1
}

setup_venv() {
  if [ ! -x "$VENV/bin/python" ]; then
    local py
    py="$(find_python)"
    echo "== creating virtual environment with $py"
    "$py" -m venv "$VENV"
  fi
  local stamp="$VENV/.requirements-stamp"
  if [ ! -f "$stamp" ] || [ "$ROOT/requirements-dev.txt" -nt "$stamp" ]; then
    echo "== installing Python packages"
    "$VENV/bin/python" -m pip install -q --upgrade pip
    "$VENV/bin/python" -m pip install -q -r "$ROOT/requirements-dev.txt"
    touch "$stamp"
  fi
}

setup_all() {
  install_debian_packages
  setup_venv
}

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# The release, sanitizer and ThreadSanitizer objects of the tree take several GB: a cache smaller
# than 20 GB evicts them before the next run needs them (a warm run then compiles afresh). A larger
# size the cache was given (ccache -M) or CCACHE_MAXSIZE stands.
if [ -z "${CCACHE_MAXSIZE:-}" ] && command -v ccache >/dev/null; then
  if ! ccache -k max_size 2>/dev/null | awk '{ v = $1 + 0; u = match($0, /[KMGTkmgt]/) ? toupper(substr($0, RSTART, 1)) : "G"
      if (u == "T") v *= 1024; else if (u == "M") v /= 1024; else if (u == "K") v /= 1048576
      exit !(v == 0 || v >= 20) }'; then
    export CCACHE_MAXSIZE=20G
  fi
fi

# configure_build <dir> [cmake args...]
configure_build() {
  local dir="$1"; shift
  # Line tables are all the test builds' backtraces need; full debug info cost a third of each
  # library unit's compile time. The units compile in unity batches (PLIVEX_UNITY=OFF: one by one).
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DPLIVEX_UNITY="${PLIVEX_UNITY:-ON}" \
    -DPython_EXECUTABLE="$VENV/bin/python" \
    -Dpybind11_DIR="$("$VENV/bin/python" -m pybind11 --cmakedir)" "$@" >/dev/null
}
