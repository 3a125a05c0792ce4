#!/usr/bin/env python3
"""The shared public QPs with every row written in other units: each row's entries and sides (RHS,
RANGES) times 10^k, shifted in the decimal text (a change of units: no point's feasibility and no
objective changes). Each file is solved by VAVO through plivex.korvel, as a user's run does, one
process per solve under a timeout, at most three at once; the answer is judged against the shared
answers.csv and by exact evaluation of the returned point against the scaled file, read here in
fractions from its text.

Right: 30 at a point that meets every bound and row within 1e-6 (relative to max(1, |side|, the
largest term)), whose exact objective is the known optimum within 1e-6 relative (the table gives 8
digits) and whose reported objective is its own. Anything else is wrong (30 elsewhere, 20, 22) or an
error (101, 0, 102, a crash).

Usage: qp_rows_scaled_public.py OUT_DIR [--factors 4,5,6,7,8,9] [--only HS118,...] [--limit 120]
Prints one line per run and a tally; OUT_DIR keeps the scaled files and results.json."""
import argparse
import csv
import gzip
import json
import math
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from decimal import Decimal
from fractions import Fraction as F

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def shared_data():
    """The shared models beside the checkout (../shared/data); a worktree lies deeper."""
    parent = ROOT
    while os.path.dirname(parent) != parent:
        parent = os.path.dirname(parent)
        if os.path.isdir(os.path.join(parent, "shared", "data", "qp")):
            return os.path.join(parent, "shared", "data")
    raise SystemExit("no shared/data/qp beside the checkout")


DATA = shared_data()
INF = math.inf
CHILD = r"""
import json, sys, tempfile, time
import plivex.korvel as kve
path, limit = sys.argv[1], sys.argv[2]
m = kve.manager()
with tempfile.TemporaryDirectory() as tmp:
    m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tmp, "vavo.algorithm_enable": "true",
            "vavo.time_limit": limit, "lp": path})
    t = time.perf_counter(); status = int(m.run()); t = time.perf_counter() - t
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    out = {"status": status, "time": t}
    if sol is not None and sol.is_valid():
        out["obj"] = sol.get_objective_value()
        st = m.get_lp_storage(kve.algorithm_type.vavo)
        out["x"] = {st.get_var_name(j): sol.get_x(j) for j in range(sol.get_x_size())}
    m.stop()
print(json.dumps(out))
"""


def shifted(text, k):
    """The decimal text times 10^k, exactly."""
    return format(Decimal(text).scaleb(k), "f") if k else text


def scale_file(lines, k):
    """The QPS text with every constraint row's entries, RHS and RANGES times 10^k."""
    out, section, objective = [], None, None
    for line in lines:
        words = line.split()
        if line[:1] not in (" ", "\t") and words:
            section = words[0]
            out.append(line)
            continue
        if section == "ROWS" and words and words[0] == "N" and objective is None:
            objective = words[1]
        if section in ("COLUMNS", "RHS", "RANGES") and len(words) >= 3 and "MARKER" not in line:
            head, pairs = words[:1], words[1:]
            for i in range(0, len(pairs) - 1, 2):
                row, value = pairs[i], pairs[i + 1]
                head += [row, value if (row == objective and section != "RANGES") else shifted(value, k)]
            out.append(" " + " ".join(head))
            continue
        out.append(line)
    return out


def read_exact(lines):
    """The model of a free MPS text in fractions: rows (entries, left, right), costs, offset, bounds, Q."""
    section, objective = None, None
    kinds, entries, rhs, ranges = {}, {}, {}, {}
    cost, lower, upper, q, columns = {}, {}, {}, {}, []
    offset = F(0)
    for line in lines:
        words = line.split()
        if not words:
            continue
        if line[:1] not in (" ", "\t"):
            section = words[0]
            continue
        if section == "ROWS":
            if words[0] == "N" and objective is None:
                objective = words[1]
            elif words[0] != "N":
                kinds[words[1]] = words[0]
                entries[words[1]] = {}
        elif section == "COLUMNS":
            col = words[0]
            if col not in cost:
                columns.append(col)
                cost[col] = F(0)
            for i in range(1, len(words) - 1, 2):
                if words[i] == objective:
                    cost[col] += F(words[i + 1])
                elif words[i] in entries:
                    entries[words[i]][col] = entries[words[i]].get(col, F(0)) + F(words[i + 1])
        elif section == "RHS":
            for i in range(1, len(words) - 1, 2):
                if words[i] == objective:
                    offset = -F(words[i + 1])
                else:
                    rhs[words[i]] = F(words[i + 1])
        elif section == "RANGES":
            for i in range(1, len(words) - 1, 2):
                ranges[words[i]] = F(words[i + 1])
        elif section == "BOUNDS":
            kind, col = words[0], words[2]
            value = F(words[3]) if len(words) > 3 else None
            if kind == "UP":
                upper[col] = value
                if value < 0 and lower.get(col, F(0)) == 0:
                    lower[col] = -INF
            elif kind == "LO":
                lower[col] = value
            elif kind == "FX":
                lower[col] = upper[col] = value
            elif kind == "FR":
                lower[col], upper[col] = -INF, INF
            elif kind == "MI":
                lower[col] = -INF
            elif kind == "PL":
                upper[col] = INF
            else:
                raise ValueError("bound type " + kind)
        elif section == "QUADOBJ":
            a, b, v = words[0], words[1], F(words[2])
            q[(a, b)] = q.get((a, b), F(0)) + v
    rows = []
    for name, kind in kinds.items():
        b, r = rhs.get(name, F(0)), ranges.get(name)
        if kind == "E":
            left, right = (b, b) if r is None else ((b, b + abs(r)) if r > 0 else (b - abs(r), b))
        elif kind == "L":
            left, right = (-INF if r is None else b - abs(r)), b
        else:
            left, right = b, (INF if r is None else b + abs(r))
        rows.append((entries[name], left, right))
    bounds = {c: (lower.get(c, F(0)), upper.get(c, INF)) for c in columns}
    return {"rows": rows, "cost": cost, "offset": offset, "bounds": bounds, "q": q, "columns": columns}


def objective(model, x):
    value = model["offset"] + sum(c * x[j] for j, c in model["cost"].items())
    for (a, b), v in model["q"].items():
        value += (v / 2 if a == b else v) * x[a] * x[b]
    return value


def worst_violation(model, x, tol=F(1, 10**6)):
    """The largest violation over its allowance (above 1 fails)."""
    worst = F(0)
    for j, (lo, up) in model["bounds"].items():
        v = x[j]
        for miss, side in ((lo - v if lo != -INF else 0, lo), (v - up if up != INF else 0, up)):
            if miss > 0:
                worst = max(worst, miss / (tol * max(1, abs(side))))
    for entries, left, right in model["rows"]:
        terms = [a * x[j] for j, a in entries.items()]
        act, big = sum(terms), max([abs(t) for t in terms] + [F(0)])
        for miss, side in ((left - act if left != -INF else 0, left), (act - right if right != INF else 0, right)):
            if miss > 0:
                worst = max(worst, miss / (tol * max(1, abs(side), big)))
    return worst


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--factors", default="4,5,6,7,8,9")
    ap.add_argument("--only", default="")
    ap.add_argument("--limit", type=int, default=120)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(DATA, "answers.csv")) as f:
        known = {os.path.basename(r["file"]).split(".")[0]: float(r["answer"]) for r in csv.DictReader(f)
                 if r["kind"] == "qp-min"}
    names = a.only.split(",") if a.only else sorted(known)
    jobs = []
    for name in names:
        with gzip.open(os.path.join(DATA, "qp", name + ".QPS.gz"), "rt") as f:
            lines = f.read().splitlines()
        for k in (int(v) for v in a.factors.split(",")):
            text = scale_file(lines, k)
            path = os.path.join(a.out, f"{name}_rows1e{k}.mps")
            with open(path, "w") as f:
                f.write("\n".join(text) + "\n")
            jobs.append((name, k, path, text))

    def one(job):
        name, k, path, text = job
        cmd = ["timeout", "-k", "5", str(a.limit + 30), sys.executable, "-P", "-c", CHILD, path, str(a.limit)]
        p = subprocess.run(cmd, capture_output=True, text=True)
        try:
            out = json.loads(p.stdout.strip().splitlines()[-1])
        except (ValueError, IndexError):
            out = {"status": "crash" if p.returncode not in (124, 137) else "hang", "rc": p.returncode}
        verdict, why = "error", f"status {out['status']}"
        if out["status"] == 30 and "x" in out:
            model = read_exact(text)
            x = {c: F(out["x"].get(c, 0.0)) for c in model["columns"]}
            value, best = objective(model, x), known[name]
            worst = worst_violation(model, x)
            if worst > 1:
                verdict, why = "wrong", f"a bound or row broken ({float(worst):.3g} of its allowance)"
            elif abs(float(value) - best) > 1e-6 * max(1.0, abs(best)):
                verdict, why = "wrong", f"objective {float(value)!r}, known {best!r}"
            elif not math.isclose(out["obj"], float(value), rel_tol=1e-6, abs_tol=1e-6):
                verdict, why = "wrong", f"reported objective {out['obj']!r}, the point's {float(value)!r}"
            else:
                verdict, why = "right", f"{float(value)!r}"
        elif out["status"] in (20, 22):
            verdict = "wrong"
        return {"file": name, "k": k, "status": out["status"], "time": out.get("time"), "verdict": verdict, "why": why}

    with ThreadPoolExecutor(3) as pool:
        records = list(pool.map(one, jobs))
    tally = {}
    for r in records:
        tally[r["verdict"]] = tally.get(r["verdict"], 0) + 1
        t = f"{r['time']:.2f} s" if r["time"] is not None else "-"
        print(f"{r['file']:10} rows x 1e{r['k']}  {r['status']}  {r['verdict']:5}  {t:>8}  {r['why']}", flush=True)
    with open(os.path.join(a.out, "results.json"), "w") as f:
        json.dump(records, f, indent=0)
    print("runs", len(records), "verdicts", tally)


if __name__ == "__main__":
    main()
