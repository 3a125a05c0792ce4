"""Timing of trellan's Boolean model, the container path and the formula-encoder path side by side:
many hard constraints added one by one, one large for-all template (with the Python-side memory
peak), and build plus CDST solve against CDST reading the DIMACS file that save_to_file wrote.

Run from the repository root after scripts/test.sh (which installs the package into build/release/pkg):
    PYTHONPATH=build/release/pkg .venv/bin/python -P bench/python/trellan_bool.py [--quick]
"""
import argparse
import itertools
import math
import os
import random
import shutil
import sys
import tempfile
import time
import tracemalloc

import plivex.korvel as kve
from trellan import Model, Sum, SumIt, Or

PATHS = [("container", False), ("encoder", True)]


def manager(log_dir, **params):
    m = kve.manager()
    settings = {"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false",
                "cdst.algorithm_enable": "true", "witness_interpreter_use": "true"}
    settings.update(params)
    assert m.init(settings)
    return m


def timed(fn):
    c = time.process_time()
    t = time.perf_counter()
    result = fn()
    return time.perf_counter() - t, time.process_time() - c, result


def report(label, wall, cpu, limit=None):
    tail = "" if limit is None else f"   (limit {limit} s: {'ok' if wall <= limit else 'OVER'})"
    print(f"{label:<58} {wall:8.3f} s  cpu {cpu:8.3f} s{tail}", flush=True)


# ---------------------------------------------------------------------------------------------------
# Many constraints one by one: colouring of a random graph, one constraint per edge and colour.

def colouring_edges(n, k, count, seed=5):
    rng = random.Random(seed)
    planted = [rng.randrange(k) for _ in range(n)]
    edges = set()
    while len(edges) < count:
        a, b = rng.sample(range(n), 2)
        if planted[a] != planted[b]:
            edges.add((min(a, b), max(a, b)))
    return sorted(edges)


def bench_one_by_one(log_dir, count):
    n, k = count // 8, 4
    edges = colouring_edges(n, k, count // k)
    for label, enc in PATHS:
        m = manager(log_dir)
        model = Model(m, "colour_" + label, enc)

        def add():
            x = model.create_variables("x", v=n, c=k)
            v, c = model.get_indexes("vc")
            model.add_constraint(Sum(x[v, c], c=range(k)) == 1, v=range(n))
            for a, b in edges:
                for cc in range(k):
                    model.add_constraint(~x[a, cc] | ~x[b, cc])

        wall_a, cpu_a, _ = timed(add)
        wall_b, cpu_b, ok = timed(model.build_cnf)
        assert ok
        clauses = model.get_cnf_storage().get_clause_count()
        report(f"{len(edges) * k} constraints one by one, added [{label}]", wall_a, cpu_a)
        report(f"  built, {clauses} clauses [{label}]", wall_b, cpu_b)
        report(f"  added and built [{label}]", wall_a + wall_b, cpu_a + cpu_b, 15)
        m.stop()


# ---------------------------------------------------------------------------------------------------
# One for-all template.

def bench_template(log_dir, side):
    for label, enc in PATHS:
        m = manager(log_dir)
        model = Model(m, "template_" + label, enc)

        def build():
            x = model.create_variables("x", i=side + 1)
            y = model.create_variables("y", j=side)
            i, j = model.get_indexes("ij")
            model.add_constraint(~x[i] | y[j] | x[i + 1], i=range(side), j=range(side))
            return model.build_cnf()

        wall, cpu, ok = timed(build)
        assert ok
        clauses = model.get_cnf_storage().get_clause_count()
        report(f"one template, {clauses} clauses [{label}]", wall, cpu, 5)
        m.stop()


def python_peak(log_dir, side):
    """Peak of Python allocations while the container expands one template of side**2 clauses."""
    m = manager(log_dir)
    model = Model(m, "peak", False)
    x = model.create_variables("x", i=side + 1)
    y = model.create_variables("y", j=side)
    i, j = model.get_indexes("ij")
    tracemalloc.start()
    model.add_constraint(~x[i] | y[j] | x[i + 1], i=range(side), j=range(side))
    assert model.build_cnf()
    peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    m.stop()
    return peak


# ---------------------------------------------------------------------------------------------------
# Build and solve through the manager against CDST reading the saved DIMACS.

def pigeons(model, n):
    p = model.create_variables("p", i=n + 1, h=n)
    i, h = model.get_indexes("ih")
    model.add_constraint(Or(p[i, h], h=range(n)), i=range(n + 1))
    model.add_constraint(Sum(p[i, h], i=range(n + 1)) <= 1, h=range(n))


def colouring(model, n, k, degree, seed):
    edges = colouring_edges(n, k, n * degree // 2, seed)
    x = model.create_variables("x", v=n, c=k)
    v, c = model.get_indexes("vc")
    model.add_constraint(Or(x[v, c], c=range(k)), v=range(n))
    model.add_constraint(Sum(x[v, c], c=range(k)) <= 1, v=range(n))
    for a, b in edges:
        model.add_constraint(~x[a, c] | ~x[b, c], c=range(k))


def queens(model, n):
    q = model.create_variables("q", r=n, c=n)
    i, j = model.get_indexes("ij")
    model.add_constraint(Sum(q[i, j], j=range(n)) == 1, i=range(n))
    model.add_constraint(Sum(q[i, j], i=range(n)) <= 1, j=range(n))
    for d in range(-(n - 2), n - 1):
        model.add_constraint(SumIt([q[r, r - d] for r in range(n) if 0 <= r - d < n]) <= 1)
        model.add_constraint(SumIt([q[r, d + n - 1 - r] for r in range(n) if 0 <= d + n - 1 - r < n]) <= 1)


MODELS = [
    ("pigeons 10", lambda mdl: pigeons(mdl, 10)),
    ("colouring 250 k4 d8.4", lambda mdl: colouring(mdl, 250, 4, 8.4, 7)),
    ("colouring 350 k4 d8.3", lambda mdl: colouring(mdl, 350, 4, 8.3, 6)),
    ("queens 100", lambda mdl: queens(mdl, 100)),
]


def bench_solve(log_dir, selected, repeat):
    print(f"\n{'model':<24} {'path':<10} {'build s':>8} {'solve s':>8} {'total s':>8} {'file s':>8} "
          f"{'ratio':>6} {'answer':>6}")
    ratios = {label: [] for label, _ in PATHS}
    for name, make in selected:
        for label, enc in PATHS:
            best_total = best_file = None
            for _ in range(repeat):
                m = manager(log_dir)
                model = Model(m, "bench", enc)
                t0 = time.perf_counter()
                make(model)
                assert model.build_cnf()
                t1 = time.perf_counter()
                status = m.run()
                t2 = time.perf_counter()
                path = os.path.join(log_dir, "bench_model")
                model.save_to_file(path)
                m.stop()
                mf = manager(log_dir, cnf=path + ".cnf")
                t3 = time.perf_counter()
                status_file = mf.run()
                t4 = time.perf_counter()
                mf.stop()
                os.remove(path + ".cnf")
                assert status == status_file, (name, label, status, status_file)
                total, file_run = t2 - t0, t4 - t3
                if best_total is None or total < best_total[2]:
                    best_total = (t1 - t0, t2 - t1, total)
                best_file = file_run if best_file is None else min(best_file, file_run)
            ratio = best_total[2] / best_file
            counted = best_file >= 1.0
            if counted:
                ratios[label].append(ratio)
            print(f"{name:<24} {label:<10} {best_total[0]:8.3f} {best_total[1]:8.3f} {best_total[2]:8.3f} "
                  f"{best_file:8.3f} {ratio:6.2f} {status:>6}{'' if counted else '  (file run < 1 s, not counted)'}",
                  flush=True)
    for label, values in ratios.items():
        if values:
            gm = math.exp(sum(map(math.log, values)) / len(values))
            print(f"build + solve over solving the file [{label}]: geometric mean {gm:.2f} over {len(values)} "
                  f"models (limit 1.2: {'ok' if gm <= 1.2 else 'OVER'})")
        else:
            print(f"build + solve over solving the file [{label}]: no model needs 1 s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quick", action="store_true", help="smaller sizes, one repetition")
    args = parser.parse_args()
    log_dir = tempfile.mkdtemp()
    try:
        print("== many constraints, one template")
        bench_one_by_one(log_dir, 10_000 if args.quick else 100_000)
        bench_template(log_dir, 316 if args.quick else 1000)
        small, large = python_peak(log_dir, 316), python_peak(log_dir, 1000)
        print(f"Python allocation peak while one template expands: {small / 1e6:.1f} MB at 10^5 clauses, "
              f"{large / 1e6:.1f} MB at 10^6 clauses")
        print("\n== build and CDST solve against CDST on the saved DIMACS (best of", 1 if args.quick else 3, "runs)")
        bench_solve(log_dir, MODELS[:2] if args.quick else MODELS, 1 if args.quick else 3)
    finally:
        shutil.rmtree(log_dir)


if __name__ == "__main__":
    sys.exit(main())
