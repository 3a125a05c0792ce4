"""Timing of trellan's LP front end: building large models through scalar operators, from_terms rows and
arrays, quicksum, iteration of expression arrays, and the overhead over korvel's own MPS reading and
solving on the netlib models.

Run from the repository root after a build (plivex importable):
    PYTHONPATH=. .venv/bin/python bench/python/trellan_lp.py [--quick]
"""
import argparse
import csv
import gzip
import math
import os
import random
import re
import shutil
import sys
import tempfile
import time

import numpy as np

import plivex.korvel as kve
from trellan import LinearExpression, LinearModel, quicksum

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NETLIB = os.path.join(ROOT, "..", "shared", "data", "lp")
ULMO = kve.algorithm_type.ulmo
REPEAT = 3


def manager(log_dir, **params):
    m = kve.manager()
    settings = {"c": "(no)", "log_file_folder": log_dir, "ulmo.algorithm_enable": "true",
                "log_console_output_level": "error"}
    settings.update(params)
    assert m.init(settings)
    return m


def timed(fn):
    t = time.perf_counter()
    result = fn()
    return time.perf_counter() - t, result


_cpu = {}


def timed_cpu(fn):
    # wall time and the process's CPU time: on a shared machine the second shows the cost itself
    c = time.process_time()
    wall, result = timed(fn)
    _cpu["last"] = time.process_time() - c
    return wall, result


def report(label, seconds, limit=None):
    tail = "" if limit is None else f"   (limit {limit} s: {'ok' if seconds <= limit else 'OVER'})"
    cpu = _cpu.pop("last", None)
    cpu_text = "" if cpu is None else f"  cpu {cpu:7.3f} s"
    print(f"{label:<62} {seconds:8.3f} s{cpu_text}{tail}", flush=True)


def rows_of_ten(n_rows, n_cols, seed=1):
    rng = np.random.default_rng(seed)
    cols = rng.integers(0, n_cols, size=(n_rows, 10))
    cols.sort(axis=1)
    coefs = rng.uniform(1, 5, size=(n_rows, 10)).round(3)
    return cols.tolist(), coefs.tolist(), rng.uniform(10, 100, size=n_rows).tolist()


def bench_rows(log_dir, n_rows):
    cols, coefs, rhs = rows_of_ten(n_rows, n_rows)
    m = manager(log_dir)

    model = LinearModel(m, "scalar", ULMO)
    xs = model.create_variable("x", shape=(n_rows,)).tolist()

    def scalar():
        for idx, cf, b in zip(cols, coefs, rhs):
            e = cf[0] * xs[idx[0]]
            for k in range(1, 10):
                e = e + cf[k] * xs[idx[k]]
            model.add_constraint(e <= b)
    t, _ = timed_cpu(scalar)
    assert model.get_constraint_count() == n_rows
    report(f"{n_rows} rows of 10 terms: scalar operators, add_constraint", t, 8 if n_rows == 10**5 else None)

    model = LinearModel(m, "terms", ULMO)
    model.create_variable("x", shape=(n_rows,))

    def terms():
        rows = [LinearExpression.from_terms(idx, cf, var_count=n_rows) <= b for idx, cf, b in zip(cols, coefs, rhs)]
        model.add_constraints(rows)
    t, _ = timed_cpu(terms)
    assert model.get_constraint_count() == n_rows and model.get_nonzero_count() > 9 * n_rows
    report(f"{n_rows} rows of 10 terms: from_terms rows, one add_constraints", t, 3 if n_rows == 10**5 else None)
    m.stop()


def bench_transport(log_dir, n):
    rng = np.random.default_rng(2)
    supply = rng.uniform(50, 100, size=n)
    demand = supply.sum() / n * rng.uniform(0.5, 0.9, size=n)
    cost = rng.uniform(1, 20, size=(n, n))
    m = manager(log_dir)

    def build():
        model = LinearModel(m, "transport", ULMO)
        x = model.create_variable("x", shape=(n, n))
        model.add_constraints(x.sum(axis=1) <= supply, "supply")
        model.add_constraints(x.sum(axis=0) >= demand, "demand")
        model.minimize(x.dot(cost))
        return model
    t, model = timed_cpu(build)
    assert model.get_nonzero_count() == 2 * n * n
    report(f"{n}x{n} transport model by arrays (build, hand over)", t, 2 if n == 1000 else None)
    m.stop()


def bench_quicksum(log_dir, n):
    m = manager(log_dir)
    model = LinearModel(m, "sum", ULMO)
    x = model.create_variable("x", shape=(n,))
    # the terms come in random column order, made in that order as a program's loop would make them
    order = list(range(n))
    random.Random(3).shuffle(order)
    variables = [x[j] for j in order]
    t, total = timed_cpu(lambda: quicksum(variables))
    assert total.size() == n
    report(f"quicksum of {n} variables in random order", t, 2 if n == 10**6 else None)
    terms = [LinearExpression.from_terms([j], [1.5], var_count=n) for j in order]
    t, total = timed_cpu(lambda: quicksum(terms))
    assert total.size() == n
    report(f"quicksum of {n} expression terms in random order", t, 2 if n == 10**6 else None)

    arr = x * 2.0
    t, count = timed_cpu(lambda: sum(1 for _ in arr))
    assert count == n
    report(f"iterating a {n}-row expression array", t, 5 if n == 10**6 else None)
    m.stop()


def netlib_files(quick):
    names = sorted(f for f in os.listdir(NETLIB) if f.endswith(".mps.gz"))
    return names[:6] if quick else names


def netlib_answers():
    with open(os.path.join(NETLIB, "..", "answers.csv")) as f:
        return {row["file"]: float(row["answer"]) for row in csv.DictReader(f) if row["kind"] == "lp-min"}


def read_run(path):
    """korvel reads the MPS file and ULMO solves it. Returns the status, the objective, the parse time that
    korvel logs, the run time, the storage read, and the run time less ULMO's own solve time (the read as
    a Python program meets it: manager, file and parse)."""
    log_dir = tempfile.mkdtemp()
    m = manager(log_dir, lp=path)
    t, status = timed(m.run)
    sol = m.get_lp_solution(ULMO)
    storage = m.get_lp_storage(ULMO)
    m.stop()
    parse = solve = None
    for name in sorted(os.listdir(log_dir)):
        text = open(os.path.join(log_dir, name), errors="replace").read()
        found = re.findall(r"Parsing duration = ([0-9.]+) \((mks|ms|sec|min)\)", text)
        if found:
            value, unit = found[-1]
            parse = float(value) * {"mks": 1e-6, "ms": 1e-3, "sec": 1.0, "min": 60.0}[unit]
        found = re.findall(r"ULMO solve time : ([0-9.]+) \(sec\)", text)
        if found:
            solve = float(found[-1])
    shutil.rmtree(log_dir)
    objective = sol.get_objective_value() if sol is not None else None
    return status, objective, parse, t, storage, t - (solve or 0.0)


def model_data(storage):
    n, m = storage.get_col_count(), storage.get_row_count()
    matrix = np.zeros((m, n))
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        matrix[r, c] += v
    return {
        "n": n, "matrix": matrix,
        "types": [storage.get_var_type(j) for j in range(n)],
        "lb": [storage.get_lower_var_bound(j) for j in range(n)],
        "ub": [storage.get_upper_var_bound(j) for j in range(n)],
        "lo": np.array([storage.get_row_left_border(i) for i in range(m)]),
        "up": np.array([storage.get_row_right_border(i) for i in range(m)]),
        "cost": np.array([storage.get_objective_coef(j) for j in range(n)]),
        "offset": storage.get_objective_offset(), "maximize": storage.get_maximization(),
    }


def build_by_arrays(m, d):
    # the rows in the file's order, so that ULMO meets the same model as when it reads the file
    model = LinearModel(m, "netlib", ULMO)
    x = model.create_variable("x", shape=(d["n"],), vtype=d["types"], lb=d["lb"], ub=d["ub"])
    model.add_range_constraints(d["matrix"] @ x, d["lo"], d["up"])
    model.set_objective(x @ d["cost"] + d["offset"], maximize=d["maximize"])
    return model


def bench_netlib(log_dir, quick):
    answers = netlib_answers()
    print(f"\n{'model':<10} {'parse ms':>8} {'read ms':>8} {'build ms':>9} {'/parse':>7} {'/read':>6} "
          f"{'file run s':>10} {'build+solve s':>13} {'ratio':>6}  optimum")
    parse_ratios, read_ratios, solve_ratios = [], [], []
    tmp = tempfile.mkdtemp()
    for name in netlib_files(quick):
        path = os.path.join(tmp, name[:-3])
        with gzip.open(os.path.join(NETLIB, name), "rb") as fin, open(path, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        # best of three: the machine is shared, the smallest time is the least disturbed one
        runs = [read_run(path) for _ in range(REPEAT)]
        storage = runs[0][4]
        parse = min(r[2] for r in runs)
        file_run = min(r[3] for r in runs)
        read = min(r[5] for r in runs)
        ulmo_solve = min(r[3] - r[5] for r in runs)
        data = model_data(storage)
        build_t = total_t = float("inf")
        for _ in range(REPEAT):
            m = manager(log_dir)
            t, model = timed(lambda: build_by_arrays(m, data))
            solve_t, code = timed(model.solve)
            got = model.get_objective_value()
            m.stop()
            build_t = min(build_t, t)
            total_t = min(total_t, t + solve_t)
        expected = answers.get("lp/" + name)
        ok = got is not None and expected is not None and math.isclose(got, expected, rel_tol=1e-6, abs_tol=1e-9)
        parse_ratios.append(build_t / parse)
        read_ratios.append(build_t / read)
        if ulmo_solve >= 0.1:
            solve_ratios.append(total_t / file_run)
        print(f"{name[:-7]:<10} {1000 * parse:8.2f} {1000 * read:8.1f} {1000 * build_t:9.2f} {build_t / parse:7.2f} "
              f"{build_t / read:6.2f} {file_run:10.3f} {total_t:13.3f} {total_t / file_run:6.2f}  "
              f"{'ok' if ok else 'DIFFERS'} ({code})", flush=True)
        os.remove(path)

    def gm(v):
        return math.exp(sum(math.log(r) for r in v) / len(v)) if v else float("nan")
    print(f"array-path build over korvel's MPS parse: geometric mean {gm(parse_ratios):.2f}, "
          f"max {max(parse_ratios):.2f} (limit 2)")
    print(f"array-path build over korvel's read as Python meets it: geometric mean {gm(read_ratios):.2f}, "
          f"max {max(read_ratios):.2f}")
    print(f"build + ULMO solve over ULMO from the file, models ULMO needs >= 0.1 s for ({len(solve_ratios)}): "
          f"geometric mean {gm(solve_ratios):.2f} (limit 1.2)")


def call_cost():
    # the price of one korvel call from Python on this machine now: the figures above scale with it
    e = kve.linear_expression()
    f = e.get_constant
    t = time.perf_counter()
    for _ in range(10**6):
        f()
    return (time.perf_counter() - t) * 1e6 / 10**6


def main():
    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"one korvel call from Python: {call_cost():.3f} us")
    parser = argparse.ArgumentParser()
    parser.add_argument("--quick", action="store_true", help="smaller sizes and six netlib models")
    args = parser.parse_args()
    log_dir = tempfile.mkdtemp()
    big = 10**4 if args.quick else 10**5
    bench_rows(log_dir, big)
    bench_transport(log_dir, 300 if args.quick else 1000)
    bench_quicksum(log_dir, big * 10)
    bench_netlib(log_dir, args.quick)


if __name__ == "__main__":
    sys.exit(main())
