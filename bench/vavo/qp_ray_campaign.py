#!/usr/bin/env python3
"""Seeded exact unbounded QPs, solved by VAVO through plivex.korvel (the manager reads each from a free MPS
file with QUADOBJ), one process per solve under a timeout, at most two at once.

Each QP holds an integer direction d, a feasible start x0 and a Hessian with Qd = 0, every written number
an exact double:
- Q = s B'B (B integer, rank-deficient: Bd = 0 by one pivot column of d with d_p = +-1), s = 10^k, k in
  -6..7 (a power of two near 10^k where 10^k is no double, so that Qd stays 0 exactly), or s (B'B + D)
  with D diagonal on columns where d_j = 0 (PSD, d still null); at times one row of B is times W
  (s W^2 in 1e6..1e10): the ray's columns linked to stiff columns;
- rows: equations and ranged rows with a'd = 0, one-sided rows with a'd = 0 or of the side's safe sign,
  some with terms of 1e6..1e10; bounds that d never meets;
- c with c'd < 0, at times faint: |c'd| 1e-6..1e-12 of |c| |d|;
- maximised at times (the file's c and Q negated).
The ray is checked exactly in fractions on the numbers as written before the file is written.
--definite adds s I to Q (strictly convex, the same rows and costs): 22 on it is wrong.

Verdicts: 22 right; 30, 20 wrong; 101 refused; 102 (or the timeout) limit; crash. With --definite: 30
right (the point itself not judged), 22 and 20 wrong, 101 refused. For a 30 on a ray the share is the fall
along d per unit of its length over the gradient's largest entry at the point returned: the least
stationarity residual any multipliers leave there (a 30 within the dual tolerance has a share below it).

Usage: qp_ray_campaign.py OUT_DIR [--count 1000] [--seed 0] [--jobs 2] [--reg0] [--definite] [--only S,..] [--keep]"""
import argparse
import json
import math
import os
import random
import sys
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qp_planted_campaign as pc  # noqa: E402  (write_mps, run_child and the solve in its own process)

INF = math.inf


def xd(v):
    """Exact double?"""
    return v in (INF, -INF) or F(float(v)) == v


def dyadic(rng, lo, hi, den):
    return F(rng.randint(int(lo * den), int(hi * den)), den)


def scale_of(k):
    s = F(10) ** k
    if xd(s):
        return s
    return F(2) ** round(k * math.log2(10))


def generate(seed, definite=False):
    rng = random.Random(seed)
    n = rng.randint(2, 16)
    k = rng.randint(-6, 7)
    s = scale_of(k)
    sense = rng.choice([1, -1])
    faint = rng.random() < 0.35
    stiff = rng.random() < 0.4
    own = rng.random() < 0.4  # D on columns off the ray
    # the ray d: support 1..4 columns, pivot p with d_p = +-1
    support = rng.sample(range(n), min(n, rng.randint(1, 4)))
    d = [0] * n
    for j in support:
        d[j] = rng.choice([1, -1, 2, -2, 3, -1, 1])
    p = support[0]
    d[p] = rng.choice([1, -1])
    # B: r rows, each with Bd = 0 by its pivot entry
    r = rng.randint(1, max(1, n - 1))
    B = []
    for _ in range(r):
        row = [rng.randint(-3, 3) if rng.random() < 0.6 else 0 for _ in range(n)]
        row[p] = 0
        row[p] = -d[p] * sum(b * dj for b, dj in zip(row, d))
        B.append(row)
    off = [j for j in range(n) if d[j] == 0]
    if stiff:
        # a row of B times W, linking the ray's columns to a column off the ray
        # the stiff entries s W^2 b_a b_b of 1e6..1e10
        W = max(1, round(math.sqrt(10 ** rng.uniform(6, 10) / float(s))))
        row = [0] * n
        for j in support:
            row[j] = rng.randint(-2, 2)
        if off:
            for j in rng.sample(off, min(len(off), rng.randint(1, 2))):
                row[j] = rng.choice([1, -1, 2])
        row[p] = 0
        row[p] = -d[p] * sum(b * dj for b, dj in zip(row, d))
        B.append([W * b for b in row])
    D = {j: rng.choice([1, 2, 5]) for j in off if own and rng.random() < 0.5}
    q0 = {}
    for a in range(n):
        for b in range(a + 1):
            v = sum(row[a] * row[b] for row in B) + (D.get(a, 0) if a == b else 0)
            if definite and a == b:
                v += 1
            if v:
                q0[(a, b)] = v
    qm = {key: s * v for key, v in q0.items()}
    if not qm or max(map(abs, qm.values())) > 1e13:
        return None  # beyond what the solver takes (1e15) with room
    # the start and bounds d never meets
    x0 = [dyadic(rng, -2, 2, 8) for _ in range(n)]
    lo, up = [], []
    for j in range(n):
        t = rng.randrange(6)
        a, b = x0[j] - dyadic(rng, 0, 3, 4), x0[j] + dyadic(rng, 0, 3, 4)
        if d[j] > 0:
            lo.append(a if t < 3 else -INF); up.append(INF)
        elif d[j] < 0:
            lo.append(-INF); up.append(b if t < 3 else INF)
        else:
            if t == 0:
                lo.append(-INF); up.append(INF)
            elif t == 1:
                lo.append(x0[j]); up.append(x0[j])
            elif t == 2:
                lo.append(a); up.append(INF)
            elif t == 3:
                lo.append(-INF); up.append(b)
            else:
                lo.append(a); up.append(b if b > a else a + 1)
    # rows
    rows = []
    for i in range(rng.randint(0, n + 2)):
        cols = rng.sample(range(n), min(n, rng.randint(1, 5)))
        big = rng.random() < 0.3
        ent = {}
        for j in cols:
            if big and rng.random() < 0.6:
                ent[j] = F(rng.choice([1, -1, 3, -3]) * 10 ** rng.randint(6, 10))
            else:
                ent[j] = dyadic(rng, -3, 3, 4) or F(1)
        kind = rng.randrange(6)  # 0 eq, 1 ranged, 2..5 one-sided
        ad = sum(ent.get(j, 0) * d[j] for j in range(n))
        if kind <= 1 or rng.random() < 0.5:
            if ad != 0:
                if p in ent or rng.random() < 0.7:
                    ent[p] = F(0)
                    ent[p] = -d[p] * sum(ent.get(j, 0) * d[j] for j in range(n))
                    if ent[p] == 0:
                        del ent[p]
                else:
                    for j in support:
                        ent.pop(j, None)
            ad = sum(ent.get(j, 0) * d[j] for j in range(n))
        if not ent:
            continue
        act = sum(v * x0[j] for j, v in ent.items())
        g1, g2 = dyadic(rng, 0, 3, 4) if rng.random() < 0.6 else F(0), dyadic(rng, 0, 3, 4)
        if kind == 0 and ad == 0:
            left = right = act
        elif kind == 1 and ad == 0:
            left, right = act - g1, act + g2
            if left == right:
                right += 1
        elif ad > 0 or (ad == 0 and rng.random() < 0.5):
            left, right = act - g1, INF
        else:
            left, right = -INF, act + g1
        rows.append((ent, left, right))
    # costs: c'd = -delta
    cscale = rng.choice([F(1), s, F(10) ** rng.randint(0, 6)])
    c = [dyadic(rng, -4, 4, 8) * cscale for _ in range(n)]
    c = [F(float(v)) for v in c]
    norm_d = math.sqrt(sum(v * v for v in d))
    for _ in range(60):
        cn = math.sqrt(sum(float(v) ** 2 for v in c)) or 1.0
        if faint:
            f = 10.0 ** rng.uniform(-12, -6)
        else:
            f = 10.0 ** rng.uniform(-2, 0)
        target = f * cn * norm_d
        delta = F(2) ** round(math.log2(target))
        c[p] = F(0)
        c[p] = -d[p] * (delta + sum(cj * dj for cj, dj in zip(c, d)))
        if xd(c[p]):
            break
        # no double: coarser costs
        c = [F(round(float(v) * 8), 8) for v in c]
    else:
        return None
    # the file's (sense) numbers
    model = {"seed": seed, "n": n, "sense": sense, "scale": float(s), "faint": faint, "stiff": stiff, "own": own,
             "definite": definite,
             "cost": [sense * v for v in c], "q": {key: sense * v for key, v in qm.items()}, "lower": lo,
             "upper": up, "rows": rows, "ray": d, "point": x0}
    return model if check(model) else None


def check(model):
    """Every number an exact double, and (unless definite) x0 feasible with d a ray, exactly."""
    n, d, x0 = model["n"], model["ray"], model["point"]
    nums = list(model["cost"]) + list(model["q"].values()) + model["lower"] + model["upper"]
    for ent, left, right in model["rows"]:
        nums += list(ent.values()) + [left, right]
        if left != -INF and right != INF and left != right and F(float(left) + float(right - left)) != right:
            return False
    if not all(xd(v) for v in nums):
        return False
    for j in range(n):
        if not model["lower"][j] <= x0[j] <= model["upper"][j]:
            return False
        if (d[j] > 0 and model["upper"][j] != INF) or (d[j] < 0 and model["lower"][j] != -INF):
            return False
    for ent, left, right in model["rows"]:
        act = sum(v * x0[j] for j, v in ent.items())
        ad = sum(v * d[j] for j, v in ent.items())
        if (left != -INF and act < left) or (right != INF and act > right):
            return False
        if (left != -INF and ad < 0) or (right != INF and ad > 0):
            return False
    cd = model["sense"] * sum(cj * dj for cj, dj in zip(model["cost"], d))
    if cd >= 0:
        return False
    if model["definite"]:
        return True
    qd = [F(0)] * n
    for (a, b), v in model["q"].items():
        qd[a] += v * d[b]
        if a != b:
            qd[b] += v * d[a]
    return all(v == 0 for v in qd)


def build(seed, definite=False):
    for t in range(50):
        m = generate(seed * 1000 + t, definite)
        if m is not None:
            m["seed"] = seed
            return m
    raise RuntimeError(f"seed {seed}: no exact ray")


def slope_share(model, x):
    """At a point x: the fall along d per unit of its length, over the gradient's largest term there (a
    point's multipliers leave at least that fall unbalanced: its dual residual, relative)."""
    n, d = model["n"], model["ray"]
    x = [F(v) for v in x]
    g = list(model["cost"])
    for (a, b), v in model["q"].items():
        g[a] += v * x[b]
        if a != b:
            g[b] += v * x[a]
    cd = abs(sum(cj * dj for cj, dj in zip(model["cost"], d)))
    return float(cd) / math.sqrt(sum(v * v for v in d)) / max(1.0, max(abs(float(v)) for v in g))


def judge(model, out):
    st = out["status"]
    if st == "hang" or st == 102:
        return "limit"
    if st == "crash":
        return "crash"
    if model["definite"]:
        return {30: "right", 22: "wrong", 20: "wrong", 101: "refused"}.get(st, "other")
    return {22: "right", 30: "wrong", 20: "wrong", 101: "refused"}.get(st, "other")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--limit", type=int, default=20)
    ap.add_argument("--reg0", action="store_true")
    ap.add_argument("--definite", action="store_true")
    ap.add_argument("--only", default="")
    ap.add_argument("--keep", action="store_true", help="keep the files judged right")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    seeds = [int(v) for v in a.only.split(",")] if a.only else list(range(a.seed, a.seed + a.count))

    def one(seed):
        model = build(seed, a.definite)
        path = os.path.join(a.out, f"ray-{seed}.mps")
        pc.write_mps(model, path)
        out = pc.run_child(["--solve", path] + (["--reg0"] if a.reg0 else []), a.limit)
        v = judge(model, out)
        rec = {"seed": seed, "n": model["n"], "scale": model["scale"], "sense": model["sense"],
               "faint": model["faint"], "stiff": model["stiff"], "own": model["own"], "status": out["status"],
               "verdict": v, "messages": out.get("messages", [])[-2:]}
        if out["status"] == 30 and "x" in out and not model["definite"]:
            rec["share"] = slope_share(model, out["x"])
        if v == "right" and not a.keep:
            os.remove(path)
        return rec

    with ThreadPoolExecutor(min(a.jobs, 2)) as pool:
        recs = list(pool.map(one, seeds))
    tally = {}
    for r in recs:
        tally[r["verdict"]] = tally.get(r["verdict"], 0) + 1
        if r["verdict"] != "right":
            print(r["seed"], r["status"], r["verdict"], f"n={r['n']} s={r['scale']:g} sense={r['sense']} "
                  f"faint={r['faint']} stiff={r['stiff']} own={r['own']}", f"share={r.get('share', 0):.1e}", " | ".join(r["messages"])[:200])
    by = {}
    for r in recs:
        key = r["status"]
        by[key] = by.get(key, 0) + 1
    with open(os.path.join(a.out, "results.json"), "w") as f:
        json.dump(recs, f, indent=0)
    print("runs", len(recs), "verdicts", tally, "statuses", by,
          "30 whose fall is beyond 1e-7 (1e-9) of the gradient", sum(r.get("share", 0) > 1e-7 for r in recs),
          f"({sum(r.get('share', 0) > 1e-9 for r in recs)})")


if __name__ == "__main__":
    main()
