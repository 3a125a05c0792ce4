"""Acceptance runs of the SCIP bridge on the random MIPs of random_campaign.py (big-M rows with M from
1e5 to 1e9): every model by both readers, in its own column order and with its columns shuffled
(the column order of the file), some under SCIP limits from a configuration file, the shuffled ones
on one manager reused for a batch of models. Oracles: every integer point for pure integer models,
else SCIP through pyscipopt in a process of its own, whose point is checked in turn (a point that
misses the model sends the model to every assignment of its integer columns with glpsol on the rest).

A run is right when its status and optimum agree with the oracle and its point meets the model (the
checks of random_campaign.py); under a limit (status 101 or 102) a point handed back must meet the
model and be no better than the optimum. Status 0 is undecided.

Usage: PYTHONPATH=build/release/pkg python bench/scip/acceptance_campaign.py [count] [seed]"""
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

import plivex.korvel as kve

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_campaign import Model, check_point, enumerated_with_lps, scip_library  # noqa: E402

SCIP = kve.algorithm_type.scip
LIMITS = [("limits/nodes", 1), ("limits/solutions", 1), ("limits/gap", 0.5), ("limits/time", 0),
          ("limits/stallnodes", 1)]
BATCH = 5  # models per reused manager

PYSCIPOPT = """import json, sys
from pyscipopt import Model
m = Model()
m.hideOutput()
m.readProblem(sys.argv[1])
m.optimize()
s = m.getStatus()
x = {v.name: m.getVal(v) for v in m.getVars()} if m.getNSols() > 0 and s == "optimal" else None
print(json.dumps([s, m.getObjVal() if x is not None else None, x]))
"""


def pyscipopt_answer(path):
    done = subprocess.run([sys.executable, "-c", PYSCIPOPT, path], capture_output=True, text=True, timeout=300)
    status, value, x = json.loads(done.stdout.splitlines()[-1])
    code = {"optimal": 30, "infeasible": 20, "unbounded": 22}.get(status)
    return code, value, x


def shuffled(m, rng):
    order = list(range(len(m.cols)))
    rng.shuffle(order)
    copy = Model.__new__(Model)
    copy.__dict__.update(m.__dict__)
    copy.cols = [m.cols[j] for j in order]
    copy.cost = [m.cost[j] for j in order]
    where = {j: k for k, j in enumerate(order)}
    copy.rows = [({where[j]: c for j, c in coef.items()}, lo, up) for coef, lo, up in m.rows]
    return copy


def manager_run(m, path, zr_reader):
    m.set_lp_file(path)
    assert m.set_params({"scip.use_zr_reader": zr_reader})
    status = int(m.run())
    sol = m.get_lp_solution(SCIP)
    st = m.get_lp_storage(SCIP)
    x = obj = None
    if sol is not None and sol.is_valid() and st is not None:
        st = kve.lp_storage(st)
        x = {st.get_var_name(j): sol.get_x(j) for j in range(st.get_col_count())}
        obj = sol.get_objective_value()
    return status, x, obj


def new_manager(folder, cfg="(no)"):
    m = kve.manager()
    assert m.init({"log_file_folder": os.path.join(folder, "logs"), "log_console_enable": "false", "c": cfg,
                   "scip.algorithm_enable": "true", "scip.lib_scip_path": scip_library()})
    return m


def judge(m, oracle, status, x, obj, limited):
    better = (lambda a, b: a > b + 1e-6 * max(1, abs(b))) if m.sense == "max" else \
        (lambda a, b: a < b - 1e-6 * max(1, abs(b)))
    point = [x[c[0]] for c in m.cols] if x is not None else None
    if status == 0:
        return "undecided"
    if limited and status in (101, 102):
        if point is None:
            return "right"
        fault = check_point(m, point, obj)
        if fault is None and oracle[0] == 30 and better(obj, oracle[1]):
            return "oracle refuted"
        return "right" if fault is None else "wrong: limit point " + fault
    if status == 30 and point is not None and check_point(m, point, obj) is None and \
            (oracle[0] == 20 or (oracle[0] == 30 and better(obj, oracle[1]))):
        return "oracle refuted"
    if oracle[0] == 30:
        if status != 30 or point is None:
            return "wrong: status %d, optimum %g" % (status, oracle[1])
        if not math.isclose(obj, oracle[1], rel_tol=1e-6, abs_tol=1e-6):
            return "wrong: objective %.9g, optimum %.9g" % (obj, oracle[1])
        fault = check_point(m, point, obj)
        return "right" if fault is None else "wrong: " + fault
    if status != oracle[0]:
        return "wrong: status %d, oracle %d" % (status, oracle[0])
    return "right"


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix="scip_acceptance_")
    tally, faults, sources = {}, [], {}
    reused = None
    for k in range(count):
        kind = "pure" if rng.random() < 0.6 else "mixed"
        m = Model(rng, kind, (5, 6, 7, 8, 9))
        path = os.path.join(folder, "m%d.lp" % k)
        with open(path, "w") as f:
            f.write(m.lp_text())
        oracle, source = (m.enumerated() if kind == "pure" else None), "enumeration"
        if oracle is None:
            code, value, x = pyscipopt_answer(path)
            oracle, source = (code, value), "pyscipopt"
            if code == 30 and check_point(m, [x[c[0]] for c in m.cols], value) is not None:
                oracle, source = enumerated_with_lps(m, folder), "enumeration and glpsol"
            elif code is None:
                oracle = None
        if oracle is None or oracle[0] is None:
            tally["no oracle"] = tally.get("no oracle", 0) + 1
            continue
        sources[source] = sources.get(source, 0) + 1
        mixed = shuffled(m, rng)
        mixed_path = os.path.join(folder, "s%d.lp" % k)
        with open(mixed_path, "w") as f:
            f.write(mixed.lp_text())
        runs = []
        fresh = new_manager(folder)
        for zr_reader in ("true", "false"):
            runs.append(("fresh " + zr_reader, m, False) + manager_run(fresh, path, zr_reader))
        fresh.stop()
        if k % BATCH == 0:
            if reused is not None:
                reused.stop()
            reused = new_manager(folder)
        for zr_reader in ("true", "false"):
            runs.append(("shuffled reused " + zr_reader, mixed, False) + manager_run(reused, mixed_path, zr_reader))
        if k % 3 == 0:
            name, value = LIMITS[(k // 3) % len(LIMITS)]
            cfg = os.path.join(folder, "limit.cfg")
            with open(cfg, "w") as f:
                f.write("scip_%s = %r\n" % (name, value))
            limited = new_manager(folder, cfg)
            for zr_reader in ("true", "false"):
                runs.append(("limit %s %s" % (name, zr_reader), m, True) + manager_run(limited, path, zr_reader))
            limited.stop()
        for how, model, limited, status, x, obj in runs:
            verdict = judge(model, oracle, status, x, obj, limited)
            key = verdict.split(":")[0]
            tally[key] = tally.get(key, 0) + 1
            if key == "wrong":
                faults.append((k, how, source, verdict, path))
    if reused is not None:
        reused.stop()
    # how often the bridge found SCIP's point off the model, and how often that ended the run undecided
    again = undecided = 0
    for name in os.listdir(os.path.join(folder, "logs")):
        with open(os.path.join(folder, "logs", name), errors="replace") as f:
            text = f.read()
        again += text.count("solving again with <numerics/feastol>")
        undecided += text.count("at a point that misses the model")
    tally["bridge solved again"] = again
    tally["bridge ended undecided at a point off the model"] = undecided
    if not faults:
        shutil.rmtree(folder)
    print("models: %d (seed %d); oracles: %s" % (count, seed, sources))
    print("runs:", sum(v for key, v in tally.items() if key in ("right", "wrong", "undecided", "oracle refuted")), tally)
    for f in faults[:30]:
        print("  model %d (%s, %s): %s  [%s]" % f)


if __name__ == "__main__":
    main()
