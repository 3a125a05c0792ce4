import gc
import itertools
import threading

import pytest

import sympy
from sympy.logic.inference import satisfiable

from plivex.korvel import bxpr as bx


@pytest.fixture
def ctx():
    return bx.Context()


def evaluate(e, point):
    """Value of e at a full point through restrict (each variable to a constant)."""
    r = e.restrict({v: (bx.one() if b else bx.zero()) for v, b in point.items()})
    assert r.kind in (bx.Kind.ZERO, bx.Kind.ONE)
    return r.kind == bx.Kind.ONE


def test_module_surface():
    assert bx.__doc__ == "submodule <korvel.bxpr>"
    assert bx.get_version() == bx.__version__ == "2.7.2"
    assert bx.Kind.OR.value == 17
    assert not hasattr(bx, "OR")
    assert bx.zero() is bx.zero()
    # classes that declare BaseExpr methods again reach the same operation through them
    again = {bx.Atom: "depth size is_cnf is_dnf simplify to_binop to_cnf to_dnf to_latop to_posop tseytin",
             bx.Constant: "compose restrict", bx.Zero: "is_dnf", bx.One: "is_cnf", bx.Literal: "is_cnf is_dnf",
             bx.Variable: "compose restrict", bx.Operator: "depth size is_cnf is_dnf simplify tseytin compose restrict",
             bx.NegativeOperator: "to_binop to_latop", bx.LatticeOperator: "to_latop",
             bx.Nor: "to_cnf to_dnf to_posop", bx.Or: "is_cnf is_dnf to_binop to_cnf to_dnf to_posop",
             bx.Xor: "to_binop to_cnf to_dnf to_latop to_posop", bx.NotIfThenElse: "to_cnf to_dnf to_posop"}
    for cls, names in again.items():
        assert set(names.split()) <= set(vars(cls)), cls
    c = bx.Context()
    x, y = c.get_var("x"), c.get_var("y")
    assert str(bx.Xor.to_cnf(x ^ y)) == str(bx.BaseExpr.to_cnf(x ^ y)) == "And(Or(x, y), Or(~x, ~y))"
    assert bx.Zero.is_dnf(bx.zero()) and bx.Operator.size(x | y) == 3


def test_operators_and_type_errors(ctx):
    x, y = ctx.get_var("x"), ctx.get_var("y")
    assert isinstance(x | y, bx.Or) and str(x | y) == "Or(x, y)"
    assert isinstance(x & y, bx.And) and isinstance(x ^ y, bx.Xor)
    assert isinstance(~x, bx.Complement) and abs(~x) is x
    assert ctx.get_var("x") is x
    assert str(x + y) == "(x, y, )"
    assert str(3 * x) == str(x * 3) == "(x, x, x, )"
    for bad in (lambda: x | 1, lambda: x & "a", lambda: x ^ None, lambda: bx.or_([x, 1]),
                lambda: bx.or2([x, y]), lambda: bx.Array([x]).begin(), lambda: x.restrict({x: 1})):
        with pytest.raises(TypeError):
            bad()
    assert str(x) == repr(x) == bytes(x).decode() == "x"
    assert x.to_string("") is True
    assert x.sat() == (True, {x: bx.one()})
    assert (x & ~x).sat() == (False, None)
    assert bx.one().sat() == (True, {})


def test_literal_keeps_context_alive():
    c = bx.Context()
    x = c.get_var("x")
    nx = ~x
    del c
    gc.collect()
    assert str(nx) == "~x" and str(~nx) == "x"
    assert x.get_ctx().get_var("x") is x


def test_iterators_follow_the_end_protocol(ctx):
    x, y = ctx.get_var("x"), ctx.get_var("y")
    it, end, points = bx.sat_iter(x | y), bx.sat_iter(), []
    while it != end:
        points.append(it.get_value())
        nxt = it.next()
        assert nxt is not it
        it = nxt
    assert sorted((p[x] is bx.one(), p[y] is bx.one()) for p in points) == [(False, True), (True, False), (True, True)]
    assert it == end
    assert (bx.space_iter(1) == 3) is False  # other type: Python's default comparison
    seen = []
    it, end = bx.terms_iter([x, y]), bx.terms_iter()
    while it != end:
        seen.append(str(bx.and_(it.get_value())))
        it.next()
    assert seen == ["And(~x, ~y)", "And(x, ~y)", "And(~x, y)", "And(x, y)"]
    it, end, nodes = bx.dfs_iter(x & (x | y)), bx.dfs_iter(), []
    while it != end:
        nodes.append(str(it.get_value()))
        it.next()
    assert nodes == ["x", "y", "Or(x, y)", "And(x, Or(x, y))"]
    it, end, cfs = bx.cf_iter(x & y, [x]), bx.cf_iter(), []
    while it != end:
        cfs.append(str(it.get_value()))
        it.next()
    assert cfs == ["0", "y"]


def test_array_bounds_and_shifts(ctx):
    a, b, c = (ctx.get_var(n) for n in "abc")
    arr = bx.Array([a, b, c])
    assert arr[-1] is c and list(arr) == [a, b, c] and len(arr) == 3
    # an index outside the array addresses the first element
    assert arr[3] is a and arr[-4] is a and arr.get_item(100) is a
    changed = bx.Array([a, b, c])
    changed[7] = c
    assert str(changed) == "(c, b, c, )"
    for bad in (lambda: bx.Array()[0], lambda: arr.lsh(bx.Array([a] * 4)), lambda: arr.arsh(4)):
        with pytest.raises(IndexError):
            bad()
    with pytest.raises(IndexError):
        bx.Array()[0] = a
    with pytest.raises(ValueError):
        bx.Array().sext(1)
    assert arr.get_slice(0, -1) == [a, b]
    for start, stop in ((2, 1), (1, 3)):  # 3 is outside and maps to 0
        with pytest.raises(ValueError):
            arr.get_slice(start, stop)
    lo, hi = arr.lsh(bx.Array([a]))
    assert (str(lo), str(hi)) == ("(a, a, b, )", "(c, )")
    assert str(arr.arsh(1)[1]) == "(b, c, c, )"
    assert str(arr & bx.Array([a])) == "(And(a, a), b, c, )"
    assert arr.equiv(bx.Array([a, b, c])) and not arr.equiv(bx.Array([a]))


def test_dot_escapes_names(ctx):
    odd = ctx.get_var('q"\\')
    # the text is built but not returned; the escaping is checked through the C++ tests,
    # here only that odd names do not break anything
    assert odd.to_dot("") is True
    assert str(odd | ctx.get_var("z")) == 'Or(q"\\, z)'


class Forwarding(bx.BaseExpr):
    def __init__(self, target):
        super().__init__(bx.Kind.OR)
        self.target = target

    def depth(self):
        return 41

    def simplify(self):
        return self

    def _sat(self):
        return (True, {self.target: bx.zero()})

    def restrict_(self, point):
        return bx.one()


def test_python_subclass_forwarding(ctx):
    x = ctx.get_var("x")
    f = Forwarding(x)
    assert f.depth() == 41
    with pytest.raises(RuntimeError, match=r'Tried to call pure virtual function "BaseExpr::size"'):
        f.size()
    assert f.sat() == (True, {x: bx.zero()})
    assert f.restrict({x: bx.one()}) is bx.one()
    # held inside a library node after the Python name is gone
    e = bx.And(False, [x, Forwarding(x)])
    gc.collect()
    assert e.get_args()[1].depth() == 41
    assert str(e.restrict({x: bx.one()})) == "1"


def test_deep_expression_from_python_and_threads(ctx):
    vs = [ctx.get_var(f"v{i}") for i in range(4)]
    e = vs[0]
    for i in range(20000):
        e = bx.impl(vs[i % 4], e) if i % 2 else (e | ~vs[i % 4])
    assert e.depth() == 20000
    assert e.simplify().equiv(e)
    assert e.to_cnf().is_cnf() or e.to_cnf().kind in (bx.Kind.ZERO, bx.Kind.ONE)
    # another thread keeps running while a deep call works on its helper stack
    ticks = []
    t = threading.Thread(target=lambda: ticks.extend(range(100)))
    t.start()
    e.to_nnf()
    t.join()
    assert len(ticks) == 100


# ---- satisfiability against sympy ----

def build(spec, env, bxv, syv):
    op, *args = spec if isinstance(spec, tuple) else (spec,)
    if op in env:
        return bxv[op], syv[op]
    sub = [build(a, env, bxv, syv) for a in args]
    b = [s[0] for s in sub]
    s = [s[1] for s in sub]
    table = {
        "or": (lambda: bx.or_(b), lambda: sympy.Or(*s)),
        "and": (lambda: bx.and_(b), lambda: sympy.And(*s)),
        "xor": (lambda: bx.xor_(b), lambda: sympy.Xor(*s)),
        "nor": (lambda: bx.nor(b), lambda: sympy.Nor(*s)),
        "nand": (lambda: bx.nand(b), lambda: sympy.Nand(*s)),
        "xnor": (lambda: bx.xnor(b), lambda: sympy.Not(sympy.Xor(*s))),
        "eq": (lambda: bx.eq(b), lambda: sympy.Equivalent(*s)),
        "neq": (lambda: bx.neq(b), lambda: sympy.Not(sympy.Equivalent(*s))),
        "impl": (lambda: bx.impl(*b), lambda: sympy.Implies(*s)),
        "nimpl": (lambda: bx.nimpl(*b), lambda: sympy.Not(sympy.Implies(*s))),
        "ite": (lambda: bx.ite(*b), lambda: sympy.ITE(*s)),
        "not": (lambda: ~b[0], lambda: sympy.Not(s[0])),
    }
    fb, fs = table[op]
    return fb(), fs()


SAT_TABLE = [
    ("and", "a", ("not", "a")),
    ("or", "a", ("not", "a")),
    ("xor", "a", "b", "c", "d"),
    ("and", ("xor", "a", "b"), ("eq", "a", "b")),
    ("and", ("impl", "a", "b"), ("impl", "b", "c"), "a", ("not", "c")),
    ("and", ("ite", "a", "b", "c"), ("not", "b"), ("not", "c")),
    ("nor", ("nand", "a", "b"), ("xnor", "c", "d")),
    ("and", ("neq", "a", "b", "c"), ("eq", "a", "b"), ("eq", "b", "c")),
    ("and", ("or", "a", "b"), ("or", ("not", "a"), "b"), ("or", "a", ("not", "b")), ("or", ("not", "a"), ("not", "b"))),
    ("nimpl", ("and", "a", "b"), ("or", "c", "d")),
    ("and", ("xor", "a", "b", "c"), ("xor", "a", "b"), ("not", "c")),
    ("eq", ("ite", "a", "b", "c"), ("or", ("and", "a", "b"), ("and", ("not", "a"), "c"))),
]


@pytest.mark.parametrize("spec", SAT_TABLE)
def test_sat_agrees_with_sympy(ctx, spec):
    names = "abcd"
    bxv = {n: ctx.get_var(n) for n in names}
    syv = {n: sympy.Symbol(n) for n in names}
    e, s = build(spec, set(names), bxv, syv)
    ok, point = e.sat()
    assert ok == bool(satisfiable(s))
    if ok:
        subs = {syv[str(v)]: (c is bx.one()) for v, c in point.items()}
        # every completion of the point satisfies the formula
        free = [syv[n] for n in names if syv[n] not in subs]
        for bits in itertools.product([False, True], repeat=len(free)):
            full = {**subs, **dict(zip(free, bits))}
            assert bool(s.subs(full)) is True
    # equiv agrees with the truth table and every transformation stays equivalent
    for form in (e.simplify(), e.to_cnf(), e.to_dnf(), e.to_nnf(), e.to_binop(), e.to_latop(), e.to_posop()):
        assert form.equiv(e)
    models = set()
    it, end = bx.sat_iter(e), bx.sat_iter()
    while it != end:
        p = it.get_value()
        key = frozenset((str(v), c is bx.one()) for v, c in p.items())
        assert key not in models
        models.add(key)
        for v, c in p.items():
            assert v.get_ctx() is not None
        it.next()
    assert bool(models) == ok


def test_base_class_instances_fail_cleanly(ctx):
    x, y = ctx.get_var("x"), ctx.get_var("y")
    base = bx.Operator(bx.Kind.AND, False, [x, y])
    assert base.simplify() is None and base.to_cnf() is None and base.invert() is None
    assert (base.depth(), base.size(), str(base)) == (1, 3, "(x, y)")
    assert bx.Atom(bx.Kind.VAR).invert() is None
    for bad in (lambda: bx.Or(False, [x, base]).simplify(),
                lambda: bx.NegativeOperator(bx.Kind.NOR, False, [x]).to_binop(),
                lambda: bx.Or(False, [x, bx.Operator(bx.Kind.AND, False, [x, y & x])]).tseytin(bx.Context(), "t"),
                lambda: base.restrict({x: bx.one()}),
                lambda: base.sat(),
                lambda: ~bx.Atom(bx.Kind.VAR) | x):
        with pytest.raises((ValueError, TypeError)):
            bad()


# ---- hostile input: no crash, no hang, clear errors ----

import os  # noqa: E402
import shutil  # noqa: E402
import pathlib  # noqa: E402
import random  # noqa: E402
import subprocess  # noqa: E402
import sys  # noqa: E402

import plivex  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def run_child(args, timeout=120):
    """Runs Python in a child, so a crash is a failed test; the time-out only catches a hang."""
    env = dict(os.environ)
    root = str(pathlib.Path(plivex.__file__).resolve().parents[1])
    env["PYTHONPATH"] = root + os.pathsep + env.get("PYTHONPATH", "")
    # -P: the working folder (the source tree's plivex/ has no module) stays off the path
    return subprocess.run([sys.executable, "-P", "-X", "faulthandler", *args], capture_output=True, text=True,
                          timeout=timeout, env=env, check=False)


# Calls that crashed the interpreter or ran for minutes; each must now end in the named exception
# (None: it returns). Run in one child so that a crash fails the test instead of the test run.
ONCE_CRASHING = [
    ("bx.Atom(bx.Kind.VAR).consensus([])", "ValueError"),
    ("bx.Atom(bx.Kind.VAR).derivative([])", "ValueError"),
    ("bx.Atom(bx.Kind.VAR).smoothing([])", "ValueError"),
    ("bx.Atom(bx.Kind.VAR).expand([])", "ValueError"),
    ("bx.Literal(bx.Kind.VAR, ctx, 3).smoothing([])", "ValueError"),
    ("bx.Literal(bx.Kind.COMP, ctx, 0).consensus([x])", "ValueError"),
    ("bx.cf_iter().next()", "IndexError"),
    ("bx.sat_iter().next()", None),  # the end iterator stays at its end
    ("bx.space_iter().next()", "IndexError"),
    ("print(bx.Variable(None, 0))", "TypeError"),
    ("print(bx.Complement(None, 0))", "TypeError"),
    ("print(bx.Literal(bx.Kind.VAR, None, 1))", "TypeError"),
    ("bx.Variable(ctx, 0).invert()", None),  # no literal of id -1: None
    ("bx.Complement(ctx, 1).support()", "ValueError"),
    ("bx.And(False, [x, bx.Atom(bx.Kind.VAR)]).to_dnf()", None),  # a clause of literal kinds: returned as is
    ("bx.Or(False, [bx.And(False, [x, y]), bx.Atom(bx.Kind.VAR)]).to_cnf()", "ValueError"),
    ("bx.Or(False, [bx.And(False, [x, y]), bx.BaseExpr(bx.Kind.COMP)]).to_cnf()", "RuntimeError"),
    ("bx.Or(False, [x, bx.Literal(bx.Kind.VAR, ctx, 5)]).tseytin(bx.Context(), 't')", None),
    # more elements than a vector can hold, and a bit count that wraps
    ("bx.Array([x]) * 2**62", "ValueError"),
    ("x * 2**62", "ValueError"),
    ("bx.Array([x]).zext(2**62)", "ValueError"),
    ("len(bx.Array() * 2**62)", None),
    ("bx.space_iter(2**64 - 1)", "ValueError"),
    ("bx.xor_([ctx.get_var(f'v{i}') for i in range(21)]).to_cnf()", "ValueError"),
    ("bx.eq([ctx.get_var(f'v{i}') for i in range(2000)]).to_cnf()", "ValueError"),
    ("bx.and_([ctx.get_var(f'p{i}') | ctx.get_var(f'q{i}') for i in range(40)]).to_dnf()", "ValueError"),
    ("onehot.to_dnf()", None),
    ("onehot.to_cnf()", None),
    # one flat call over many literals, and a fold that flattens its growing result at each step
    ("bx.and_s(many)", None),
    ("bx.xor_s(many)", None),
    ("bx.eq_s(many)", None),
    ("functools.reduce(lambda e, y: bx.and_s([e, y]), v * 600, x)", None),
    # one clause or node per pair of arguments would exhaust memory
    ("bx.eq_s(many).tseytin(bx.Context(), 't')", None),
    ("bx.eq(many).to_binop()", "ValueError"),
]

CHILD_PRELUDE = """
import functools
from plivex.korvel import bxpr as bx
ctx = bx.Context()
many = [ctx.get_var(f"m{i}") for i in range(250000)]
x, y = ctx.get_var("x"), ctx.get_var("y")
v = [ctx.get_var(n) for n in "abcde"]
onehot = bx.onehot0([bx.xor_([v[0], v[1], v[2]]), bx.ite(v[1], v[3], v[4]), bx.xnor([v[2], v[4]]),
                     bx.ite(v[0], bx.xor_([v[3], v[4]]), v[2])])
"""


def test_once_crashing_calls_raise_in_a_child():
    lines = [CHILD_PRELUDE]
    for i, (code, _) in enumerate(ONCE_CRASHING):
        lines.append(f"try:\n    {code}\n    print({i}, None, flush=True)\n"
                     f"except Exception as e:\n    print({i}, type(e).__name__, flush=True)")
    r = run_child(["-c", "\n".join(lines)])
    assert r.returncode == 0, r.stderr[-3000:]
    got = dict(line.split(" ", 1) for line in r.stdout.split("\n") if line.strip())
    for i, (code, want) in enumerate(ONCE_CRASHING):
        assert got.get(str(i)) == str(want), (code, got.get(str(i)), r.stderr[-2000:])


@pytest.mark.parametrize("seed", [1, 2, 3, 4, 5, 6])
def test_random_hostile_call_sequences_in_a_child(seed):
    r = run_child([str(HERE / "bxpr_hostile_child.py"), str(seed), "1500"])
    assert r.returncode == 0 and r.stdout.strip().endswith("ok"), (seed, r.returncode, r.stderr[-3000:])


def test_removed_variable_prints_as_nothing_and_has_no_partner():
    c = bx.Context()
    x, y = c.get_var("x"), c.get_var("y")
    nx, both = ~x, x | y
    assert c.remove_var("x")
    assert (str(x), str(nx), repr(both), bytes(nx)) == ("", "~", "Or(, y)", b"~")
    assert x.to_string("") is False and both.to_dot("") is True
    assert ~x is None and x.invert() is None and nx.not_() is None and abs(nx) is None
    assert c.get_lit(x.get_id()) is None and c.get_name("", x.get_id()) is False
    # a negation the library needs is refused instead of being used as an expression
    for call in (lambda: bx.nor([nx, y]).to_posop(), lambda: nx.support(), lambda: nx.sat(),
                 lambda: bx.onehot0([nx, y])):
        with pytest.raises(ValueError, match="was its variable removed"):
            call()
    assert str(y) == "y" and str(~c.get_var("x")) == "~x"  # a new x is a new variable


def all_enums():
    # the submodules' enums; the top module's keep pybind11's rule (test_manager_and_lp.py)
    import plivex.korvel as kve
    seen = []
    for mod in (kve.bxpr, kve.pbct):
        for name in dir(mod):
            t = getattr(mod, name)
            if isinstance(t, type) and "__members__" in vars(t) and "__entries" in vars(t):
                seen.append(t)
    return seen


def test_every_enum_refuses_values_outside_its_members():
    enums = all_enums()
    names = {t.__name__ for t in enums}
    assert {"Comparator_type", "PB_Encoder_type", "Kind"} <= names
    for t in enums:
        values = {int(m) for m in t.__members__.values()}
        for v in values:
            assert int(t(v)) == v
        for bad in (max(values) + 1, min(values) - 1, 99, 2**40):
            if bad in values:
                continue
            with pytest.raises(ValueError, match=f"is not a valid {t.__name__}"):
                t(bad)
        with pytest.raises(TypeError):
            t("1")


@pytest.mark.parametrize("make", [
    lambda c: bx.dfs_iter(c.get_var("a") & c.get_var("b")),
    lambda c: bx.sat_iter(c.get_var("a") | c.get_var("b")),
    lambda c: bx.sat_iter(c.get_var("a")),
    lambda c: bx.sat_iter(bx.zero()),
    lambda c: bx.space_iter(2),
    lambda c: bx.points_iter([c.get_var("a")]),
    lambda c: bx.terms_iter([c.get_var("a"), c.get_var("b")]),
    lambda c: bx.domain_iter(c.get_var("a") ^ c.get_var("b")),
    lambda c: bx.cf_iter(c.get_var("a") & c.get_var("b"), [c.get_var("a")]),
])
def test_iterators_advanced_past_their_end(make):
    c = bx.Context()
    it = make(c)
    end = type(it)()
    steps = 0
    while it != end:
        it.get_value()
        it = it.next()
        steps += 1
    assert steps < 20
    for stuck in (it, end):
        if isinstance(stuck, bx.sat_iter):  # a step at its end leaves it there
            assert stuck.next() == end and stuck == end and stuck.get_value() == {}
            continue
        with pytest.raises(IndexError, match="advanced past its end"):
            stuck.next()
        assert stuck == end


def random_formula(rng, vs, depth):
    if depth == 0 or rng.random() < 0.2:
        x = rng.choice(vs)
        return x if rng.random() < 0.5 else ~x
    sub = [random_formula(rng, vs, depth - 1) for _ in range(rng.randint(1, 3))]
    k = rng.randrange(10)
    return [bx.or_, bx.and_, bx.xor_, bx.eq, bx.nor, bx.nand, bx.onehot0, bx.onehot,
            lambda s: bx.ite(s[0], random_formula(rng, vs, depth - 1), random_formula(rng, vs, depth - 1)),
            lambda s: bx.impl(s[0], random_formula(rng, vs, depth - 1))][k](sub)


@pytest.mark.parametrize("nvars", [1, 2, 3, 4, 5])
def test_normal_forms_match_truth_tables(nvars):
    rng = random.Random(nvars)
    c = bx.Context()
    vs = [c.get_var(n) for n in "abcde"[:nvars]]
    points = [dict(zip(vs, bits)) for bits in itertools.product([False, True], repeat=nvars)]
    for _ in range(40):
        e = random_formula(rng, vs, 4)
        want = [evaluate(e, p) for p in points]
        cnf, dnf = e.to_cnf(), e.to_dnf()
        assert [evaluate(cnf, p) for p in points] == want, (str(e), str(cnf))
        assert [evaluate(dnf, p) for p in points] == want, (str(e), str(dnf))
        assert cnf.kind in (bx.Kind.ZERO, bx.Kind.ONE) or cnf.is_cnf()
        assert dnf.kind in (bx.Kind.ZERO, bx.Kind.ONE) or dnf.is_dnf()
        # an exact form over n variables needs at most 2^n distinct clauses or terms
        for form in (cnf, dnf):
            members = form.get_args() if form.kind in (bx.Kind.AND, bx.Kind.OR) else [form]
            assert len({str(m) for m in members}) <= 2 ** nvars


def test_shared_subexpressions_convert_once():
    # Each level doubles the unfolded tree: converting per occurrence would take 2^40 steps.
    c = bx.Context()
    a, b = c.get_var("a"), c.get_var("b")
    e = a ^ b
    for i in range(40):
        e = bx.ite(a if i % 2 else b, e, ~e)

    def value(pa, pb):  # the same chain, evaluated level by level
        r = pa != pb
        for i in range(40):
            r = r if (pa if i % 2 else pb) else not r
        return r

    for form in (e.to_cnf(), e.to_dnf()):
        for pa, pb in itertools.product([False, True], repeat=2):
            assert evaluate(form, {a: pa, b: pb}) == value(pa, pb), str(form)


@pytest.mark.skipif(shutil.which("picosat") is None, reason="picosat is not installed")
def test_sat_of_random_3sat_agrees_with_picosat(tmp_path):
    # Near the threshold both answers occur; a model must satisfy every clause, an UNSAT answer
    # must be picosat's too.
    rng = random.Random(17)
    answers = set()
    for k in range(12):
        n, m = 110, 470
        clauses = [[rng.choice([1, -1]) * rng.randint(1, n) for _ in range(3)] for _ in range(m)]
        c = bx.Context()
        vs = [c.get_var(f"v{i}") for i in range(1, n + 1)]
        e = bx.and_([bx.or_([vs[abs(l) - 1] if l > 0 else ~vs[abs(l) - 1] for l in cl]) for cl in clauses])
        ok, point = e.sat()
        path = tmp_path / f"r{k}.cnf"
        path.write_text(f"p cnf {n} {m}\n" + "".join(" ".join(map(str, cl)) + " 0\n" for cl in clauses))
        peer = subprocess.run(["picosat", str(path)], capture_output=True, text=True).returncode
        assert peer in (10, 20)
        assert ok == (peer == 10), k
        if ok:
            value = {int(str(v)[1:]): p is bx.one() for v, p in point.items()}
            # a variable the point leaves out may take any value: the clause must hold without it
            assert all(any(value.get(abs(l)) == (l > 0) for l in cl) for cl in clauses), k
        answers.add(ok)
    assert answers == {True, False}
