#!/usr/bin/env python3
"""Random QPs with planted answers, solved by VAVO through plivex.korvel (the manager reads each QP from
a free MPS file, as a user's run does), one process per solve under a timeout, judged in exact arithmetic
against what was written into the file.

Planted optimum: x*, the sides it meets and their multipliers are drawn, c = A'y + z - Qx* follows,
so x* is optimal. Q = s (B'B + D) with s = 10^k, k in -6..7, B integer and rank-deficient at times,
columns without curvature (some at a far bound of 1e9 or 2e9), equality, one-sided and ranged rows,
degenerate multipliers, maximisation (the objective negated). Unbounded QPs: two free columns with
equal curvature and equal row entries whose costs differ, so e_j - e_k is a ray in the null space of Q.
Non-convex QPs: one diagonal entry made negative.

Judging: 30 needs a point that meets every bound and row within 1e-6 (relative, summed exactly), whose
exact objective is the planted one within 1e-6 (relative), whose reported objective is its own, and
whose multipliers (least squares over the sides the point meets, residual summed exactly) balance the
gradient within 1e-6 of its scale with the signs of their sides; 22 is right on an unbounded QP; a
non-convex QP must be refused (101 and "not positive (negative) semidefinite" in the log). Anything else on a QP
with an optimum is wrong (30 off the optimum, 22, 20) or an error (101, any other status), a time
limit is a hang, a signal a crash. SCIP (pyscipopt, its own process) gives a second opinion where asked.

Rows in other units (--row-scale 3,10): four rows in five written times +-{1, 3} 10^k, k in the range,
their multipliers 2^-e times (f ~ 2^e), so that the costs and the planted point are those of the rows
written plain; --pairs adds to one row in three a cancelling pair B x_a - B x_b of B = 10^(6..10) on
columns of the planted point within 2. Every number written stays an exact double: the planted point
is then exactly optimal for the file (a row whose activity would round keeps smaller units).

Usage: qp_planted_campaign.py OUT_DIR [--count 1000] [--seed 960000] [--jobs 3] [--reg0] [--scip]
       [--limit 30] [--only SEED,...] [--scip K] [--columns 2,30] [--row-scale 3,10] [--pairs]
Prints one line per QP that is not right and a tally; OUT_DIR keeps the files and results.json."""
import argparse
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction as F

import numpy as np

INF = math.inf


def dyadic(rng, lo, hi, denominator):
    return F(rng.randint(int(lo * denominator), int(hi * denominator)), denominator)


def exact_double(v):
    return v in (INF, -INF) or F(float(v)) == v


def scaled_row(rng, entries, x, row_scale, pair_terms, pair_columns):
    """The row in other units: times f = +-{1, 3} 10^k, k drawn from row_scale (four rows in five), and
    with a cancelling pair B x_a - B x_b of B = 10^(6..10) added (one row in three, pair_terms), where
    every entry and its activity at the planted point stay exact doubles (else a smaller f). Returns the
    entries and e with f ~ 2^e: the row's multiplier is taken 2^-e times, so that the costs c = A'y + ...
    stay those of the row written plain, and exact."""
    f, e = F(1), 0
    if row_scale and rng.random() < 0.8:
        k = rng.randint(*row_scale)
        f = F(rng.choice([1, 3]) * 10**k * rng.choice([1, -1]))
    out = dict(entries)
    if pair_terms and rng.random() < 1 / 3:
        free = [j for j in pair_columns if j not in entries]
        if len(free) >= 2:
            a, b = rng.sample(free, 2)
            big = F(10**rng.randint(6, 10))
            out[a], out[b] = big / f, -big / f  # B as written, once the row is times f
    while True:
        scaled = {j: v * f for j, v in out.items()}
        act = sum(v * x[j] for j, v in scaled.items())
        # the sides lie within 3 of the activity, in quarters
        if all(exact_double(v) for v in scaled.values()) and all(exact_double(act + F(d, 4)) for d in range(-12, 13)):
            break
        f = f / 10 if abs(f) >= 10 else F(1)
        if f == 1:
            scaled = dict(entries)
            break
    while abs(f) >= 2 ** (e + 1):
        e += 1
    return scaled, e


def generate(seed, columns=(2, 30), row_scale=None, pair_terms=False):
    """A QP as exact data: dict with n, cost c (the file's), q (lower triangle (i, j): QUADOBJ entry, as
    written), bounds, rows (entries, left, right), sense (1 min, -1 max), expect and its evidence.
    row_scale (least, most decade) writes rows in other units, pair_terms adds cancelling pairs of huge
    terms (scaled_row)."""
    rng = random.Random(seed)
    n = rng.randint(*columns)
    kind = rng.choices(["opt", "unbounded", "nonconvex"], [85, 10, 5])[0]
    sense = rng.choice([1, -1])
    s = F(float(10.0 ** rng.randint(-6, 7)))
    flat = [rng.random() < 0.25 for _ in range(n)]
    pair = None
    if kind == "unbounded":
        pair = rng.sample(range(n), 2)
        for j in pair:
            flat[j] = False
    curved = [j for j in range(n) if not flat[j]]
    if not curved:
        flat[0] = False
        curved = [0]
    # minimised Hessian Q0 = B'B + D over the curved columns (the QUADOBJ entries are s Q0)
    r = rng.randint(1, len(curved))
    B = {j: [rng.randint(-3, 3) for _ in range(r)] for j in curved}
    D = {j: (rng.choice([0, 0, 1, 2]) if rng.random() < 0.6 else 0) for j in curved}
    if pair:
        B[pair[1]] = list(B[pair[0]])
        D[pair[0]] = D[pair[1]] = 0
        if not any(B[pair[0]]):
            B[pair[0]][0] = B[pair[1]][0] = 1
    q0 = {}
    for a in curved:
        for b in curved:
            if a >= b:
                v = sum(x * y for x, y in zip(B[a], B[b])) + (D[a] if a == b else 0)
                if v:
                    q0[(a, b)] = v
    if kind == "nonconvex":
        j = rng.choice(curved)
        q0[(j, j)] = -rng.randint(1, 3)
    # the written Hessian (minimised sense), exactly as the file holds it
    qm = {k: F(float(s * v)) for k, v in q0.items()}

    def qtimes(x):
        out = [F(0)] * n
        for (a, b), v in qm.items():
            out[a] += v * x[b]
            if a != b:
                out[b] += v * x[a]
        return out

    x, lo, up, z0 = [], [], [], []
    for j in range(n):
        if pair and j in pair:
            xj = dyadic(rng, -2, 2, 8)
            x.append(xj); lo.append(-INF); up.append(INF); z0.append(F(0))
            continue
        if flat[j] and rng.random() < 0.5:
            far = F(rng.choice([1, 2]) * 10**9)
            if rng.random() < 0.5:
                x.append(far); up.append(far); lo.append(rng.choice([-INF, F(0), -far])); z0.append(-dyadic(rng, 0.25, 2, 4))
            else:
                x.append(-far); lo.append(-far); up.append(rng.choice([INF, F(0), far])); z0.append(dyadic(rng, 0.25, 2, 4))
            continue
        xj = dyadic(rng, -2, 2, 8)
        x.append(xj)
        t = rng.randrange(7)
        if t <= 1:
            lo.append(xj); up.append(xj + dyadic(rng, 1, 3, 4) if t == 0 else INF)
            z0.append(dyadic(rng, 0.25, 2, 4) if rng.random() < 0.85 else F(0))
        elif t == 2:
            up.append(xj); lo.append(xj - dyadic(rng, 1, 3, 4) if rng.random() < 0.5 else -INF)
            z0.append(-dyadic(rng, 0.25, 2, 4) if rng.random() < 0.85 else F(0))
        elif t == 3:
            lo.append(-INF); up.append(INF); z0.append(F(0))
        elif t == 4:
            lo.append(xj); up.append(xj); z0.append(dyadic(rng, -2, 2, 4))
        else:
            lo.append(xj - dyadic(rng, 0.5, 2, 4)); up.append(xj + dyadic(rng, 0.5, 2, 4)); z0.append(F(0))
    rows = []
    y0 = []
    for i in range(rng.randint(0, n)):
        entries = {}
        for _ in range(rng.randint(2, 5)):
            entries[rng.randrange(n)] = dyadic(rng, -3, 3, 4) or F(1)
        if pair and (pair[0] in entries or pair[1] in entries):
            v = entries.get(pair[0]) or entries.get(pair[1])
            entries[pair[0]] = entries[pair[1]] = v
        e = 0
        if row_scale or pair_terms:
            small = [j for j in range(n) if abs(x[j]) <= 2 and not (pair and j in pair)]
            entries, e = scaled_row(rng, entries, x, row_scale, pair_terms, small)
        act = sum(v * x[j] for j, v in entries.items())
        t = rng.randrange(7)
        if t <= 1:
            rows.append((entries, act, act + dyadic(rng, 1, 3, 4) if t == 0 else INF))
            y0.append(dyadic(rng, 0.25, 2, 4) if rng.random() < 0.85 else F(0))
        elif t == 2:
            rows.append((entries, -INF, act)); y0.append(-dyadic(rng, 0.25, 2, 4) if rng.random() < 0.85 else F(0))
        elif t == 3:
            rows.append((entries, act, act)); y0.append(dyadic(rng, -2, 2, 4))
        elif t == 4:
            rows.append((entries, act - dyadic(rng, 0.5, 2, 4), INF)); y0.append(F(0))
        else:
            rows.append((entries, act - dyadic(rng, 0.5, 2, 4), act + dyadic(rng, 0.5, 2, 4))); y0.append(F(0))
        y0[-1] /= 2**e
    # minimised costs: c = A'y + z - Qx*, multipliers scaled with the Hessian, rounded to doubles
    cm = [s * zz for zz in z0]
    for (entries, _, _), yy in zip(rows, y0):
        for j, v in entries.items():
            cm[j] += v * s * yy
    qx = qtimes(x)
    exact = all(exact_double(cj - g) for cj, g in zip(cm, qx))
    cm = [F(float(cj - g)) for cj, g in zip(cm, qx)]
    evidence = {}
    if kind == "unbounded":
        a, b = pair
        cm[b] = F(float(cm[a] + s * dyadic(rng, 0.25, 2, 4)))  # e_a - e_b lowers the objective
        evidence = {"ray": [1 if j == a else -1 if j == b else 0 for j in range(n)], "point": [str(v) for v in x]}
    # whether every number the file holds is the exact one (a ranged row's side as its RHS plus its
    # RANGE): the planted point is then exactly optimal for the file
    for entries, left, right in rows:
        exact = exact and exact_double(left) and exact_double(right) and all(exact_double(v) for v in entries.values())
        if left != -INF and right != INF and left != right:
            exact = exact and F(float(left) + float(right - left)) == right
    model = {"seed": seed, "n": n, "kind": kind, "sense": sense, "scale": float(s), "exact": exact,
             "cost": [sense * v for v in cm], "q": {k: sense * v for k, v in qm.items()},
             "lower": lo, "upper": up, "rows": rows, "planted": x, "multipliers": (y0, z0)}
    if kind == "opt":
        model["optimum"] = objective(model, x)
    model.update(evidence)
    return model


def objective(model, x):
    """The file's objective c'x + 1/2 x'Qx at x, exactly."""
    value = sum(c * v for c, v in zip(model["cost"], x))
    for (a, b), v in model["q"].items():
        value += (v / 2 if a == b else v) * x[a] * x[b]
    return value


def gradient(model, x):
    g = list(model["cost"])
    for (a, b), v in model["q"].items():
        g[a] += v * x[b]
        if a != b:
            g[b] += v * x[a]
    return g


def num(v):
    return repr(float(v))


def write_mps(model, path):
    n, rows = model["n"], model["rows"]
    out = ["NAME planted", "OBJSENSE", "  MAX" if model["sense"] < 0 else "  MIN", "ROWS", " N obj"]
    kinds, rhs, ranges = [], [], []
    for i, (_, left, right) in enumerate(rows):
        if left == right:
            kinds.append("E"); rhs.append(left)
        elif left == -INF:
            kinds.append("L"); rhs.append(right)
        else:
            kinds.append("G"); rhs.append(left)
            if right != INF:
                ranges.append((i, right - left))
        out.append(f" {kinds[-1]} r{i}")
    out.append("COLUMNS")
    for j in range(n):
        out.append(f" x{j} obj {num(model['cost'][j])}")
        for i, (entries, _, _) in enumerate(rows):
            if j in entries:
                out.append(f" x{j} r{i} {num(entries[j])}")
    out.append("RHS")
    out += [f" rhs r{i} {num(v)}" for i, v in enumerate(rhs) if v != 0]
    if ranges:
        out.append("RANGES")
        out += [f" rng r{i} {num(v)}" for i, v in ranges]
    out.append("BOUNDS")
    for j in range(n):
        lo, up = model["lower"][j], model["upper"][j]
        if lo == -INF and up == INF:
            out.append(f" FR bnd x{j}")
        elif lo == up:
            out.append(f" FX bnd x{j} {num(lo)}")
        else:
            if lo == -INF:
                out.append(f" MI bnd x{j}")
            elif lo != 0:
                out.append(f" LO bnd x{j} {num(lo)}")
            if up != INF:
                out.append(f" UP bnd x{j} {num(up)}")
    out.append("QUADOBJ")
    out += [f" x{a} x{b} {num(v)}" for (a, b), v in sorted(model["q"].items())]
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


# ---- the solve, in its own process ----

def solve_here(path, reg0):
    import plivex.korvel as kve
    log = tempfile.mkdtemp(prefix="qpc")
    params = {"log_file_folder": log, "c": "(no)", "lp": path, "vavo.algorithm_enable": "true",
              "vavo.output_flag": "true", "vavo.time_limit": os.environ.get("QPC_LIMIT", "30")}
    if reg0:
        params["vavo.qp_regularization_value"] = "0"
    m = kve.manager()
    assert m.init(params)
    status = m.run()
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    result = {"status": status}
    if sol is not None and sol.is_valid():
        result["x"] = [sol.get_x(j) for j in range(sol.get_x_size())]
        result["objective"] = sol.get_objective_value()
    m.stop()
    lines = []
    for root, _, files in os.walk(log):
        for name in files:
            with open(os.path.join(root, name), errors="replace") as f:
                lines += [line.strip() for line in f if "WARNG" in line or "ERROR" in line
                          or "not positive semidefinite" in line]
    shutil.rmtree(log, ignore_errors=True)
    result["messages"] = lines[-6:]
    print(json.dumps(result))


def scip_here(path):
    import pyscipopt
    m = pyscipopt.Model()
    m.hideOutput()
    m.setParam("limits/time", float(os.environ.get("QPC_LIMIT", "30")))
    m.readProblem(path)
    m.optimize()
    st = m.getStatus()
    out = {"status": st}
    if st == "optimal":
        out["objective"] = m.getObjVal()
    print(json.dumps(out))


def run_child(args, limit):
    cmd = ["timeout", "-k", "5", str(limit + 30), sys.executable, "-P", os.path.abspath(__file__)] + args
    p = subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, QPC_LIMIT=str(limit)))
    if p.returncode == 124 or p.returncode == 137:
        return {"status": "hang"}
    if p.returncode != 0:
        return {"status": "crash", "rc": p.returncode, "stderr": p.stderr[-400:]}
    try:
        return json.loads(p.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return {"status": "crash", "rc": p.returncode, "stdout": p.stdout[-400:]}


# ---- judging, in exact arithmetic ----

def meets(model, x, tol=1e-6):
    """(every bound and row holds within tol (relative), the sides the point meets with their signs)."""
    active = []  # (normal as dict, sign: 1 lower side, -1 upper side, 0 both)
    for j, v in enumerate(x):
        lo, up = model["lower"][j], model["upper"][j]
        if lo != -INF and v < lo - F(tol) * max(1, abs(lo)):
            return False, None
        if up != INF and v > up + F(tol) * max(1, abs(up)):
            return False, None
        at_lo = lo != -INF and abs(v - lo) <= F(tol) * max(1, abs(lo))
        at_up = up != INF and abs(v - up) <= F(tol) * max(1, abs(up))
        if at_lo or at_up:
            active.append(({j: F(1)}, 0 if at_lo and at_up else 1 if at_lo else -1))
    for entries, left, right in model["rows"]:
        act = sum(a * x[j] for j, a in entries.items())
        scale = max([1] + [abs(a * x[j]) for j, a in entries.items()])
        slack_l = F(tol) * max(1, abs(left) if left != -INF else 0, scale)
        slack_r = F(tol) * max(1, abs(right) if right != INF else 0, scale)
        if left != -INF and act < left - slack_l:
            return False, None
        if right != INF and act > right + slack_r:
            return False, None
        at_l = left != -INF and abs(act - left) <= slack_l
        at_r = right != INF and abs(act - right) <= slack_r
        if at_l or at_r:
            active.append((entries, 0 if at_l and at_r else 1 if at_l else -1))
    return True, active


def nnls(M, b, rounds=200):
    """min |Mu - b| over u >= 0 (Lawson and Hanson)."""
    m, k = M.shape
    u = np.zeros(k)
    passive = np.zeros(k, dtype=bool)
    tol = 1e-12 * max(1.0, np.abs(M).max(initial=0.0)) * max(1.0, np.abs(b).max(initial=0.0))
    for _ in range(rounds):
        w = M.T @ (b - M @ u)
        if passive.all() or w[~passive].max(initial=-1.0) <= tol:
            break
        passive[np.argmax(np.where(passive, -np.inf, w))] = True
        while True:
            z = np.zeros(k)
            z[passive] = np.linalg.lstsq(M[:, passive], b, rcond=None)[0]
            if (z[passive] > 0).all():
                u = z
                break
            neg = passive & (z <= 0)
            alpha = np.min(u[neg] / (u[neg] - z[neg]))
            u = u + alpha * (z - u)
            passive &= u > 1e-15
            u[~passive] = 0.0
    return u


def kkt_residual(model, x, active):
    """Relative residual of sense * gradient = sum w_k a_k with w_k of its side's sign (sign-constrained
    least squares by active-set elimination in doubles, the residual summed exactly)."""
    n = model["n"]
    g = [model["sense"] * v for v in gradient(model, x)]
    scale = max([1.0] + [float(abs(v)) for v in g] + [float(abs(v)) for v in model["cost"]])
    if not active:
        return float(max(abs(v) for v in g)) / scale
    # each normal in its unit (largest entry 1): rows written times 1e10 beside bounds leave the least
    # squares no digits otherwise
    A = np.zeros((n, len(active)))
    units = [max(abs(a) for a in entries.values()) for entries, _ in active]
    for k, (entries, _) in enumerate(active):
        for j, a in entries.items():
            A[j, k] = float(a / units[k])
    gv = np.array([float(v) for v in g])
    # w = sign * u with u >= 0 for a one-sided side; an equation's multiplier is split into two
    cols, back = [], []
    for k, (_, sign) in enumerate(active):
        for t in ((sign,) if sign else (1, -1)):
            cols.append(t * A[:, k]); back.append((k, t))
    # one round adds a side: with 200 columns more than 200 sides are active
    u = nnls(np.array(cols).T, gv, rounds=max(200, 4 * len(cols)))
    w = np.zeros(len(active))
    for (k, t), v in zip(back, u):
        w[k] += t * v
    res = list(g)
    for k, (entries, _) in enumerate(active):
        for j, a in entries.items():
            res[j] -= F(float(w[k])) * (a / units[k])
    return float(max(abs(v) for v in res)) / scale


def judge(model, out):
    st = out["status"]
    kind = model["kind"]
    msgs = " | ".join(out.get("messages", []))
    if st == "hang":
        return "hang", ""
    if st == "crash":
        return "crash", str(out.get("rc"))
    if kind == "nonconvex":
        if st == 101 and re.search("not (positive|negative) semidefinite", msgs):
            return "right", ""
        return ("wrong" if st in (30, 22, 20) else "error"), f"status {st} on a non-convex QP {msgs}"
    if kind == "unbounded":
        if st == 22:
            return "right", ""
        if st in (30, 20):
            return "wrong", f"status {st} on an unbounded QP"
        return ("hang" if st == 102 else "error"), f"status {st} {msgs}"
    if st == 30:
        if "x" not in out:
            return "wrong", "30 without a point"
        x = [F(v) for v in out["x"]]
        ok, active = meets(model, x)
        if not ok:
            return "wrong", "30 at a point off a bound or row"
        value, best = objective(model, x), model["optimum"]
        if abs(value - best) > F(1e-6) * max(1, abs(best)):
            return "wrong", f"objective {float(value)!r} at the point, optimum {float(best)!r}"
        if not math.isclose(out["objective"], float(value), rel_tol=1e-6, abs_tol=1e-6):
            return "wrong", f"reported objective {out['objective']!r}, the point's {float(value)!r}"
        res = kkt_residual(model, x, active)
        if res > 1e-6:
            return "kkt", f"multipliers leave {res:.1e} of the gradient"
        return "right", ""
    if st in (22, 20):
        return "wrong", f"status {st} on a QP with optimum {float(model['optimum'])!r}"
    if st == 102:
        return "hang", "time limit"
    return "error", f"status {st} {msgs}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=960000)
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("PLIVEX_JOBS", "3")))
    ap.add_argument("--limit", type=int, default=30)
    ap.add_argument("--reg0", action="store_true")
    ap.add_argument("--scip", type=int, default=0, help="SCIP's opinion on every k-th QP (0: none)")
    ap.add_argument("--scip-limit", type=int, default=10)
    ap.add_argument("--only", default="")
    ap.add_argument("--columns", default="2,30", help="least and most columns of a QP")
    ap.add_argument("--row-scale", default="", help="least and most decade of the rows' units, e.g. 3,10")
    ap.add_argument("--pairs", action="store_true", help="cancelling pairs of terms of 1e6..1e10 in rows")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    seeds = [int(v) for v in a.only.split(",")] if a.only else list(range(a.seed, a.seed + a.count))
    columns = tuple(int(v) for v in a.columns.split(","))
    row_scale = tuple(int(v) for v in a.row_scale.split(",")) if a.row_scale else None
    jobs = min(a.jobs, 3)  # at most three solver processes at once

    def one(seed):
        model = generate(seed, columns, row_scale, a.pairs)
        path = os.path.join(a.out, f"qp-{seed}.mps")
        write_mps(model, path)
        out = run_child(["--solve", path] + (["--reg0"] if a.reg0 else []), a.limit)
        verdict, why = judge(model, out)
        record = {"seed": seed, "kind": model["kind"], "n": model["n"], "scale": model["scale"], "exact": model["exact"],
                  "sense": model["sense"], "status": out["status"], "verdict": verdict, "why": why}
        if a.scip and seed % a.scip == 0:
            sc = run_child(["--scip", path], a.scip_limit)
            record["scip"] = sc.get("status")
            if model["kind"] == "opt" and "objective" in sc:
                best = float(model["optimum"])
                record["scip_agrees"] = math.isclose(sc["objective"], best, rel_tol=1e-5, abs_tol=1e-5)
        if verdict == "right":
            os.remove(path)
        return record

    with ThreadPoolExecutor(jobs) as pool:
        records = list(pool.map(one, seeds))
    tally = {}
    for r in records:
        tally[r["verdict"]] = tally.get(r["verdict"], 0) + 1
        if r["verdict"] != "right":
            print(r["seed"], r["kind"], f"n={r['n']} s={r['scale']:g} sense={r['sense']}", r["verdict"], r["why"][:300])
    with open(os.path.join(a.out, "results.json"), "w") as f:
        json.dump(records, f, indent=0)
    kinds = {}
    for r in records:
        kinds[r["kind"]] = kinds.get(r["kind"], 0) + 1
    print("runs", len(records), "kinds", kinds, "verdicts", tally,
          "planted exactly in the file", sum(bool(r["exact"]) for r in records))
    if a.scip:
        sc = [r for r in records if r["kind"] == "opt" and "scip" in r]
        print("scip on QPs with an optimum: optimal", sum(r.get("scip") == "optimal" for r in sc),
              "agrees with the planted optimum", sum(bool(r.get("scip_agrees")) for r in sc), "of", len(sc))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--solve":
        solve_here(sys.argv[2], "--reg0" in sys.argv[3:])
    elif len(sys.argv) > 2 and sys.argv[1] == "--scip":
        scip_here(sys.argv[2])
    else:
        main()
