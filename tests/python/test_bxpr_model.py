"""The rewriting operations of the expression library against a second, plain implementation
of their rules in Python (argument folding, the operator forms, exact CNF/DNF with absorption
and distribution, the Tseytin clauses, compose, restrict and the cofactor operations): on random
expressions the library's result must print exactly as the model's, argument order, clause order
and folding included."""
import random

import pytest

from plivex.korvel import bxpr as bx


class Open(Exception):
    """A case the model leaves to the library (its result is checked by truth tables elsewhere)."""


K = bx.Kind
ZERO, ONE, LOG, ILL = int(K.ZERO), int(K.ONE), int(K.LOG), int(K.ILL)
OR, AND, XOR, XNOR, EQ, NEQ, NOR, NAND = (int(k) for k in (K.OR, K.AND, K.XOR, K.XNOR, K.EQ, K.NEQ, K.NOR, K.NAND))
IMPL, NIMPL, ITE, NITE = int(K.IMPL), int(K.NIMPL), int(K.ITE), int(K.NITE)
def kd(x): return int(x.kind)
def islit(x): return kd(x) // 8 == 1
CLS = {OR: bx.Or, AND: bx.And, XOR: bx.Xor, XNOR: bx.Xnor, EQ: bx.Equal, NEQ: bx.Unequal, NOR: bx.Nor, NAND: bx.Nand}
def mk(k, simple, args):
    if k in CLS: return CLS[k](simple, list(args))
    if k == IMPL: return bx.Implies(simple, *args)
    if k == NIMPL: return bx.NotImplies(simple, *args)
    if k == ITE: return bx.IfThenElse(simple, *args)
    if k == NITE: return bx.NotIfThenElse(simple, *args)
def transform(e, f):
    args = e.get_args(); out = [f(a) for a in args]
    if all(o is a for o, a in zip(out, args)): return e
    return mk(kd(e), False, out)
# ---- simplification: the argument sets and the implication and if-then-else rules ----
def lattice_set(args, kind, ident, dom):
    kept = []; st = [0]
    def ins(x):
        k = kd(x)
        if st[0] == 4: return
        if st[0] == 3:
            if k == ILL: st[0] = 4
            elif k == kind:
                for y in x.get_args(): ins(y)
            return
        if k == ILL: st[0] = 4
        elif k == kd(dom): st[0] = 3
        elif islit(x) and any(y is ~x for y in kept): st[0] = 3
        elif k == LOG: st[0] = 2
        elif k == kind:
            for y in x.get_args(): ins(y)
        elif k == kd(ident): pass
        else:
            kept.append(x)
            if st[0] == 0: st[0] = 1
    for a in args: ins(simp(a))
    s = st[0]
    if s == 0: return ident
    if s == 1: return kept[0] if len(kept) == 1 else mk(kind, True, kept)
    if s == 2: return bx.logical()
    if s == 3: return dom
    return bx.illogical()
def xor_set(args):
    kept = []; st = [0]; par = [True]
    def ins(x):
        k = kd(x)
        if st[0] == 2: return
        if st[0] == 1:
            if k == ILL: st[0] = 2
            return
        if k == ILL: st[0] = 2; return
        if k == LOG: st[0] = 1; return
        if k == ZERO: return
        if k == ONE: par[0] = not par[0]; return
        for i, y in enumerate(kept):
            if y is x: del kept[i]; return
        if islit(x):
            c = ~x
            for i, y in enumerate(kept):
                if y is c: del kept[i]; par[0] = not par[0]; return
        if k == XOR:
            for y in x.get_args(): ins(y)
            return
        if k == XNOR:
            for y in x.get_args(): ins(y)
            par[0] = not par[0]; return
        kept.append(x)
    for a in args: ins(simp(a))
    if st[0] == 1: return bx.logical()
    if st[0] == 2: return bx.illogical()
    y = bx.zero() if not kept else kept[0] if len(kept) == 1 else mk(XOR, True, kept)
    return y if par[0] else ~y
def eq_set(args):
    kept = []; st = [0]; hz = [False]; ho = [False]
    def ins(x):
        k = kd(x)
        if st[0] == 2: return
        if st[0] == 1:
            if k == ILL: st[0] = 2
            return
        if k == ILL: st[0] = 2
        elif k == LOG: st[0] = 1
        elif k == ZERO:
            hz[0] = True
            if ho[0]: kept.clear()
        elif k == ONE:
            ho[0] = True
            if hz[0]: kept.clear()
        elif islit(x) and any(y is ~x for y in kept):
            hz[0] = ho[0] = True; kept.clear()
        else: kept.append(x)
    for a in args: ins(simp(a))
    if st[0] == 1: return bx.logical()
    if st[0] == 2: return bx.illogical()
    if hz[0] and ho[0]: return bx.zero()
    if hz[0]: return bx.one() if not kept else simp(~bx.or_(kept))
    if ho[0]: return bx.one() if not kept else simp(bx.and_(kept))
    if len(kept) < 2: return bx.one()
    return mk(EQ, True, kept)
def simp(e):
    k = kd(e)
    if k < 16 or e.get_simple(): return e
    a = e.get_args()
    if k == OR: return lattice_set(a, OR, bx.zero(), bx.one())
    if k == AND: return lattice_set(a, AND, bx.one(), bx.zero())
    if k == XOR: return xor_set(a)
    if k == EQ: return eq_set(a)
    if k % 2 == 0: return ~simp(~e)
    if k == IMPL:
        p, q = simp(a[0]), simp(a[1]); kp, kq = kd(p), kd(q)
        if ILL in (kp, kq): return bx.illogical()
        if kq == ONE or kp == ZERO: return bx.one()
        if kp == ONE: return q
        if kq == ZERO: return ~p
        if LOG in (kp, kq): return bx.logical()
        if p is q: return bx.one()
        if islit(p) and islit(q) and p is ~q: return q
        return bx.Implies(True, p, q)
    if k == ITE:
        s, d1, d0 = simp(a[0]), simp(a[1]), simp(a[2]); ks, k1, k0 = kd(s), kd(d1), kd(d0)
        if ILL in (ks, k1, k0): return bx.illogical()
        if ks == ZERO: return d0
        if ks == ONE: return d1
        if k1 == ZERO and k0 == ZERO: return bx.zero()
        if k1 == ZERO and k0 == ONE: return ~s
        if k1 == ZERO: return simp(bx.and_([~s, d0]))
        if k1 == ONE and k0 == ZERO: return s
        if k1 == ONE and k0 == ONE: return bx.one()
        if k1 == ONE: return simp(bx.or_([s, d0]))
        if k0 == ZERO: return simp(bx.and_([s, d1]))
        if k0 == ONE: return simp(bx.or_([~s, d1]))
        if LOG in (k0, k1): return bx.logical()
        if d1 is d0: return d1
        if ks == LOG: return bx.logical()
        if d1 is s: return simp(bx.or_([s, d0]))
        if d0 is s: return simp(bx.and_([s, d1]))
        return bx.IfThenElse(True, s, d1, d0)
    raise AssertionError(k)
# ---- binary-operator, lattice and positive-operator forms ----
def binop(e):
    k = kd(e)
    if k < 16: return e
    a = e.get_args(); n = len(a)
    if k in (OR, AND, XOR):
        b = {OR: bx.or_, AND: bx.and_, XOR: bx.xor_}[k]
        if n == 0: return b([])
        if n == 1: return binop(a[0])
        if n == 2: return transform(e, binop)
        m = n // 2
        return b([binop(b(a[:m])), binop(b(a[m:]))])
    if k == EQ:
        if n <= 1: return bx.one()
        if n == 2: return transform(e, binop)
        x = [binop(y) for y in a]
        return bx.and_([bx.eq([x[i], x[j]]) for i in range(n) for j in range(i + 1, n)])
    if k in (IMPL, ITE): return transform(e, binop)
    return ~binop(~e)
def latop(e):
    k = kd(e)
    if k < 16: return e
    a = e.get_args(); n = len(a)
    if k in (OR, AND): return transform(e, latop)
    if k == IMPL: return bx.or_([~latop(a[0]), latop(a[1])])
    if k == ITE:
        s = latop(a[0]); return bx.or_([bx.and_([s, latop(a[1])]), bx.and_([~s, latop(a[2])])])
    if k == XOR:
        if n == 0: return bx.zero()
        if n == 1: return latop(a[0])
        if n == 2:
            x0, x1 = latop(a[0]), latop(a[1])
            return bx.or_([bx.and_([~x0, x1]), bx.and_([x0, ~x1])])
        m = n // 2
        return latop(bx.xor_([bx.xor_(a[:m]), bx.xor_(a[m:])]))
    if k == EQ:
        x = [latop(y) for y in a]
        return bx.or_([bx.and_([~y for y in x]), bx.and_(x)])
    return ~latop(~e)
def posop(e):
    k = kd(e)
    if k < 16: return e
    a = e.get_args(); n = len(a)
    if k in (OR, AND, XOR, EQ, ITE): return transform(e, posop)
    if k == IMPL: return bx.or_([posop(~a[0]), posop(a[1])])
    if k == NIMPL: return bx.and_([posop(a[0]), posop(~a[1])])
    if k == NITE: return bx.ite(posop(a[0]), posop(~a[1]), posop(~a[2]))
    if k == NOR: return bx.and_([posop(~y) for y in a])
    if k == NAND: return bx.or_([posop(~y) for y in a])
    if k == XNOR and n >= 1: return bx.xor_([posop(~a[0])] + [posop(y) for y in a[1:]])
    if k == NEQ and n == 2: return bx.eq([posop(~a[0]), posop(a[1])])
    raise Open()  # Xnor() and an Unequal of other than two arguments: the library's own choice
# ---- exact CNF and DNF ----

def absorb(sets):
    n = len(sets); keep = [True] * n
    if n < 2: return list(sets)
    for i in range(n - 1):
        if not keep[i]: continue
        for j in range(i + 1, n):
            si, sj = sets[i], sets[j]
            if not si: keep[j] = False; continue
            if not sj: keep[i] = False; break
            f1 = f2 = True; x = y = 0
            while x < len(si) and y < len(sj):
                if si[x] == sj[y]: x += 1; y += 1
                elif si[x] < sj[y]: f1 = False; x += 1
                else: f2 = False; y += 1
            ei, ej = x == len(si), y == len(sj)
            if ei and ej:
                if f1: keep[j] = False
                elif f2: keep[i] = False; break
            elif ei:
                if f1: keep[j] = False
            elif ej:
                if f2: keep[i] = False; break
    return [s for s, k in zip(sets, keep) if k]
def product(sets):
    prod = [()]
    for c in sets:
        new = []
        if c:
            for p in prod:
                for x in c:
                    if (x ^ 1) in p: continue
                    new.append(tuple(sorted(set(p) | {x})))
        prod = absorb(new)
    return prod
def lattice_form(e, cnf, args_cnf, distribute):
    t = transform(e, (lambda a: to_form(a, True)) if args_cnf else (lambda a: to_form(a, False)))
    s = simp(t)
    if kd(s) < 16: return s
    if s.is_clause(): return s
    if kd(s) != kd(e): return s  # a lone converted argument of the other kind is already the form
    node = {}
    sets = []
    for a in s.get_args():
        if islit(a): members = [a]
        elif kd(a) >= 16: members = a.get_args()
        else: members = []
        for m in members:
            if not islit(m): raise Open()  # a term inside the DNF of an And: the library's own choice
            node[m.get_id()] = m
        sets.append(tuple(sorted({m.get_id() for m in members})))
    sets = absorb(sets)
    if distribute: sets = product(sets)
    inner, outer = (bx.or_, bx.and_) if cnf else (bx.and_, bx.or_)
    return simp(outer([simp(inner([node[i] for i in st])) for st in sets]))
def to_form(e, cnf):
    k = kd(e)
    if k < 16: return e
    a = e.get_args(); n = len(a)
    if k == OR: return lattice_form(e, cnf, False, cnf)
    if k == AND: return lattice_form(e, cnf, cnf, not cnf)
    if k in (NOR, NAND, XNOR):
        return to_form(posop(e), cnf)
    if k == IMPL: return to_form(bx.or_([~a[0], a[1]]), cnf)
    if k == NIMPL: return to_form(bx.and_([a[0], ~a[1]]), cnf)
    if k == ITE:
        s, d1, d0 = a
        x = bx.and_([bx.or_([~s, d1]), bx.or_([s, d0])]) if cnf else bx.or_([bx.and_([s, d1]), bx.and_([~s, d0])])
        return to_form(x, cnf)
    if k == NITE:
        s, d1, d0 = a
        x = bx.and_([bx.or_([~s, ~d1]), bx.or_([s, ~d0])]) if cnf else bx.or_([bx.and_([s, ~d1]), bx.and_([~s, ~d0])])
        return to_form(x, cnf)
    pairs = lambda f, g: [g([f1, f2]) for i in range(n) for j in range(i + 1, n) for f1, f2 in ((~a[i], a[j]), (a[i], ~a[j]))]
    if k == NEQ:
        x = bx.and_([bx.or_([~y for y in a]), bx.or_(a)]) if cnf else bx.or_(pairs(None, bx.and_))
        return to_form(x, cnf)
    if k == EQ:
        x = bx.and_(pairs(None, bx.or_)) if cnf else bx.or_([bx.and_([~y for y in a]), bx.and_(a)])
        return to_form(x, cnf)
    if k == XOR:
        mem = []
        for kk in range(2 ** n):
            bits = [(kk >> i) & 1 for i in range(n)]
            odd = sum(bits) % 2 == 1
            if cnf and not odd: mem.append(bx.or_([~a[i] if bits[i] else a[i] for i in range(n)]))
            if not cnf and odd: mem.append(bx.and_([a[i] if bits[i] else ~a[i] for i in range(n)]))
        return to_form(bx.and_(mem) if cnf else bx.or_(mem), cnf)
    raise AssertionError(k)
# ---- Tseytin clauses ----
def tseytin(e, ctx, prefix):
    if kd(e) < 16: return e
    if e.is_cnf(): return e
    cnt = [0]; recs = []
    def con1(op):
        kk = cnt[0]; cnt[0] += 1
        x = ctx.get_var(f"{prefix}_{kk}")
        found = False; new = []
        for y in op.get_args():
            if kd(y) >= 16: found = True; new.append(con1(y))
            else: new.append(y)
        op2 = mk(kd(op), False, new) if found else op
        recs.append((x, op2)); return x
    top = con1(e)
    L = [top] + [eqvar(op, x) for x, op in recs]
    return simp(bx.and_(L))
def eqvar(op, x):
    k = kd(op); a = op.get_args(); n = len(a); nx = ~x; O = bx.or_
    if k == OR: cl = [[x, ~y] for y in a] + [[nx] + a]
    elif k == NOR: cl = [[nx, ~y] for y in a] + [[x] + a]
    elif k == AND: cl = [[nx, y] for y in a] + [[x] + [~y for y in a]]
    elif k == NAND: cl = [[x, y] for y in a] + [[nx] + [~y for y in a]]
    elif k == IMPL: p, q = a; cl = [[x, p], [x, ~q], [nx, ~p, q]]
    elif k == NIMPL: p, q = a; cl = [[nx, p], [nx, ~q], [x, ~p, q]]
    elif k == ITE: s, d1, d0 = a; cl = [[x, ~s, ~d1], [x, s, ~d0], [nx, ~s, d1], [nx, s, d0], [nx, d1, d0]]
    elif k == NITE: s, d1, d0 = a; cl = [[nx, ~s, ~d1], [nx, s, ~d0], [x, ~s, d1], [x, s, d0], [x, d1, d0]]
    elif k in (EQ, NEQ):
        xa, xb = (x, nx) if k == EQ else (nx, x)
        cl = [[xa] + a, [xa] + [~y for y in a]]
        for i in range(n):
            for j in range(i + 1, n): cl += [[xb, ~a[i], a[j]], [xb, a[i], ~a[j]]]
    elif k in (XOR, XNOR):
        st = [[nx if k == XOR else x]]
        for y in a:
            new = []
            while st:
                t = st.pop(); new.append(t + [y]); new.append([~t[0]] + t[1:] + [~y])
            st = new
        cl = []
        while st: cl.append(st.pop())
    return simp(bx.and_([O(c) for c in cl]))
# ---- compose, restrict and the cofactors ----
def compose(e, m):
    k = kd(e)
    if k < 8: return e
    if k == int(K.VAR):
        for v, x in m.items():
            if v is e: return x
        return e
    if k == int(K.COMP):
        v = ~e
        for w, x in m.items():
            if w is v: return ~x
        return e
    return transform(e, lambda a: compose(a, m))
def restrict(e, m):
    k = kd(e)
    if k < 16: return compose(e, m)
    return simp(transform(e, lambda a: restrict(a, m)))
def points(vs):
    for kk in range(2 ** len(vs)):
        p = {}
        for i, v in enumerate(vs):
            if not any(w is v for w in p): p[v] = bx.one() if (kk >> i) & 1 else bx.zero()
        yield kk, p
def expand(e, vs):
    out = []
    for kk, p in points(vs):
        term = [v if (kk >> i) & 1 else ~v for i, v in enumerate(vs)]
        out.append(bx.and_(term + [restrict(e, p)]))
    return bx.or_(out)
def cof(e, vs): return [restrict(e, p) for _, p in points(vs)]


# ---- random expressions ----
def random_expr(rng, vs, depth):
    consts = [bx.zero(), bx.one(), bx.logical(), bx.illogical()]
    if depth == 0 or rng.random() < 0.15:
        if rng.random() < 0.1:
            return rng.choice(consts)
        x = rng.choice(vs)
        return x if rng.random() < 0.5 else ~x
    k = rng.choice([OR, AND, XOR, XNOR, EQ, NEQ, NOR, NAND, IMPL, NIMPL, ITE, NITE])
    if k in (IMPL, NIMPL):
        return mk(k, False, [random_expr(rng, vs, depth - 1) for _ in range(2)])
    if k in (ITE, NITE):
        return mk(k, False, [random_expr(rng, vs, depth - 1) for _ in range(3)])
    sub = [random_expr(rng, vs, depth - 1) for _ in range(rng.randint(0, 4))]
    if sub and rng.random() < 0.2:
        sub.append(sub[0])  # the same node twice
    return mk(k, False, sub)


def cases(seed, count):
    rng = random.Random(seed)
    c = bx.Context()
    vs = [c.get_var(n) for n in "abcde"]
    return c, vs, rng, [random_expr(rng, vs, 3) for _ in range(count)]


def check(mismatches, name, e, got, want):
    if str(got) != str(want):
        mismatches.append((name, str(e), str(got), str(want)))


@pytest.mark.parametrize("seed", range(6))
def test_folding_forms_cnf_and_tseytin_match_the_model(seed):
    _, _, _, exprs = cases(seed, 250)
    bad, compared = [], {"cnf": 0, "dnf": 0, "posop": 0}
    for e in exprs:
        check(bad, "simplify", e, e.simplify(), simp(e))
        check(bad, "to_binop", e, e.to_binop(), binop(e))
        check(bad, "to_latop", e, e.to_latop(), latop(e))
        try:
            check(bad, "to_posop", e, e.to_posop(), posop(e))
            compared["posop"] += 1
            check(bad, "to_nnf", e, e.to_nnf(), simp(posop(latop(e))))
        except Open:
            pass
        for cnf in (True, False):
            try:
                want = to_form(e, cnf)
            except Open:
                continue
            try:
                got = e.to_cnf() if cnf else e.to_dnf()
            except ValueError:  # refused as too large
                continue
            compared["cnf" if cnf else "dnf"] += 1
            check(bad, "to_cnf" if cnf else "to_dnf", e, got, want)
        aux, model_aux = bx.Context(), bx.Context()  # the auxiliary literals point into them
        check(bad, "tseytin", e, e.tseytin(aux, "t"), tseytin(e, model_aux, "t"))
    assert not bad, bad[:5]
    assert min(compared.values()) > 50, compared  # the model's open cases stay a minority


@pytest.mark.parametrize("seed", range(4))
def test_compose_restrict_and_cofactors_match_the_model(seed):
    _, vs, rng, exprs = cases(100 + seed, 200)
    consts = [bx.zero(), bx.one(), bx.logical(), bx.illogical()]
    bad = []
    for e in exprs:
        sub = rng.sample(vs, rng.randint(0, 3))
        m = {v: random_expr(rng, vs, 1) for v in sub}
        check(bad, "compose", e, e.compose(m), compose(e, m))
        pm = {v: rng.choice(consts) for v in sub}
        check(bad, "restrict", e, e.restrict(pm), restrict(e, pm))
        lst = [rng.choice(vs) for _ in range(rng.randint(0, 3))]  # repeats included
        check(bad, "expand", e, e.expand(lst), expand(e, lst))
        check(bad, "smoothing", e, e.smoothing(lst), simp(bx.or_(cof(e, lst))))
        check(bad, "consensus", e, e.consensus(lst), simp(bx.and_(cof(e, lst))))
        check(bad, "derivative", e, e.derivative(lst), simp(bx.xor_(cof(e, lst))))
        cs = [rng.choice(consts[:2]) for _ in range(rng.randint(0, 4))]
        first = {}
        for v, cst in zip(lst, cs):
            if not any(w is v for w in first):
                first[v] = cst
        check(bad, "restrict2", e, e.restrict2(lst, cs), restrict(e, first))
    assert not bad, bad[:5]
