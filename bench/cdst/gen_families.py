#!/usr/bin/env python3
"""Writes the generated benchmark families as DIMACS files into the given folder:
random 3-SAT at ratios 4.26 and 4.2 (200-500 variables), parity chains (40-178 variables),
pigeonhole, graph colouring, factoring and multiplier miters, and
(with --more) equivalence-rich adder miters, counter unrollings and harder factoring."""
import os
import random
import sys


def write(path, nvars, clauses):
    with open(path, "w") as f:
        f.write(f"p cnf {nvars} {len(clauses)}\n")
        for c in clauses:
            f.write(" ".join(map(str, c)) + " 0\n")


def random3(n, seed, ratio=4.26):
    rng = random.Random(seed)
    m = int(round(ratio * n))
    cls = []
    for _ in range(m):
        vs = rng.sample(range(1, n + 1), 3)
        cls.append([v if rng.random() < 0.5 else -v for v in vs])
    return n, cls


def pigeonhole(n):
    x = lambda p, h: p * n + h + 1
    cls = [[x(p, h) for h in range(n)] for p in range(n + 1)]
    for h in range(n):
        for p in range(n + 1):
            for q in range(p + 1, n + 1):
                cls.append([-x(p, h), -x(q, h)])
    return (n + 1) * n, cls


def colouring(nodes, edges_per_node, colours, seed):
    rng = random.Random(seed)
    x = lambda v, c: v * colours + c + 1
    cls = [[x(v, c) for c in range(colours)] for v in range(nodes)]
    for v in range(nodes):
        for c in range(colours):
            for d in range(c + 1, colours):
                cls.append([-x(v, c), -x(v, d)])
    edges = set()
    while len(edges) < nodes * edges_per_node // 2:
        a, b = rng.sample(range(nodes), 2)
        edges.add((min(a, b), max(a, b)))
    for a, b in sorted(edges):
        for c in range(colours):
            cls.append([-x(a, c), -x(b, c)])
    return nodes * colours, cls


class Circuit:
    def __init__(self):
        self.n = 0
        self.cls = []

    def var(self):
        self.n += 1
        return self.n

    def and2(self, a, b):
        o = self.var()
        self.cls += [[-o, a], [-o, b], [o, -a, -b]]
        return o

    def xor2(self, a, b):
        o = self.var()
        self.cls += [[-o, a, b], [-o, -a, -b], [o, -a, b], [o, a, -b]]
        return o

    def or2(self, a, b):
        o = self.var()
        self.cls += [[o, -a], [o, -b], [-o, a, b]]
        return o

    def full_add(self, a, b, c):
        t = self.xor2(a, b)
        s = self.xor2(t, c)
        carry = self.or2(self.and2(a, b), self.and2(t, c))
        return s, carry

    def multiply(self, xs, ys):
        # array multiplier, little-endian bit lists
        width = len(xs) + len(ys)
        acc = None
        for j, y in enumerate(ys):
            row = [None] * j + [self.and2(x, y) for x in xs]
            if acc is None:
                acc = row
                continue
            out, carry = [], None
            for k in range(max(len(acc), len(row))):
                a = acc[k] if k < len(acc) else None
                b = row[k] if k < len(row) else None
                bits = [t for t in (a, b, carry) if t is not None]
                if not bits:
                    out.append(None)
                    carry = None
                elif len(bits) == 1:
                    out.append(bits[0])
                    carry = None
                elif len(bits) == 2:
                    out.append(self.xor2(*bits))
                    carry = self.and2(*bits)
                else:
                    s, carry = self.full_add(*bits)
                    out.append(s)
            if carry is not None:
                out.append(carry)
            acc = out
        return (acc + [None] * width)[:width]


def factoring(bits, number):
    c = Circuit()
    xs = [c.var() for _ in range(bits)]
    ys = [c.var() for _ in range(bits)]
    prod = c.multiply(xs, ys)
    for k, p in enumerate(prod):
        want = (number >> k) & 1
        if p is None:
            if want:
                c.cls.append([])
        else:
            c.cls.append([p] if want else [-p])
    # both factors above 1
    c.cls.append(xs[1:])
    c.cls.append(ys[1:])
    return c.n, c.cls


def miter(bits):
    # x*y == y*x built twice; asking for a difference is unsatisfiable
    c = Circuit()
    xs = [c.var() for _ in range(bits)]
    ys = [c.var() for _ in range(bits)]
    p = c.multiply(xs, ys)
    q = c.multiply(ys, xs)
    diffs = [c.xor2(a, b) for a, b in zip(p, q) if a is not None and b is not None]
    c.cls.append(diffs)
    return c.n, c.cls


def ripple_adder(c, xs, ys):
    out, carry = [], None
    for a, b in zip(xs, ys):
        if carry is None:
            out.append(c.xor2(a, b))
            carry = c.and2(a, b)
        else:
            s, carry = c.full_add(a, b, carry)
            out.append(s)
    return out + [carry]


def lookahead_adder(c, xs, ys):
    # generate/propagate with carries written out as sums of products
    g = [c.and2(a, b) for a, b in zip(xs, ys)]
    p = [c.xor2(a, b) for a, b in zip(xs, ys)]
    carries = [None]
    for i in range(len(xs)):
        # c[i+1] = g[i] | p[i] & c[i]
        if carries[i] is None:
            carries.append(g[i])
        else:
            carries.append(c.or2(g[i], c.and2(p[i], carries[i])))
    out = [p[0]] + [c.xor2(p[i], carries[i]) for i in range(1, len(xs))]
    return out + [carries[-1]]


def adder_miter(bits, seed):
    # the same sum built as a ripple-carry and as a carry-lookahead adder: every internal carry
    # of one has an equivalent in the other, the outputs all pairwise equivalent
    rng = random.Random(seed)
    c = Circuit()
    xs = [c.var() for _ in range(bits)]
    ys = [c.var() for _ in range(bits)]
    a = ripple_adder(c, xs, ys)
    b = lookahead_adder(c, ys, xs) if rng.random() < 0.5 else lookahead_adder(c, xs, ys)
    c.cls.append([c.xor2(u, v) for u, v in zip(a, b)])
    return c.n, c.cls


def counter_unrolling(bits, steps, target):
    # an n-bit counter that may increment each step, started at 0: can it show 'target' after
    # 'steps' steps? Satisfiable exactly when target <= steps.
    c = Circuit()
    state = [c.var() for _ in range(bits)]
    for v in state:
        c.cls.append([-v])
    for _ in range(steps):
        enable = c.var()
        carry = enable
        nxt = []
        for v in state:
            nxt.append(c.xor2(v, carry))
            carry = c.and2(v, carry)
        c.cls.append([-carry])  # no wrap-around
        state = nxt
    for k, v in enumerate(state):
        c.cls.append([v] if (target >> k) & 1 else [-v])
    return c.n, c.cls


def parity_chains(inputs, seed):
    # the parity of the inputs computed twice, by two chains of 2-input XOR gates that take the
    # inputs in different (random) orders, and the two results asked to differ: unsatisfiable.
    # 3 * inputs - 2 variables; hard for resolution, easy for Gaussian elimination.
    rng = random.Random(seed)
    c = Circuit()
    xs = [c.var() for _ in range(inputs)]

    def chain(order):
        acc = order[0]
        for v in order[1:]:
            acc = c.xor2(acc, v)
        return acc

    other = xs[:]
    rng.shuffle(other)
    a, b = chain(xs), chain(other)
    c.cls += [[a, b], [-a, -b]]
    return c.n, c.cls


def main():
    out = sys.argv[1]
    more = "--more" in sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    if more:
        for bits, seed in [(128, 1), (256, 2), (512, 3)]:
            write(f"{out}/adder-miter-{bits}.cnf", *adder_miter(bits, seed))
        for bits, steps, target in [(14, 150, 151), (16, 300, 300), (16, 300, 301), (18, 500, 501)]:
            write(f"{out}/counter-{bits}-{steps}-{target}.cnf", *counter_unrolling(bits, steps, target))
        # semiprimes of unequal factors, and primes (no two factors above 1: unsatisfiable)
        for bits, number in [(16, 48757 * 31793), (18, 177481 * 85297), (20, 873049 * 506593),
                             (16, 1921919273), (18, 34237025401)]:
            write(f"{out}/factor-{bits}-{number}.cnf", *factoring(bits, number))
    for n, seed in [(200, 1), (200, 2), (250, 3), (300, 4), (350, 5), (225, 6), (250, 7), (260, 8)]:
        write(f"{out}/rand3-n{n}-s{seed}.cnf", *random3(n, seed))
    for n, seed in [(400, 13), (450, 14), (500, 15)]:
        write(f"{out}/rand3-n{n}-s{seed}.cnf", *random3(n, seed))
    # satisfiable side of the threshold, where the walker and rephasing matter
    for n, seed in [(400, 9), (350, 10), (400, 12), (300, 16), (450, 17), (500, 18)]:
        write(f"{out}/rand3-n{n}-r4.2-s{seed}.cnf", *random3(n, seed, 4.2))
    # parity chains of 14-60 inputs (40-178 variables)
    for inputs, seed in [(14, 1), (18, 2), (22, 3), (26, 4), (30, 5), (40, 6), (60, 7)]:
        write(f"{out}/parity-{3 * inputs - 2}-s{seed}.cnf", *parity_chains(inputs, seed))
    for n in (8, 9, 10):
        write(f"{out}/php-{n + 1}-{n}.cnf", *pigeonhole(n))
    for nodes, deg, col, seed in [(120, 8, 4, 1), (150, 9, 4, 2), (80, 12, 5, 3)]:
        write(f"{out}/colour-{nodes}-{deg}-{col}.cnf", *colouring(nodes, deg, col, seed))
    for bits, number in [(12, 3989 * 4001), (14, 16381 * 16369), (12, 4093 * 4091),
                         # factors as wide as the product: the solver must also rule out the
                         # small-times-large splits
                         (30, 32749 * 32719), (32, 65521 * 65519),
                         (34, 131071 * 131063), (36, 262139 * 262133),
                         (15, 268435399)]:  # the last is a prime: no factors, unsatisfiable
        write(f"{out}/factor-{bits}-{number}.cnf", *factoring(bits, number))
    for bits in (6, 7, 8):
        write(f"{out}/miter-mult-{bits}.cnf", *miter(bits))


if __name__ == "__main__":
    main()
