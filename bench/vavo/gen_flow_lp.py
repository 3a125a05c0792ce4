"""Writes a generated min-cost-flow LP as free MPS: `transport S D` (S sources, D sinks, every pair an
arc) or `grid K` (K x K nodes, arcs to the four neighbours, supply in one corner, demand in the other).
Usage: python3 gen_flow_lp.py transport|grid SIZE... OUT.mps [seed]"""
import random
import sys


def write(path, rows, arcs, costs, uppers):
    """rows: name -> (sense, rhs); arcs: list of [(row, coef), ...] per column."""
    with open(path, "w") as f:
        f.write("NAME FLOW\nROWS\n N obj\n")
        for name, (sense, _) in rows.items():
            f.write(" %s %s\n" % (sense, name))
        f.write("COLUMNS\n")
        for j, entries in enumerate(arcs):
            f.write(" x%d obj %g\n" % (j, costs[j]))
            for r, v in entries:
                f.write(" x%d %s %g\n" % (j, r, v))
        f.write("RHS\n")
        for name, (_, rhs) in rows.items():
            if rhs != 0:
                f.write(" rhs %s %g\n" % (name, rhs))
        f.write("BOUNDS\n")
        for j, u in enumerate(uppers):
            if u is not None:
                f.write(" UP bnd x%d %g\n" % (j, u))
        f.write("ENDATA\n")


def transport(s, d, rng):
    supply = [rng.randint(50, 150) for _ in range(s)]
    total = sum(supply)
    demand = [total // d] * d
    demand[-1] += total - sum(demand)
    rows = {}
    for i in range(s):
        rows["s%d" % i] = ("L", supply[i])
    for k in range(d):
        rows["d%d" % k] = ("G", demand[k] * 0.98)
    arcs, costs = [], []
    for i in range(s):
        for k in range(d):
            arcs.append([("s%d" % i, 1.0), ("d%d" % k, 1.0)])
            costs.append(rng.randint(1, 100))
    return rows, arcs, costs, [None] * len(arcs)


def grid(k, rng):
    node = lambda a, b: "n%d_%d" % (a, b)
    flow = 50  # below the capacity of the two arcs out of the source corner, so the LP is feasible
    rows = {node(a, b): ("E", 0.0) for a in range(k) for b in range(k)}
    rows[node(0, 0)] = ("E", float(flow))
    rows[node(k - 1, k - 1)] = ("E", -float(flow))
    arcs, costs, uppers = [], [], []
    for a in range(k):
        for b in range(k):
            for da, db in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                a2, b2 = a + da, b + db
                if 0 <= a2 < k and 0 <= b2 < k:
                    arcs.append([(node(a, b), 1.0), (node(a2, b2), -1.0)])
                    costs.append(rng.randint(1, 20))
                    uppers.append(float(rng.randint(30, 60)))
    return rows, arcs, costs, uppers


if __name__ == "__main__":
    kind, out = sys.argv[1], None
    rng = random.Random(47)
    if kind == "transport":
        rows, arcs, costs, uppers = transport(int(sys.argv[2]), int(sys.argv[3]), rng)
        out = sys.argv[4]
    else:
        rows, arcs, costs, uppers = grid(int(sys.argv[2]), rng)
        out = sys.argv[3]
    write(out, rows, arcs, costs, uppers)
