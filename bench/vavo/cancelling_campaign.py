"""Random campaign of small pure-integer MIPs with rows of huge cancelling terms (1e8 to 1e12 that
cancel to a small net), sides a few 1e-6 off an integer, big-M rows, equations, infeasible pairs and
unbounded models, on every VAVO road, against exact enumeration in rational arithmetic.

The models are those of tests/python/test_vavo_cancelling.py (the suite keeps a fixed seed set of
them); here about one in ten also gets an unbounded integer column z >= 0 that improves the objective
and only helps its row, so the model is unbounded exactly when the rest has a point.

A 30 is right when its objective lies between the exact optimum (no violation at all) and the best
point allowed a miss of 1e-6 max(1, |side|) + 1e-12 times the row's largest term, and its point keeps
within that allowance (tests/python/exact_mip.py); a 20 when no such point exists; a 22 only on an
unbounded model. 0, 101 and 102 count as undecided.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/cancelling_campaign.py
       [--count N] [--seed S] [--roads a,b] [--jobs J]
Prints one line per wrong or undecided run and a table per road."""
import argparse
import collections
import multiprocessing
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))

import exact_mip  # noqa: E402
from test_vavo_cancelling import random_model, write_mps  # noqa: E402

import plivex.korvel as kve  # noqa: E402

VAVO = kve.algorithm_type.vavo
THREADS = {"vavo.threads": "3", "vavo.pmip_threads": "3"}
ROADS = {
    "default": {},
    "nopre": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "3"},
    "pmip_nopre": {"vavo.pmip_use": "true", "vavo.pmip_threads": "3", "vavo.presolve": "false"},
    "pmipauto": {"vavo.pmip_use": "auto", **THREADS},
    "pmipauto_nopre": {"vavo.pmip_use": "auto", **THREADS, "vavo.presolve": "false"},
    "dizo": {"vavo.dizo_use": "true"},
}


def with_ray(text, maximise):
    """The MPS text with an integer column z >= 0 that improves the objective and enters one more
    row, z - x0 >= -100, which it can always meet."""
    lines = text.split("\n")
    k = lines.index("COLUMNS")
    lines.insert(k, " G ray")
    end = lines.index(" M1 'MARKER' 'INTEND'")
    lines[end:end] = [f" z obj {1 if maximise else -1}", " z ray 1", " x0 ray -1"]
    rhs = lines.index("RHS")
    lines.insert(rhs + 1, " rhs ray -100")
    bounds = lines.index("BOUNDS")
    lines.insert(bounds + 1, " LO bnd z 0")
    return "\n".join(lines)


def one(job):
    seed, roads = job
    rng = random.Random(seed)
    model = random_model(rng)
    ray = rng.random() < 0.1
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "m.mps")
        write_mps(model, path)
        exact = exact_mip.read_mps(path)
        answers = exact_mip.optima(exact)
        if ray:
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(with_ray(text, model[5] == "MAX"))
        for road in roads:
            m = kve.manager()
            assert m.init({"log_file_folder": tmp, "c": "(no)", "vavo.algorithm_enable": "true",
                           "log_console_enable": "false", "vavo.output_flag": "false", "lp": path,
                           "vavo.time_limit": "60", **ROADS[road]})
            status = int(m.run())
            sol = m.get_lp_solution(VAVO)
            obj = x = None
            if sol is not None and sol.is_valid():
                obj = sol.get_objective_value()
                x = [sol.get_x(j) for j in range(sol.get_x_size())]
            m.stop()
            out.append((seed, road, status, judge(exact, answers, ray, status, obj, x)))
    return out


def judge(exact, answers, ray, status, obj, x):
    """'right', 'undecided' or what is wrong."""
    if status in (0, 101, 102):
        return "undecided"
    if ray:
        if status == 22:
            return "right" if answers[1] is not None else "22 on a model with no point"
        if status == 20:
            return "right" if answers[0] is None else f"20, but the rest has the point of {answers[0]}"
        return f"status {status} on an unbounded model"
    if status == 22:
        return "22 on a bounded model"
    verdict = exact_mip.judge(exact, answers, status, obj, x[:len(exact.names)] if x else x)
    return "right" if verdict is None else verdict


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=1000)
    ap.add_argument("--roads", default=",".join(ROADS))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("PLIVEX_JOBS", "4")))
    args = ap.parse_args()
    roads = args.roads.split(",")
    table = collections.defaultdict(collections.Counter)
    jobs = [(args.seed + i, roads) for i in range(args.count)]
    with multiprocessing.Pool(args.jobs) as pool:
        for result in pool.imap_unordered(one, jobs, chunksize=4):
            for seed, road, status, verdict in result:
                kind = verdict if verdict in ("right", "undecided") else "wrong"
                table[road][kind] += 1
                if kind != "right":
                    print(f"seed {seed} {road}: status {status}: {verdict}", flush=True)
    print(f"{'road':16} {'models':>7} {'right':>7} {'wrong':>6} {'undecided':>10}")
    for road in roads:
        t = table[road]
        n = sum(t.values())
        print(f"{road:16} {n:7} {t['right']:7} {t['wrong']:6} {t['undecided']:6} ({100 * t['undecided'] / max(n, 1):.1f}%)")


if __name__ == "__main__":
    main()
