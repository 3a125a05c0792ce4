"""Thousands of mutated input files through every family that reads them (see
tests/python/mutated_inputs.py): counts the runs and lists every answer given beside an ERROR line that the
loading does not recover from by its own rule.

    PYTHONPATH=build/release/pkg .venv/bin/python -P bench/python/mutated_inputs.py [count per file] [seed]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "python"))
import mutated_inputs  # noqa: E402


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    start = time.time()
    with tempfile.TemporaryDirectory() as folder:
        failures, runs = mutated_inputs.check_mutations(folder, count, seed)
    print(f"{runs} runs of mutated files in {time.time() - start:.1f} s: {len(failures)} answers with an ERROR")
    for name, k, family, status, errors, _ in failures[:20]:
        print(f"  {name} #{k} {family} -> {status}: {errors[0] if errors else ''}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
