"""Managers in processes that run on separate cores must not slow each other down: the control thread
of a run works where its process was allowed to run, never on a processor the process was not given."""
import os
import statistics
import subprocess
import sys

import pytest

# One process: pinned to the core named first, it times `run()` of fresh managers on a one-clause CNF
# once the parent says go, and prints the shortest in seconds (the least disturbed by other work on
# the machine; a core that every process needs slows every run).
CHILD = r"""
import os, sys, time
os.sched_setaffinity(0, {int(sys.argv[1])})
import plivex.korvel as kve
cnf, log_dir, runs = sys.argv[2], sys.argv[3], int(sys.argv[4])
settings = {"c": "(no)", "log_file_folder": log_dir, "log_console_output_level": "error",
            "cdst.algorithm_enable": "true", "cnf": cnf}
def one():
    m = kve.manager()
    assert m.init(settings)
    t0 = time.perf_counter()
    assert m.run() == 10
    spent = time.perf_counter() - t0
    m.stop()
    return spent
one()  # warm-up: first use of the module and the file cache
print("ready", flush=True)
sys.stdin.readline()
print(min(one() for _ in range(runs)), flush=True)
"""


def run_together(cores, cnf, tmp_path, runs):
    """The shortest `run()` of each process, one process per core, all started at once."""
    procs = []
    for core in cores:
        log_dir = tmp_path / f"log{core}"
        log_dir.mkdir(exist_ok=True)
        procs.append(subprocess.Popen([sys.executable, "-P", "-c", CHILD, str(core), str(cnf), str(log_dir), str(runs)],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True))
    try:
        for p in procs:
            assert p.stdout.readline().strip() == "ready"
        for p in procs:
            p.stdin.write("go\n")
            p.stdin.flush()
        medians = [float(p.stdout.readline()) for p in procs]
        for p in procs:
            assert p.wait(timeout=120) == 0
        return medians
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()


def test_runs_on_separate_cores_do_not_slow_each_other(tmp_path):
    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) < 4:
        pytest.skip("needs at least 4 CPUs")
    # processor 1 is left out: a core none of the processes was given must not be where they meet
    cores = [c for c in allowed if c != 1][:6]
    cnf = tmp_path / "one.cnf"
    cnf.write_text("p cnf 1 1\n1 0\n")
    # each core's own time alone is the yardstick: on a shared machine the cores carry unequal loads
    alone = [run_together([core], cnf, tmp_path, 9)[0] for core in cores]
    together = run_together(cores, cnf, tmp_path, 9)
    slowdown = statistics.median(t / (a + 0.01) for a, t in zip(alone, together))
    # the same work on as many cores as processes: the shared machine's noise, not a multiple of the
    # process count
    assert slowdown < 2.0, (len(cores), alone, together)
