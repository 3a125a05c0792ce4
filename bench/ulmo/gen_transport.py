#!/usr/bin/env python3
"""Writes a random transportation LP as a free MPS file.

S sources with supplies, D sinks with demands (total supply 5 % above total demand), one
column per arc with an integer cost in [1, 100]:

  min sum c_ij x_ij  s.t.  sum_j x_ij <= supply_i,  sum_i x_ij >= demand_j,  x >= 0.

Usage: bench/ulmo/gen_transport.py SOURCES SINKS OUT.mps [--seed N]
The same arguments always give the same file.
"""
import argparse
import random


def write_transport(path, sources, sinks, seed=1):
    rng = random.Random(seed * 1000003 + sources * 1009 + sinks)
    demand = [rng.randint(10, 100) for _ in range(sinks)]
    total = sum(demand) * 1.05
    weight = [rng.uniform(0.5, 1.5) for _ in range(sources)]
    scale = total / sum(weight)
    supply = [max(1, round(w * scale)) for w in weight]
    with open(path, "w") as f:
        f.write(f"NAME transport_{sources}x{sinks}\nROWS\n N cost\n")
        for i in range(sources):
            f.write(f" L s{i}\n")
        for j in range(sinks):
            f.write(f" G d{j}\n")
        f.write("COLUMNS\n")
        lines = []
        for i in range(sources):
            for j in range(sinks):
                name = f"x{i}_{j}"
                lines.append(f" {name} cost {rng.randint(1, 100)} s{i} 1\n {name} d{j} 1\n")
                if len(lines) >= 4096:
                    f.write("".join(lines))
                    lines.clear()
        f.write("".join(lines))
        f.write("RHS\n")
        for i in range(sources):
            f.write(f" rhs s{i} {supply[i]}\n")
        for j in range(sinks):
            f.write(f" rhs d{j} {demand[j]}\n")
        f.write("ENDATA\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sources", type=int)
    ap.add_argument("sinks", type=int)
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    write_transport(args.out, args.sources, args.sinks, args.seed)


if __name__ == "__main__":
    main()
