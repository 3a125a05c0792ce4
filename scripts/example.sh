#!/usr/bin/env bash
# Installs everything, builds and installs plivex into the virtual environment, and runs an example.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup_all
cd "$ROOT"
echo "== pip install ."
"$VENV/bin/python" -m pip install -q .
echo "== example"
cd "$ROOT/examples"
"$VENV/bin/python" demo.py
