#!/usr/bin/env python3
"""Writes COUNT small DIMACS formulas into the given folder for the differential run: random
k-CNF around the threshold (2-5 literals, 5-90 variables, fewer for longer clauses) and small instances of the families of
bench/cdst/gen_families.py (pigeonhole, colouring, factoring, multiplier and adder miters,
counter unrollings).
   gen_small.py folder [count] [seed]"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cdst"))
import gen_families as fam  # noqa: E402


def random_kcnf(rng):
    k = rng.choice([2, 3, 3, 3, 4, 5])
    n = rng.randint(5, {2: 90, 3: 90, 4: 50, 5: 32}[k])
    ratio = {2: 1.0, 3: 4.26, 4: 9.9, 5: 21.1}[k] * rng.uniform(0.8, 1.2)
    cls = []
    for _ in range(max(1, int(ratio * n))):
        width = rng.randint(max(1, k - 1), k) if rng.random() < 0.2 else k
        vs = rng.sample(range(1, n + 1), min(width, n))
        cls.append([v if rng.random() < 0.5 else -v for v in vs])
    return n, cls


def structured(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return "php", fam.pigeonhole(rng.randint(2, 6))
    if kind == 1:
        nodes = rng.randint(8, 40)
        return "colour", fam.colouring(nodes, rng.randint(3, 7), rng.randint(3, 4), rng.randrange(10**6))
    if kind == 2:
        bits = rng.randint(3, 7)
        number = rng.randint(4, (1 << (2 * bits)) - 1)
        return "factor", fam.factoring(bits, number)
    if kind == 3:
        return "miter", fam.miter(rng.randint(2, 4))
    if kind == 4:
        return "adder", fam.adder_miter(rng.randint(2, 24), rng.randrange(10**6))
    bits = rng.randint(3, 6)
    steps = rng.randint(2, 12)
    return "counter", fam.counter_unrolling(bits, steps, rng.randint(0, min(steps + 1, (1 << bits) - 1)))


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    os.makedirs(out, exist_ok=True)
    for i in range(count):
        if i % 3 == 2:
            name, (n, cls) = structured(rng)
        else:
            name, (n, cls) = "rand", random_kcnf(rng)
        fam.write(f"{out}/{i:05d}-{name}.cnf", n, cls)


if __name__ == "__main__":
    main()
