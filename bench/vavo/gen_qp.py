#!/usr/bin/env python3
"""Writes sparse strictly convex QPs with planted optima as QPS files, with their optima in an
answers.csv beside them: x*, the active sides and their multipliers are drawn, c = A'y + z - Qx*
follows, so x* is the unique minimiser. Q is a diagonally dominant band with a few random couplings;
rows have four to six entries. Fixed-column MPS, which every peer reads.
Usage: gen_qp.py <folder> [column counts...] (default 500 1000 2000 3000)"""
import os
import random
import sys


def planted(n, seed):
    rng = random.Random(seed)
    m = n // 3
    # Every number is a multiple of 1/4 (x* of 1/8): the costs and the optimum are exact in a few digits,
    # which fixed-column MPS needs.
    def uniform(a, b):
        return rng.randint(int(a * 4), int(b * 4)) / 4

    lo, up, x, z = [], [], [], []
    for j in range(n):
        xj = rng.randint(-16, 16) / 8
        kind = rng.randrange(6)
        if kind <= 1:
            lo.append(xj); up.append(xj + uniform(1, 3) if kind == 0 else None); z.append(uniform(0.5, 2))
        elif kind == 2:
            lo.append(xj - uniform(1, 3)); up.append(xj); z.append(-uniform(0.5, 2))
        elif kind == 3:
            lo.append(None); up.append(None); z.append(0.0)
        else:
            lo.append(xj - uniform(0.5, 2)); up.append(xj + uniform(0.5, 2)); z.append(0.0)
        x.append(xj)
    rows = []
    for i in range(m):
        entries = {}
        for _ in range(rng.randint(4, 6)):
            entries[rng.randrange(n)] = uniform(-3, 3) or 1.0
        r = sum(v * x[j] for j, v in entries.items())
        kind = rng.randrange(6)
        if kind <= 1:
            rows.append((entries, r, r + uniform(1, 3) if kind == 0 else None, uniform(0.5, 2)))
        elif kind == 2:
            rows.append((entries, None, r, -uniform(0.5, 2)))
        elif kind == 3:
            rows.append((entries, r, r, uniform(-2, 2)))
        else:
            rows.append((entries, r - uniform(0.5, 2), r + uniform(0.5, 2), 0.0))
    # Q as lower-triangle entries: band diagonal 3 to 5, neighbours -0.5, a few couplings of 0.25
    q = {}
    for j in range(n):
        q[(j, j)] = uniform(3, 5)
        if j + 1 < n:
            q[(j + 1, j)] = -0.5
    for _ in range(n // 4):
        a, b = rng.randrange(n), rng.randrange(n)
        if a != b and (max(a, b), min(a, b)) not in q:
            q[(max(a, b), min(a, b))] = 0.25
    qx = [0.0] * n
    for (i, j), v in q.items():
        qx[i] += v * x[j]
        if i != j:
            qx[j] += v * x[i]
    c = [z[j] - qx[j] for j in range(n)]
    for entries, _, _, y in rows:
        for j, v in entries.items():
            c[j] += v * y
    objective = sum(c[j] * x[j] for j in range(n)) + 0.5 * sum(qx[j] * x[j] for j in range(n))
    return lo, up, c, rows, q, objective


def g(v):
    text = repr(float(v))
    if text.endswith(".0"):
        text = text[:-2]
    assert len(text) <= 12, text
    return text


def line(name, row, value):
    return f"    {name:<8}  {row:<8}  {g(value):>12}"


def write_qps(path, name, lo, up, c, rows, q):
    n = len(c)
    cols = [[] for _ in range(n)]
    for i, (entries, _, _, _) in enumerate(rows):
        for j, v in entries.items():
            cols[j].append((i, v))
    out = [f"NAME          {name}", "ROWS", " N  obj"]
    for i, (_, rl, ru, _) in enumerate(rows):
        kind = "E" if rl is not None and ru is not None and rl == ru else ("L" if rl is None else "G")
        out.append(f" {kind}  r{i}")
    out.append("COLUMNS")
    for j in range(n):
        out.append(line(f"x{j}", "obj", c[j]))
        for i, v in sorted(cols[j]):
            out.append(line(f"x{j}", f"r{i}", v))
    out.append("RHS")
    ranges = []
    for i, (_, rl, ru, _) in enumerate(rows):
        out.append(line("rhs", f"r{i}", ru if rl is None else rl))
        if rl is not None and ru is not None and rl != ru:
            ranges.append(line("rng", f"r{i}", ru - rl))
    if ranges:
        out += ["RANGES"] + ranges
    out.append("BOUNDS")
    for j in range(n):
        if lo[j] is None and up[j] is None:
            out.append(f" FR bnd       x{j}")
            continue
        out.append(f" LO bnd       {f'x{j}':<8}  {g(lo[j]):>12}" if lo[j] is not None else f" MI bnd       x{j}")
        if up[j] is not None:
            out.append(f" UP bnd       {f'x{j}':<8}  {g(up[j]):>12}")
    out.append("QUADOBJ")
    for (i, j), v in sorted(q.items(), key=lambda e: (e[0][1], e[0][0])):
        out.append(line(f"x{j}", f"x{i}", v))
    out.append("ENDATA")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    folder = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2:]] or [500, 1000, 2000, 3000]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "answers.csv"), "w") as answers:
        answers.write("file,kind,answer\n")
        for n in sizes:
            name = f"GEN{n}"
            lo, up, c, rows, q, objective = planted(n, 45 + n)
            write_qps(os.path.join(folder, name + ".mps"), name, lo, up, c, rows, q)
            answers.write(f"{name}.mps,qp-min,{objective!r}\n")


if __name__ == "__main__":
    main()
