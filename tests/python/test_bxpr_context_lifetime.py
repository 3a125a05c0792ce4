"""Expressions, arrays and iterators keep the Contexts of their variables alive.

A literal points to its Context without owning it; from Python the Context object may be
dropped first. Every case below builds something on Contexts that only the builder holds,
drops them, and then uses what it built: names, truth tables, satisfiability, iteration.
Before the binding kept the Contexts, this read freed Contexts (the OR of a and b printed as
"Or(, )"). Run under PYTHONMALLOC=debug as well; gc.collect() runs before every use.
"""
import gc
import itertools
import weakref

import pytest

from plivex.korvel import bxpr as bx

K = bx.Kind


def value(e, point):
    """Truth value of e at point (name -> bool), by its own walk over kinds and arguments."""
    k = e.kind
    if k in (K.ZERO, K.ONE):
        return k == K.ONE
    if k == K.VAR:
        return point[str(e)]
    if k == K.COMP:
        assert str(e).startswith("~")
        return not point[str(e)[1:]]
    a = [value(x, point) for x in e.get_args()]
    pos = {K.OR: any(a), K.AND: all(a), K.XOR: sum(a) % 2 == 1, K.EQ: len(set(a)) <= 1}
    if k in pos:
        return pos[k]
    neg = {K.NOR: K.OR, K.NAND: K.AND, K.XNOR: K.XOR, K.NEQ: K.EQ}
    if k in neg:
        return not pos[neg[k]]
    if k in (K.IMPL, K.NIMPL):
        return (not a[0] or a[1]) == (k == K.IMPL)
    if k in (K.ITE, K.NITE):
        return (a[1] if a[0] else a[2]) == (k == K.ITE)
    raise AssertionError(f"unexpected kind {k}")


def names_of(e):
    return {str(v) for v in e.support()}


def points(names):
    for bits in itertools.product([False, True], repeat=len(names)):
        yield dict(zip(names, bits))


def made(build):
    """Runs build with a maker of fresh Contexts that only build holds; returns what build made
    and weak references to those Contexts."""
    refs = []

    def new():
        c = bx.Context()
        refs.append(weakref.ref(c))
        return c

    out = build(new)
    gc.collect()
    return out, refs


def var(c, *names):
    return [c.get_var(n) for n in names]


# (name, build, variable names, truth function over a point)
EXPRESSIONS = [
    ("operator", lambda new: (c := new()).get_var("a") | ~c.get_var("b"), "ab", lambda p: p["a"] or not p["b"]),
    ("builder", lambda new: bx.onehot(var(new(), *"abc")), "abc", lambda p: sum(p.values()) == 1),
    ("simplifying builder", lambda new: bx.and_s([(v := var(new(), *"abc"))[0], bx.or_s([v[1], ~v[2]])]), "abc",
     lambda p: p["a"] and (p["b"] or not p["c"])),
    ("if-then-else builder", lambda new: bx.ite(*var(new(), *"abc")), "abc", lambda p: p["b"] if p["a"] else p["c"]),
    ("Python constructor", lambda new: bx.Xor(False, var(new(), *"ab")), "ab", lambda p: p["a"] != p["b"]),
    ("implication constructor", lambda new: bx.Implies(False, *var(new(), *"ab")), "ab",
     lambda p: not p["a"] or p["b"]),
    ("compose over two Contexts", lambda new: ((v := var(new(), *"ab"))[0] & v[1]).compose(
        {v[0]: (w := var(new(), *"pq"))[0] | w[1]}), "bpq", lambda p: (p["p"] or p["q"]) and p["b"]),
    ("restrict", lambda new: bx.xor_(v := var(new(), *"abc")).restrict({v[0]: bx.one()}), "bc",
     lambda p: p["b"] == p["c"]),
    ("normal form", lambda new: bx.eq(var(new(), *"abc")).to_cnf(), "abc", lambda p: len(set(p.values())) == 1),
    ("simplify", lambda new: bx.impl(*var(new(), *"ab")).simplify(), "ab", lambda p: not p["a"] or p["b"]),
    ("argument of a node", lambda new: ((v := var(new(), *"ab"))[0] & ~v[1]).get_args()[1], "b",
     lambda p: not p["b"]),
    ("abs of a complement", lambda new: abs(~new().get_var("a")), "a", lambda p: p["a"]),
    ("array element", lambda new: bx.Array([bx.nor(var(new(), *"ab"))])[0], "ab",
     lambda p: not (p["a"] or p["b"])),
    ("array reduction", lambda new: bx.Array(var(new(), *"abc")).xnor_reduce(), "abc",
     lambda p: sum(p.values()) % 2 == 0),
]


@pytest.mark.parametrize("name,build,names,truth", EXPRESSIONS, ids=[r[0] for r in EXPRESSIONS])
def test_expression_outlives_its_contexts(name, build, names, truth):
    e, refs = made(build)
    assert all(r() is not None for r in refs), "a Context died under a live expression"
    assert names_of(e) == set(names)
    for p in points(names):
        assert value(e, p) == truth(p), p
        # satisfiability of the expression fixed at p
        assert e.restrict({v: bx.one() if p[str(v)] else bx.zero() for v in e.support()}).sat()[0] == truth(p)
    ok, model = e.sat()
    assert ok == any(truth(p) for p in points(names))
    if ok:
        assert truth({**dict.fromkeys(names, False), **{str(v): c is bx.one() for v, c in model.items()}})
    del e, model
    gc.collect()
    assert all(r() is None for r in refs), "a Context outlived everything made from it"


def test_tseytin_into_a_temporary_context():
    f = lambda p: (p["a"] and not p["b"]) or (p["b"] == p["c"])  # noqa: E731
    e, refs = made(lambda new: (lambda a, b, c: (a & ~b) | bx.eq([b, c]))(*var(new(), *"abc")))
    t, more = made(lambda new: e.tseytin(new(), "t"))
    assert all(r() is not None for r in refs + more)
    aux = sorted(names_of(t) - set("abc"))
    assert aux and all(n.startswith("t_") for n in aux) and names_of(t) >= set("abc")
    assert t.is_cnf()
    # equisatisfiable at every point of the original variables
    for p in points("abc"):
        assert any(value(t, {**p, **q}) for q in points(aux)) == f(p), p
    assert str(e.tseytin(bx.Context(), "u")).count("u_") > 0
    del e, t
    gc.collect()
    assert all(r() is None for r in refs + more)


# (name, build, expected element texts)
ARRAYS = [
    ("constructor", lambda new: bx.Array([(v := var(new(), *"ab"))[0], v[0] & v[1]]), ["a", "And(a, b)"]),
    ("expression plus expression", lambda new: (v := var(new(), *"ab"))[0] + ~v[1], ["a", "~b"]),
    ("expression times n", lambda new: 2 * new().get_var("a"), ["a", "a"]),
    ("element-wise and", lambda new: bx.Array(var(new(), *"ab")) & bx.Array(var(new(), "c")), ["And(a, c)", "b"]),
    ("extension", lambda new: bx.Array(var(new(), "a")).sext(1), ["a", "a"]),
    ("shift pair", lambda new: bx.Array(var(new(), *"ab")).lsh(bx.Array(var(new(), "c")))[0], ["c", "a"]),
    ("array compose", lambda new: bx.Array([bx.and_(v := var(new(), *"ab"))]).compose({v[0]: ~new().get_var("z")}),
     ["And(~z, b)"]),
    ("item set from another Context", lambda new: (lambda arr: (arr.__setitem__(0, ~new().get_var("y")), arr)[1])(
        bx.Array(var(new(), *"ab"))), ["~y", "b"]),
]


@pytest.mark.parametrize("name,build,texts", ARRAYS, ids=[r[0] for r in ARRAYS])
def test_array_outlives_its_contexts(name, build, texts):
    arr, refs = made(build)
    assert all(r() is not None for r in refs)
    assert [str(x) for x in arr] == texts
    assert str(arr) == "(" + "".join(t + ", " for t in texts) + ")"
    names = sorted(set().union(*(names_of(x) for x in arr)))
    for p in points(names):
        assert value(arr.or_reduce(), p) == any(value(x, p) for x in arr)
    del arr
    gc.collect()
    assert all(r() is None for r in refs)


def walk(it):
    end, out = type(it)(), []
    while it != end:
        out.append(it.get_value())
        it.next()
    return out


def point_key(p):
    return frozenset((str(v), c is bx.one()) for v, c in p.items())


def all_points(names):
    return {frozenset(p.items()) for p in points(names)}


# (name, build, check of the walked values)
ITERATORS = [
    ("sat_iter", lambda new: bx.sat_iter(bx.xor_(var(new(), *"ab"))),
     lambda vals: {point_key(p) for p in vals} == {frozenset(p.items()) for p in points("ab") if p["a"] != p["b"]}),
    ("copy made by next", lambda new: bx.dfs_iter(bx.and_(var(new(), *"ab"))).next(), lambda vals: [
        str(x) for x in vals] == ["b", "And(a, b)"]),
    ("points_iter", lambda new: bx.points_iter(var(new(), *"ab")),
     lambda vals: {point_key(p) for p in vals} == all_points("ab") and len(vals) == 4),
    ("domain_iter", lambda new: bx.domain_iter(bx.or_(var(new(), *"ab"))),
     lambda vals: {point_key(p) for p in vals} == all_points("ab") and len(vals) == 4),
    ("terms_iter over variables", lambda new: bx.terms_iter(var(new(), *"ab")), lambda vals: [
        str(bx.and_(t)) for t in vals] == ["And(~a, ~b)", "And(a, ~b)", "And(~a, b)", "And(a, b)"]),
    ("terms_iter over literals", lambda new: bx.terms_iter([~(v := new().get_var("a"))]), lambda vals: [
        [str(x) for x in t] for t in vals] == [["a"], ["~a"]]),
    ("cf_iter", lambda new: bx.cf_iter(bx.and_(v := var(new(), *"ab")), [v[0]]),
     lambda vals: [str(x) for x in vals] == ["0", "b"]),
]


@pytest.mark.parametrize("name,build,check", ITERATORS, ids=[r[0] for r in ITERATORS])
def test_iterator_outlives_its_contexts(name, build, check):
    it, refs = made(build)
    assert all(r() is not None for r in refs)
    assert check(walk(it))
    del it
    gc.collect()
    assert all(r() is None for r in refs)
