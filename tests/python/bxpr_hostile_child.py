"""Drives the bxpr API with hostile arguments and random call sequences.

Run as a child process (python bxpr_hostile_child.py SEED STEPS): a crash shows as a signal in
the parent, a hang as its time-out. Every call may raise one of the binding's exceptions; any
other exception type ends the child with a traceback. Normal forms of well-formed expressions
over few variables are checked against truth tables on the way.
"""
import itertools
import random
import sys

from plivex.korvel import bxpr as bx

ALLOWED = (TypeError, ValueError, IndexError, RuntimeError, OverflowError, MemoryError)
KINDS = list(bx.Kind.__members__.values())
ITERATORS = [bx.dfs_iter, bx.sat_iter, bx.space_iter, bx.points_iter, bx.terms_iter, bx.domain_iter, bx.cf_iter]


class Rogue(bx.BaseExpr):
    """A Python node that answers some operations with odd results."""

    def __init__(self, kind, rng, pool):
        super().__init__(kind)
        self.rng, self.pool = rng, pool

    def _pick(self):
        return self.rng.choice(self.pool + [None, 3, "x"])

    def simplify(self):
        return self._pick()

    def to_cnf(self):
        return self._pick()

    def to_dnf(self):
        return self._pick()

    def invert(self):
        return self._pick()

    def depth(self):
        return self.rng.choice([0, 1, -1, 2**40])

    def _sat(self):
        return self.rng.choice([(True, None), (False, {}), (1,), None, (True, {3: 4})])


def truth(e, names_to_vars, point):
    r = e.restrict({names_to_vars[n]: (bx.one() if b else bx.zero()) for n, b in point.items()})
    assert r.kind in (bx.Kind.ZERO, bx.Kind.ONE), str(r)
    return r.kind == bx.Kind.ONE


def check_forms(rng, ctx, names):
    """A random well-formed expression: its CNF and DNF have the right shape and truth table."""
    vs = {n: ctx.get_var(n) for n in names}

    def gen(d):
        if d == 0 or rng.random() < 0.25:
            v = vs[rng.choice(names)]
            return v if rng.random() < 0.5 else ~v
        k = rng.randrange(12)
        sub = [gen(d - 1) for _ in range(rng.randint(1, 4))]
        if k == 0:
            return bx.or_(sub)
        if k == 1:
            return bx.and_(sub)
        if k == 2:
            return bx.xor_(sub)
        if k == 3:
            return bx.eq(sub)
        if k == 4:
            return bx.nor(sub)
        if k == 5:
            return bx.nand(sub)
        if k == 6:
            return bx.xnor(sub)
        if k == 7:
            return bx.neq(sub)
        if k == 8:
            return bx.impl(gen(d - 1), gen(d - 1))
        if k == 9:
            return bx.ite(gen(d - 1), gen(d - 1), gen(d - 1))
        if k == 10:
            return bx.onehot0(sub)
        return bx.onehot(sub)

    e = gen(rng.randint(1, 4))
    forms = []
    for name in ("to_cnf", "to_dnf"):
        try:
            forms.append((name, getattr(e, name)()))
        except ValueError:
            pass  # a form past the size bound
    for point in itertools.product([False, True], repeat=len(names)):
        p = dict(zip(names, point))
        want = truth(e, vs, p)
        for name, f in forms:
            assert truth(f, vs, p) == want, (name, str(e), str(f))
    for name, f in forms:
        assert f.kind in (bx.Kind.ZERO, bx.Kind.ONE) or (f.is_cnf() if name == "to_cnf" else f.is_dnf()), str(f)


def main(seed, steps):
    rng = random.Random(seed)
    contexts = [bx.Context() for _ in range(2)]
    pool = [bx.zero(), bx.one(), bx.logical(), bx.illogical()]
    arrays = [bx.Array()]
    iterators = []

    def some_vars():
        return [x for x in pool if isinstance(x, bx.Variable)]

    def arg():
        r = rng.random()
        if r < 0.55 and pool:
            return rng.choice(pool)
        if r < 0.65:
            return rng.choice([None, 0, 1, -1, 2**31, 2**64, -(2**63), 1.5, "a", b"x", [], {}])
        if r < 0.75:
            return [rng.choice(pool) for _ in range(rng.randint(0, 4))] + ([None] if rng.random() < 0.1 else [])
        if r < 0.8 and arrays:
            return rng.choice(arrays)
        if r < 0.9:
            vs = some_vars()
            return {rng.choice(vs): rng.choice(pool)} if vs else {}
        return rng.choice(contexts + [rng.choice(KINDS)])

    def make_node():
        ctx = rng.choice(contexts)
        k = rng.random()
        if k < 0.3:
            return ctx.get_var(rng.choice("abcdef"))
        if k < 0.4:
            cls = rng.choice([bx.Atom, bx.Constant, bx.Unknown])
            return cls(rng.choice(KINDS))
        if k < 0.45:
            return bx.Known(rng.choice(KINDS), rng.random() < 0.5)
        if k < 0.55:
            cls = rng.choice([bx.Variable, bx.Complement])
            return cls(ctx, rng.choice([0, 1, 2, 3, 7, 1000, 2**32 - 1]))
        if k < 0.6:
            return bx.Literal(rng.choice(KINDS), ctx, rng.randrange(12))
        if k < 0.7:
            cls = rng.choice([bx.Operator, bx.NegativeOperator, bx.LatticeOperator])
            return cls(rng.choice(KINDS), rng.random() < 0.5, [rng.choice(pool) for _ in range(rng.randint(0, 3))])
        if k < 0.85:
            cls = rng.choice([bx.Nor, bx.Nand, bx.Xnor, bx.Or, bx.And, bx.Xor, bx.Unequal, bx.Equal])
            return cls(rng.random() < 0.5, [rng.choice(pool) for _ in range(rng.randint(0, 4))])
        if k < 0.9:
            cls = rng.choice([bx.Implies, bx.NotImplies])
            return cls(rng.random() < 0.5, rng.choice(pool), rng.choice(pool))
        if k < 0.95:
            cls = rng.choice([bx.IfThenElse, bx.NotIfThenElse])
            return cls(rng.random() < 0.5, rng.choice(pool), rng.choice(pool), rng.choice(pool))
        if k < 0.98:
            return Rogue(rng.choice(KINDS), rng, pool)
        return bx.BaseExpr(rng.choice(KINDS))

    builders = ["or_", "nor", "and_", "nand", "xor_", "xnor", "eq", "neq", "onehot0", "onehot", "or_s", "and_s",
                "xor_s", "eq_s", "nor_s", "nand_s", "xnor_s", "neq_s"]
    # Method name -> shape of its proper arguments; a fifth of the calls get random ones.
    methods = {m: "" for m in ["__str__", "__repr__", "__bytes__", "__invert__", "invert", "not_", "sat", "to_nnf",
                               "support", "degree", "depth", "size", "is_cnf", "is_dnf", "simplify", "to_binop",
                               "to_latop", "to_posop", "to_cnf", "to_dnf", "get_kind", "__abs__", "get_ctx",
                               "get_id", "get_args", "get_simple", "is_clause"]}
    methods.update({"__or__": "e", "__and__": "e", "__xor__": "e", "__add__": "e", "equiv": "e", "__mul__": "n",
                    "__rmul__": "n", "to_string": "s", "to_dot": "s", "expand": "v", "smoothing": "v",
                    "consensus": "v", "derivative": "v", "tseytin": "cs", "compose": "m", "restrict": "p",
                    "restrict2": "vk"})
    array_methods = {m: "" for m in ["__len__", "__str__", "__invert__", "simplify", "nor_reduce", "or_reduce",
                                     "nand_reduce", "and_reduce", "xnor_reduce", "xor_reduce", "begin", "end",
                                     "__iter__"]}
    array_methods.update({"__getitem__": "i", "__setitem__": "ie", "__or__": "a", "__and__": "a", "__xor__": "a",
                          "__add__": "a", "__mul__": "n", "__rmul__": "n", "get_slice": "ii", "compose": "m",
                          "restrict": "p", "restrict2": "vk", "equiv": "a", "zext": "n", "sext": "n", "lsh": "a",
                          "rsh": "a", "arsh": "n"})
    iter_args = {bx.dfs_iter: "e", bx.sat_iter: "e", bx.space_iter: "n", bx.points_iter: "v", bx.terms_iter: "l",
                 bx.domain_iter: "e", bx.cf_iter: "ev"}

    def shaped(shape):
        if rng.random() < 0.2:
            return [arg() for _ in range(rng.choice([0, 1, 2]))]
        out = []
        for c in shape:
            if c == "e":
                out.append(rng.choice(pool))
            elif c == "n":
                out.append(rng.choice([0, 1, 2, 3, 7, 2**62, 2**63]))  # the last two: more than a vector holds
            elif c == "i":
                out.append(rng.randint(-5, 5))
            elif c == "s":
                out.append(rng.choice(["", "x"]))
            elif c == "v":
                vs = some_vars()
                out.append(rng.sample(vs, min(len(vs), rng.randint(0, 4))))
            elif c == "l":
                out.append([rng.choice(pool) for _ in range(rng.randint(0, 4))])
            elif c == "c":
                out.append(rng.choice(contexts))
            elif c == "m":
                vs = some_vars()
                out.append({rng.choice(vs): rng.choice(pool) for _ in range(rng.randint(0, 3))} if vs else {})
            elif c == "p":
                vs = some_vars()
                out.append({rng.choice(vs): rng.choice([bx.zero(), bx.one(), bx.logical()])
                            for _ in range(rng.randint(0, 3))} if vs else {})
            elif c == "k":
                out.append([rng.choice([bx.zero(), bx.one()]) for _ in range(rng.randint(0, 4))])
            elif c == "a":
                out.append(rng.choice(arrays))
        if shape == "cs":
            out[1] = rng.choice(["t", "", "a b"])
        return out

    # Operations work per occurrence of a shared node, so kept results stay small: the unfolded
    # size of an expression and the length of an array are bounded.
    def keep(res):
        if isinstance(res, bx.BaseExpr):
            try:
                small = res.depth() <= 8 and res.size() <= 4000
            except ALLOWED:
                small = True  # a Python node without depth or size
            if small:
                pool.append(res)
        elif isinstance(res, bx.Array) and len(res) <= 64:
            arrays.append(res)

    def call(f, *a):
        try:
            return f(*a)
        except ALLOWED:
            return None

    for _ in range(steps):
        r = rng.random()
        if r < 0.25:
            node = call(make_node)
            if node is not None:
                pool.append(node)
        elif r < 0.35:
            keep(call(getattr(bx, rng.choice(builders)), *shaped("l")))
        elif r < 0.4:
            name = rng.choice(["ite", "nite", "ite_s", "nite_s", "impl", "nimpl", "impl_s", "nimpl_s", "not_", "abs_"])
            n = {"impl": 2, "nimpl": 2, "impl_s": 2, "nimpl_s": 2, "not_": 1, "abs_": 1}.get(name, 3)
            keep(call(getattr(bx, name), *shaped("e" * n)))
        elif r < 0.7:
            e = rng.choice(pool)
            m = rng.choice(list(methods))
            f = getattr(e, m, None)
            if f is None:
                continue
            keep(call(f, *shaped(methods[m])))
        elif r < 0.78:
            a = rng.choice(arrays)
            m = rng.choice(list(array_methods))
            res = call(getattr(a, m), *shaped(array_methods[m]))
            if isinstance(res, tuple):
                for x in res:
                    keep(x)
            elif res is not None and m == "__iter__":
                call(lambda: list(itertools.islice(res, 5)))
            else:
                keep(res)
        elif r < 0.8:
            keep(call(bx.Array, *shaped("l")))
        elif r < 0.88:
            cls = rng.choice(ITERATORS)
            it = call(cls, *(shaped(iter_args[cls]) if rng.random() < 0.8 else []))
            if it is not None:
                iterators.append(it)
        elif r < 0.95 and iterators:
            it = rng.choice(iterators)
            for _ in range(rng.randint(1, 6)):
                op = rng.random()
                if op < 0.5:
                    nxt = call(it.next)
                    if nxt is not None:
                        it = nxt
                elif op < 0.8:
                    call(it.get_value)
                else:
                    call(lambda: it == rng.choice(iterators))
        elif r < 0.97:
            ctx = rng.choice(contexts)
            call(rng.choice([ctx.remove_var, ctx.get_var]), rng.choice("abcdefg"))
            call(ctx.get_lit, rng.choice([0, 1, 5, 2**32 - 1]))
            call(ctx.get_name, "", rng.randrange(10))
        else:
            check_forms(rng, bx.Context(), list("pqrst")[: rng.randint(1, 5)])
        if len(pool) > 300:
            del pool[4:100]
        if len(arrays) > 50:
            del arrays[1:25]
        if len(iterators) > 50:
            del iterators[:25]


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]))
    print("ok")
