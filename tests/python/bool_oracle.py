"""Test-side oracles for Boolean models: a small DPLL, storage readers and assignment enumeration."""
import itertools


def hard_clauses(storage):
    """The hard clauses of a storage as lists of ints."""
    out, cur = [], []
    for v in storage.get_input_lits():
        if v == 0:
            out.append(cur)
            cur = []
        else:
            cur.append(v)
    return out


def soft_clauses(storage):
    return [(list(c.lits), c.weight) for c in storage.get_soft_clauses()]


def satisfiable(clauses, units=()):
    """DPLL with unit propagation; units are literals assumed true."""
    value = {}
    for u in units:
        if value.get(abs(u), u > 0) != (u > 0):
            return False
        value[abs(u)] = u > 0
    return _dpll(clauses, value)


def _propagate(clauses, value):
    changed = True
    while changed:
        changed = False
        for c in clauses:
            free = None
            n_free = 0
            done = False
            for lit in c:
                v = value.get(abs(lit))
                if v is None:
                    n_free += 1
                    free = lit
                elif v == (lit > 0):
                    done = True
                    break
            if done:
                continue
            if n_free == 0:
                return False
            if n_free == 1:
                value[abs(free)] = free > 0
                changed = True
    return True


def _dpll(clauses, value):
    value = dict(value)
    if not _propagate(clauses, value):
        return False
    for c in clauses:
        for lit in c:
            if abs(lit) not in value:
                for choice in (lit > 0, lit < 0):
                    trial = dict(value)
                    trial[abs(lit)] = choice
                    if _dpll(clauses, trial):
                        return True
                return False
    return True


def assignments(names):
    """Every assignment of the named variables, as dicts name -> bool."""
    for bits in itertools.product((False, True), repeat=len(names)):
        yield dict(zip(names, bits))


def cost(soft, truth):
    """Weight of the soft clauses that the assignment (number -> bool) falsifies."""
    return sum(w for lits, w in soft if not any(truth[abs(l)] == (l > 0) for l in lits))
