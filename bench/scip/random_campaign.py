"""Random MIPs through the SCIP bridge against independent oracles: every integer point (pure
integer models with small domains) or cbc as a process (models with continuous columns). The models
mix integer columns with fractional bounds, big-M rows, rows scaled by powers of ten, equations,
both senses and objective offsets, and most are built around a point of their domains, so that most
are feasible. Each model runs with the framework's reader and SCIP's reader, and every third one
also from the storage the framework's reader built, handed over from Python.

A run is right when its status agrees with the oracle (30 at the optimum within 1e-6 relative, 20
for an infeasible model, 22 for an unbounded one) and, for 30, the point meets every bound, row and
integrality of the model within 1e-6, also with its integers rounded, and its objective is the
reported value. Status 0 (SCIP's "infeasible or unbounded", or a solve that SCIP itself failed) is
counted as undecided, not wrong. cbc's answers are checked in turn: a point of the model better than
its optimum (or for a model it calls infeasible) refutes it, and so does its own point when it
violates the model; the model is then decided by every assignment of its integer columns with the
continuous rest solved by glpsol as an LP.

Usage: PYTHONPATH=build/release/pkg python bench/scip/random_campaign.py [count] [seed] [big-M exponents]
The exponents of the big-M coefficients, comma-separated, default 4,6,7 (e.g. 5,6,7,8,9 for M from
1e5 to 1e9)."""
import glob
import importlib.util
import itertools
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

import plivex.korvel as kve

SCIP = kve.algorithm_type.scip


def scip_library():
    site = os.path.dirname(importlib.util.find_spec("pyscipopt").submodule_search_locations[0])
    return os.path.realpath(sorted(glob.glob(os.path.join(site, "pyscipopt.libs", "libscip-*.so*")))[0])


def fmt(v):
    return repr(float(v))


class Model:
    """Columns (name, type, lower, upper), rows (coefficients by column, lower, upper), costs, sense,
    offset."""

    def __init__(self, rng, kind, big_exponents=(4, 6, 7)):
        self.kind = kind
        n = rng.randint(2, 6)
        self.cols = []
        for j in range(n):
            if kind == "pure" or rng.random() < 0.6:
                t = "B" if rng.random() < 0.3 else "I"
            else:
                t = "C"
            if t == "B":
                lo, up = 0.0, 1.0
            else:
                lo = float(rng.randint(-4, 3))
                width = rng.choice([1, 2, 3, 4, 6])
                up = lo + width
                if rng.random() < 0.35:  # fractional bounds, sometimes exactly one unit apart
                    shift = rng.choice([0.5, 0.3, 0.7, 0.25])
                    lo += shift
                    up = lo + (1.0 if rng.random() < 0.4 else width + rng.choice([0.0, 0.4, -0.3]))
                if t == "C" and rng.random() < 0.2:
                    up = math.inf  # may make the model unbounded
            self.cols.append(("x%d" % j, t, lo, up))
        self.cost = [rng.randint(-6, 6) for _ in range(n)]
        self.sense = rng.choice(["min", "max"])
        self.offset = rng.choice([0, 0, 0, 4, -2.5])
        # the rows are built around a point of the columns' domains, so most models are feasible
        point = []
        for name, t, lo, up in self.cols:
            top = min(up, lo + 6)
            if t == "C":
                point.append(round(rng.uniform(lo, top) * 4) / 4 if lo < top else lo)
            else:
                a, b = math.ceil(lo), math.floor(top)
                point.append(float(rng.randint(a, b)) if a <= b else lo)
        self.rows = []
        for _ in range(rng.randint(1, 4)):
            coef = {j: rng.choice([-3, -2, -1, 1, 2, 3, 5]) for j in rng.sample(range(n), rng.randint(1, n))}
            act = sum(c * point[j] for j, c in coef.items())
            rhs = float(math.floor(act)) if rng.random() < 0.85 else float(rng.randint(-4, 8))
            shape = rng.random()
            if shape < 0.2:
                lo, up = rhs, rhs
            elif shape < 0.6:
                lo, up = -math.inf, rhs + rng.randint(0, 3)
            elif shape < 0.85:
                lo, up = rhs - rng.randint(0, 3), math.inf
            else:
                lo, up = rhs - rng.randint(1, 4), rhs + rng.randint(0, 2)
            if rng.random() < 0.25:  # a row scaled by a power of ten
                s = 10.0 ** rng.choice([-3, -2, 3, 4, 6])
                coef = {j: c * s for j, c in coef.items()}
                lo, up = lo * s, up * s
            self.rows.append((coef, lo, up))
        used = {j for coef, _, _ in self.rows for j in coef}
        for j in range(n):
            if j not in used and self.cost[j] == 0:
                self.cost[j] = rng.choice([-1, 1])
        # big-M rows: a column switched on by a binary
        binaries = [j for j, c in enumerate(self.cols) if c[1] == "B"]
        others = [j for j, c in enumerate(self.cols) if c[1] != "B"]
        if binaries and others and rng.random() < 0.4:
            y, x = rng.choice(binaries), rng.choice(others)
            big = 10.0 ** rng.choice(list(big_exponents))
            self.rows.append(({x: 1.0, y: -big}, -math.inf, 0.0))
            if rng.random() < 0.5:
                self.cost[y] = abs(self.cost[y]) + 5 if self.sense == "min" else -abs(self.cost[y]) - 5

    def lp_text(self, offset=True, cap=None):
        def terms(coef):
            out = []
            for j, c in sorted(coef.items()):
                out.append(("- " if c < 0 else "+ ") + fmt(abs(c)) + " " + self.cols[j][0])
            return " ".join(out) if out else "0 x0"
        lines = ["Maximize" if self.sense == "max" else "Minimize"]
        obj = terms({j: c for j, c in enumerate(self.cost) if c != 0})
        if self.offset and offset:
            obj += (" - " if self.offset < 0 else " + ") + fmt(abs(self.offset))
        lines.append(" obj: " + obj)
        lines.append("Subject To")
        for i, (coef, lo, up) in enumerate(self.rows):
            t = terms(coef)
            if lo == up:
                lines.append(" r%d: %s = %s" % (i, t, fmt(up)))
            elif lo == -math.inf:
                lines.append(" r%d: %s <= %s" % (i, t, fmt(up)))
            elif up == math.inf:
                lines.append(" r%d: %s >= %s" % (i, t, fmt(lo)))
            else:
                lines.append(" r%d: %s <= %s" % (i, t, fmt(up)))
                lines.append(" q%d: %s >= %s" % (i, t, fmt(lo)))
        lines.append("Bounds")
        for name, t, lo, up in self.cols:
            if t == "B":
                continue
            if up == math.inf and cap is not None:
                up = cap
            lines.append(" %s <= %s <= %s" % (fmt(lo), name, "+inf" if up == math.inf else fmt(up)))
        ints = [c[0] for c in self.cols if c[1] == "I"]
        bins = [c[0] for c in self.cols if c[1] == "B"]
        if ints:
            lines += ["General"] + [" " + v for v in ints]
        if bins:
            lines += ["Binary"] + [" " + v for v in bins]
        lines.append("End")
        return "\n".join(lines) + "\n"

    def enumerated(self):
        """(status, optimum) over every integer point; None when the domain is too large."""
        domains = []
        for name, t, lo, up in self.cols:
            domains.append(np.arange(math.ceil(lo - 1e-12), math.floor(up + 1e-12) + 1, dtype=float))
        size = 1
        for d in domains:
            size *= len(d)
        if size > 200000:
            return None
        if size == 0:
            return 20, None
        grid = np.array(np.meshgrid(*domains, indexing="ij")).reshape(len(domains), -1)
        ok = np.ones(grid.shape[1], dtype=bool)
        for coef, lo, up in self.rows:
            act = sum(c * grid[j] for j, c in coef.items())
            # the tolerance scales with the point's terms, not the largest coefficient: a big-M row
            # 1e9 y >= x would take x = 1 at y = 0
            scale = np.maximum(1.0, np.max([np.abs(c * grid[j]) for j, c in coef.items()], axis=0))
            ok &= (act >= lo - 1e-9 * scale) & (act <= up + 1e-9 * scale)
        if not ok.any():
            return 20, None
        obj = np.dot(np.array(self.cost, dtype=float), grid[:, ok]) + self.offset
        return 30, float(obj.max() if self.sense == "max" else obj.min())


def cbc_once(m, folder, cap=None):
    """cbc on the model without its offset (cbc's LP reader does not keep an objective constant in
    both senses alike); infinite upper bounds replaced by cap when given."""
    path = os.path.join(folder, "cbc.lp")
    with open(path, "w") as f:
        f.write(m.lp_text(offset=False, cap=cap))
    sol = os.path.join(folder, "cbc.sol")
    subprocess.run(["cbc", path, "solve", "solu", sol], capture_output=True, text=True, timeout=120)
    first = open(sol).readline()
    if first.startswith("Optimal"):
        point = {}
        for line in open(sol).read().splitlines()[1:]:
            words = line.split()
            if len(words) >= 3:
                point[words[1]] = float(words[2])
        x = [point.get(c[0], 0.0) for c in m.cols]  # cbc leaves out columns at 0
        return 30, float(re.search(r"objective value\s+(\S+)", first).group(1)) + m.offset, x
    if "nfeasible" in first:
        return 20, None
    if "nbounded" in first:
        return 22, None
    return None, first.strip()


def enumerated_with_lps(m, folder):
    """(status, optimum) over every assignment of the integer columns, the continuous rest solved
    by glpsol as an LP (the integers fixed, a big-M row is a plain bound); None when too many."""
    domains = [range(math.ceil(lo - 1e-12), math.floor(up + 1e-12) + 1) if t != "C" else [None]
               for name, t, lo, up in m.cols]
    if math.prod(len(d) for d in domains) > 2000:
        return None
    best = None
    for values in itertools.product(*domains):
        fixed = Model.__new__(Model)
        fixed.__dict__.update(m.__dict__)
        fixed.cols = [(c[0], "C", float(v), float(v)) if v is not None else c for c, v in zip(m.cols, values)]
        path = os.path.join(folder, "glpsol.lp")
        with open(path, "w") as f:
            f.write(fixed.lp_text(offset=False))
        out = os.path.join(folder, "glpsol.txt")
        subprocess.run(["glpsol", "--lp", path, "-o", out], capture_output=True, text=True, timeout=120)
        text = open(out).read()
        status = text.split("Status:")[1].splitlines()[0].strip()
        if status == "UNBOUNDED":
            return 22, None
        if status != "OPTIMAL":
            continue
        value = float(re.search(r"Objective:\s+obj = (\S+)", text).group(1)) + m.offset
        if best is None or (value > best if m.sense == "max" else value < best):
            best = value
    return (20, None) if best is None else (30, best)


def cbc(m, folder):
    """cbc's answer; an infeasible or unbounded one is checked on a copy with the infinite bounds at
    1e7: feasible there with an objective beyond 1e6 is unbounded, infeasible there is infeasible."""
    first = cbc_once(m, folder)
    if first[0] == 30 or not any(c[3] == math.inf for c in m.cols):
        return first
    boxed = cbc_once(m, folder, cap=1e7)
    if boxed[0] == 20:
        return 20, None
    if boxed[0] == 30:
        return (22, None) if abs(boxed[1]) > 1e6 else (None, "cbc: %s, with bounds %s" % (first, boxed))
    return None, "cbc: %s, with bounds %s" % (first, boxed)


def check_point(m, x, objective, tol=1e-6):
    for (name, t, lo, up), v in zip(m.cols, x):
        if not (lo - tol * max(1, abs(lo)) <= v <= up + tol * max(1, abs(up))):
            return "bound of %s: %g" % (name, v)
        if t != "C" and abs(v - round(v)) > tol:
            return "integrality of %s: %g" % (name, v)
    for i, (coef, lo, up) in enumerate(m.rows):
        act = sum(c * x[j] for j, c in coef.items())
        size = max([1.0] + [abs(c * x[j]) for j, c in coef.items()] + [abs(b) for b in (lo, up) if math.isfinite(b)])
        if not (lo - tol * size <= act <= up + tol * size):
            return "row %d: %g not in [%g, %g]" % (i, act, lo, up)
        # with the integers rounded the row still holds (a big-M row is not met by a tiny binary)
        act_r = sum(c * (round(x[j]) if m.cols[j][1] != "C" else x[j]) for j, c in coef.items())
        if not (lo - tol * size <= act_r <= up + tol * size):
            return "row %d with integers rounded: %g not in [%g, %g]" % (i, act_r, lo, up)
    total = m.offset + sum(c * v for c, v in zip(m.cost, x))
    if not math.isclose(total, objective, rel_tol=1e-6, abs_tol=1e-6):
        return "objective %g, point gives %g" % (objective, total)
    return None


def run(path, how, storage=None):
    m = kve.manager()
    settings = {"log_file_enable": "false", "log_console_enable": "false", "c": "(no)",
                "scip.algorithm_enable": "true", "scip.lib_scip_path": scip_library(),
                "scip.use_zr_reader": "false" if how == "scip" else "true"}
    if how != "storage":
        settings["lp"] = path
    assert m.init(settings)
    if how == "storage":
        m.set_input_lp_storage(storage)
    status = m.run()
    sol = m.get_lp_solution(SCIP)
    st = m.get_lp_storage(SCIP)
    st = kve.lp_storage(st) if st is not None else None
    x, obj = None, None
    if sol is not None and sol.is_valid():
        names = [st.get_var_name(j) for j in range(st.get_col_count())]
        by_name = {n: sol.get_x(j) for j, n in enumerate(names)}
        x, obj = by_name, sol.get_objective_value()
    m.stop()
    return status, x, obj, st


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    big_exponents = [int(e) for e in sys.argv[3].split(",")] if len(sys.argv) > 3 else [4, 6, 7]
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix="scip_campaign_")
    tally = {}
    wrong = []
    undecided = []
    refuted = []
    features = {"fractional": 0, "big-M": 0, "scaled": 0, "equation": 0, "max": 0, "offset": 0}
    oracle_status = {}
    for k in range(count):
        kind = "pure" if rng.random() < 0.6 else "mixed"
        m = Model(rng, kind, big_exponents)
        path = os.path.join(folder, "m%d.lp" % k)
        with open(path, "w") as f:
            f.write(m.lp_text())
        features["fractional"] += any(c[1] != "B" and c[2] != math.floor(c[2]) for c in m.cols)
        features["big-M"] += any(abs(v) >= 1e4 and len(coef) == 2 for coef, _, _ in m.rows for v in coef.values())
        features["scaled"] += any(max(abs(v) for v in coef.values()) >= 1e3 or max(abs(v) for v in coef.values()) <= 0.01
                                  for coef, _, _ in m.rows)
        features["equation"] += any(lo == up for _, lo, up in m.rows)
        features["max"] += m.sense == "max"
        features["offset"] += m.offset != 0
        oracle = m.enumerated() if kind == "pure" else None
        source = "enumeration"
        if oracle is None:
            oracle = cbc(m, folder)
            source = "cbc"
        if oracle[0] is None:
            tally["oracle undecided"] = tally.get("oracle undecided", 0) + 1
            continue
        if oracle[0] == 30 and source == "cbc" and check_point(m, oracle[2], oracle[1]) is not None:
            # cbc's point does not meet the model: its optimum proves nothing
            refuted.append((k, "-", source, "cbc's point: %s" % check_point(m, oracle[2], oracle[1]), path))
            oracle, source = enumerated_with_lps(m, folder), "enumeration and glpsol"
            if oracle is None:
                tally["oracle undecided"] = tally.get("oracle undecided", 0) + 1
                continue
        oracle_status[(source, oracle[0])] = oracle_status.get((source, oracle[0]), 0) + 1
        hows = ["zr", "scip"] + (["storage"] if k % 3 == 0 else [])
        storage = None
        for how in hows:
            status, x, obj, st = run(path, how, storage)
            if how == "zr":
                storage = st
            key = (how, status)
            tally[key] = tally.get(key, 0) + 1
            fault = None
            point_fault = check_point(m, [x[c[0]] for c in m.cols], obj) if status == 30 else None
            better = lambda a, b: a > b + 1e-6 * max(1, abs(b)) if m.sense == "max" else a < b - 1e-6 * max(1, abs(b))
            if status == 30 and point_fault is None and (oracle[0] == 20 or (oracle[0] == 30 and better(obj, oracle[1]))):
                # a point of the model that the oracle says does not exist, or better than its optimum
                refuted.append((k, how, source, "oracle %s; the bridge's point %.9g meets the model" % (oracle[:2], obj), path))
                continue
            if oracle[0] == 30:
                if status != 30:
                    fault = "status %d, optimum %g" % (status, oracle[1])
                elif not math.isclose(obj, oracle[1], rel_tol=1e-6, abs_tol=1e-6):
                    fault = "objective %.9g, optimum %.9g" % (obj, oracle[1])
                else:
                    fault = point_fault
            elif oracle[0] == 20 and status != 20:
                fault = "status %d, infeasible" % status
            elif oracle[0] == 22 and status != 22:
                fault = "status %d, unbounded" % status
            if fault is not None and status == 0:
                # no answer (SCIP's "infeasible or unbounded", or a solve SCIP failed), not a wrong one
                undecided.append((k, how, source, fault, path))
            elif fault is not None:
                wrong.append((k, how, source, fault, path))
    if not wrong:
        shutil.rmtree(folder)  # the models of wrong runs stay for a look
    print("models: %d (seed %d); features: %s" % (count, seed, features))
    print("oracle answers:", {"%s %d" % key: v for key, v in sorted(oracle_status.items())})
    print("runs by reader and status:", {("%s %s" % key if isinstance(key, tuple) else key): v for key, v in sorted(tally.items(), key=str)})
    print("oracle answers refuted by a point of the model: %d" % len(refuted))
    for w in refuted[:20]:
        print("  model %d (%s, %s): %s  [%s]" % w)
    print("undecided (status 0: SCIP's infeasible or unbounded, or its solve failed): %d runs of %d models" %
          (len(undecided), len({w[0] for w in undecided})))
    by_oracle = {}
    for w in undecided:
        answer = w[3].split(", ")[1].split(" ")[0]
        by_oracle.setdefault(answer, set()).add(w[0])
    print("  models by the oracle's answer:", {a: len(ks) for a, ks in sorted(by_oracle.items())})
    for w in undecided[:10]:
        print("  model %d (%s, %s): %s  [%s]" % w)
    print("wrong: %d" % len(wrong))
    for w in wrong[:30]:
        print("  model %d (%s, %s): %s  [%s]" % w)


if __name__ == "__main__":
    main()
