import typing as tp
import os
import sys
import ast
import itertools
import keyword
import re
from abc import ABC, abstractmethod
from dataclasses import dataclass, asdict
from functools import reduce
from operator import ior

import plivex.korvel as kve

from .tl_logger import *

# Limits that keep a text from running away: instances of one for-all template, items that the
# ranges and comprehensions of one evaluated text may produce, and the largest exponent of a power.
MAX_INSTANCES = 10_000_000
MAX_ITEMS = 10_000_000
MAX_EXPONENT = 64
# The largest integer an evaluation may compute on the way: powers of powers stop at once.
MAX_INT_BITS = 1024
MAX_VARIABLE = 2 ** 31 - 1
_INT_LIMIT = 2 ** 63

# Names every constraint text may use besides the model's indexes and variables.
BASE_NAMES = frozenset({"Sum", "FormulaPB", "bx", "pb", "manager", "range"})

_ATTRIBUTES = frozenset({"to_bx", "to_pb", "to_maxsat", "one", "zero", "Comparator_type", "LEQ", "GEQ", "BOTH"})
_BUILDER = re.compile(r"[a-z][a-z0-9]*_s\Z")
_AUX_NAME = re.compile(r"(~?)_(pbct|bxpr)_aux_(\d+)\Z")
_BATCH = 4096
_FLUSH = 1 << 18


def reduce_ex(mappings) -> tp.Dict[str, int]:
    return reduce(ior, mappings, {})


@dataclass
class DumpArgs:
    template_constraint: tp.Sequence[tp.Sequence[str]]
    weights: tp.Optional[tp.Sequence[int]]
    foralls: tp.Dict[str, tp.Sequence[int]]
    num_formula: int
    init_shift_variable: int
    shift_pb_variable: int
    shift_bx_variable: int
    offset_shift_for_formula: int
    eval_state: tp.Dict[str, tp.Any]
    cnf_stor: kve.wcnf_storage


# ---------------------------------------------------------------------------------------------------
# Checked evaluation. Texts are parsed, walked against a whitelist and only then compiled; they run
# with empty builtins, a range that counts what it produces, and guarded powers and products.

def _formula_error():
    # looked up when raised: the package's exception module comes with the model, after this module
    from .._exceptions import FormulaError
    return FormulaError


def _refuse(reason: str, text) -> tp.NoReturn:
    message = f"Text refused ({reason}): {text}"
    log_e(message)
    raise _formula_error()(message)


def valid_identifier(name) -> bool:
    return (isinstance(name, str) and name.isidentifier() and not name.startswith("_")
            and not keyword.iskeyword(name))


class _Budget:
    """Counts the items that ranges and comprehensions of one evaluation produce."""

    def __init__(self, text):
        self.left = MAX_ITEMS
        self.text = text

    def spend(self, n):
        self.left -= n
        if self.left < 0:
            _refuse(f"more than {MAX_ITEMS} generated items", self.text)

    def range(self, *args):
        for a in args:
            if type(a) is not int and type(a) is not bool:
                raise TypeError(f"range arguments must be integers, not {type(a).__name__}")
        r = range(*args)
        self.spend(len(r))
        return r

    def iterate(self, iterable):
        if type(iterable) is range:  # already paid for
            return iterable
        return self._counted(iterable)

    def _counted(self, iterable):
        for item in iterable:
            self.spend(1)
            yield item


def _too_large(what):
    message = f"Text refused (an intermediate integer beyond {MAX_INT_BITS} bits): {what}"
    log_e(message)
    raise _formula_error()(message)


def _guarded_pow(a, b):
    if type(b) is int and b > MAX_EXPONENT and type(a) is int and abs(a) > 1:
        raise OverflowError(f"power {a} ** {b} is too large")
    if type(b) is int and b < 0 and type(a) is int:
        raise ValueError(f"power {a} ** {b} is no integer")
    # each power may pass the exponent bound while a power of powers grows without one
    if type(a) is int and type(b) is int and abs(a) > 1 and (abs(a).bit_length() - 1) * b >= MAX_INT_BITS:
        _too_large(f"a {abs(a).bit_length()}-bit number to the power {b}")
    return a ** b


def _guarded_mul(a, b):
    if isinstance(a, (list, tuple, str)) or isinstance(b, (list, tuple, str)):
        raise TypeError("sequences cannot be repeated in a constraint text")
    if type(a) is int and type(b) is int and a.bit_length() + b.bit_length() > MAX_INT_BITS + 1:
        _too_large(f"a product of a {a.bit_length()}-bit and a {b.bit_length()}-bit number")
    return a * b


class _Checker:
    """Walks a parsed text; every node kind, name and attribute must be on the whitelist."""

    def __init__(self, text, bound, shadowable, arithmetic_only, quiet=False, as_eval=False):
        self.text = text
        self.as_eval = as_eval  # a name the namespace lacks fails as in eval itself
        self.bound = bound
        self.shadowable = shadowable
        self.arithmetic_only = arithmetic_only
        self.quiet = quiet
        self.names = set()
        self.loops = set()
        self.guarded = False  # a power, product or comprehension the guards must wrap

    def refuse(self, reason):
        if self.quiet:
            raise _Refused(reason)
        _refuse(reason, self.text)

    def run(self, tree):
        # an explicit stack: long flat sums must not exhaust the interpreter's recursion
        stack = [(tree.body, frozenset())]
        while stack:
            node, scope = stack.pop()
            stack.extend(self.visit(node, scope))

    def visit(self, node, scope):
        t = type(node)
        if t is ast.Constant:
            v = node.value
            if type(v) is int:
                if not -_INT_LIMIT < v < _INT_LIMIT:
                    self.refuse(f"integer {v} out of range")
            elif type(v) is bool or v is None:
                if self.arithmetic_only:
                    self.refuse(f"constant {v!r}")
            elif type(v) is str and not self.arithmetic_only and _AUX_NAME.match(v):
                pass
            else:
                self.refuse(f"constant {v!r}")
            return ()
        if t is ast.Name:
            if type(node.ctx) is not ast.Load:
                self.refuse(f"assignment to {node.id}")
            if node.id not in scope:
                if node.id not in self.bound:
                    if self.as_eval:
                        if valid_identifier(node.id):
                            return ()  # not in the namespace: the evaluation fails on it where it is reached
                        raise NameError(f"name '{node.id}' is not defined", name=node.id)
                    self.refuse(f"unknown name {node.id}")
                self.names.add(node.id)
            return ()
        if t is ast.BinOp:
            if type(node.op) not in (ast.Add, ast.Sub, ast.Mult, ast.Pow):
                self.refuse(f"operator {type(node.op).__name__}")
            if type(node.op) is not ast.Add and type(node.op) is not ast.Sub:
                self.guarded = True
            return (node.left, scope), (node.right, scope)
        if t is ast.UnaryOp:
            if type(node.op) is not ast.USub and (self.arithmetic_only or type(node.op) is not ast.Invert):
                self.refuse(f"operator {type(node.op).__name__}")
            return ((node.operand, scope),)
        if self.arithmetic_only:
            self.refuse(f"{t.__name__} in an index expression")
        if t is ast.Call:
            if node.keywords:
                self.refuse("keyword arguments")
            return ((node.func, scope),) + tuple((a, scope) for a in node.args)
        if t is ast.Starred:
            return ((node.value, scope),)
        if t is ast.Attribute:
            if node.attr not in _ATTRIBUTES and not _BUILDER.match(node.attr):
                self.refuse(f"attribute {node.attr}")
            return ((node.value, scope),)
        if t is ast.List or t is ast.Tuple:
            if type(node.ctx) is not ast.Load:
                self.refuse("assignment")
            return tuple((e, scope) for e in node.elts)
        if t is ast.ListComp or t is ast.GeneratorExp:
            self.guarded = True
            out = []
            inner = scope
            for gen in node.generators:
                if gen.ifs or gen.is_async or type(gen.target) is not ast.Name:
                    self.refuse("comprehension other than plain for-clauses")
                target = gen.target.id
                if not valid_identifier(target):
                    self.refuse(f"loop name {target}")
                if target in self.bound and target not in self.shadowable:
                    self.refuse(f"loop name {target} hides a bound name")
                self.loops.add(target)
                out.append((gen.iter, inner))
                inner = inner | {target}
            out.append((node.elt, inner))
            return out
        self.refuse(f"{t.__name__}")


class _Guard(ast.NodeTransformer):
    """Routes powers, products and comprehension iterables through the guards."""

    def __init__(self, products):
        self.products = products

    def visit_BinOp(self, node):
        self.generic_visit(node)
        if type(node.op) is ast.Pow:
            name = "_pow_"
        elif type(node.op) is ast.Mult and self.products:
            name = "_mul_"
        else:
            return node
        return ast.copy_location(ast.Call(ast.Name(name, ast.Load()), [node.left, node.right], []), node)

    def visit_comprehension(self, node):
        self.generic_visit(node)
        node.iter = ast.Call(ast.Name("_iter_", ast.Load()), [node.iter], [])
        return node


_NUMBER = re.compile(r"(?<![\w.'\"])\d+(?![\w.])")
_SLOT = "_k_"
_compiled = {}


class _Refused(Exception):
    """A check that failed on a text whose refusal is reported under another text."""


def _parse(text, bound, shadowable, arithmetic_only, quiet=False, as_eval=False):
    if not isinstance(text, str):
        raise TypeError(f"a constraint text must be a str, not {type(text).__name__}")
    try:
        tree = ast.parse(text, "<string>", mode="eval")
    except (SyntaxError, ValueError, RecursionError, MemoryError) as e:
        if quiet:
            raise _Refused() from None
        if as_eval:
            raise  # as eval itself fails on the text
        _refuse(f"cannot be parsed: {e.__class__.__name__}: {e}", text)
    checker = _Checker(text, bound, shadowable, arithmetic_only, quiet, as_eval)
    checker.run(tree)
    if checker.guarded:
        tree = ast.fix_missing_locations(_Guard(not arithmetic_only).visit(tree))
    try:
        code = compile(tree, "<trellan>", "eval")
    except (SyntaxError, ValueError, RecursionError, MemoryError) as e:
        if quiet:
            raise _Refused() from None
        _refuse(f"cannot be compiled: {e.__class__.__name__}: {e}", text)
    return code, frozenset(checker.names), frozenset(checker.loops)


def compile_text(text, bound, shadowable=frozenset(), arithmetic_only=False, as_eval=False):
    """Checks and compiles one text; returns the code and the values of its slots. Integer literals
    become slots, so that texts differing only in numbers share one checked and compiled code; a
    text whose shape cannot be checked is checked as it stands, which reports the refusal."""
    if isinstance(text, str) and _SLOT not in text:
        numbers = []

        def slot(m):
            numbers.append(m.group())
            return f"{_SLOT}{len(numbers) - 1}"

        shape = _NUMBER.sub(slot, text)
        # a literal with a leading zero is no Python integer, one out of range is refused below
        if all(n == "0" or n[0] != "0" for n in numbers):
            values = [int(n) for n in numbers]
            if all(v < _INT_LIMIT for v in values):
                slots = {f"{_SLOT}{i}": v for i, v in enumerate(values)}
                key = (shape, arithmetic_only)
                hit = _compiled.get(key)
                if hit is not None and hit[1] <= bound and not (hit[2] & (bound - shadowable)):
                    return hit[0], slots
                try:
                    shape_code, shape_names, loops = _parse(shape, bound | frozenset(slots), shadowable,
                                                            arithmetic_only, True)
                except _Refused:
                    shape_code = None
                if shape_code is not None:
                    if len(_compiled) > 20000:
                        _compiled.clear()
                    _compiled[key] = (shape_code, shape_names - frozenset(slots), loops)
                    return shape_code, slots
    return _parse(text, bound, shadowable, arithmetic_only, as_eval=as_eval)[0], {}


def safe_eval(text, namespace, shadowable=frozenset()):
    """Evaluates a constraint text in namespace after checking it; names are those of namespace. A
    name that namespace lacks and a text that does not parse fail as in eval itself."""
    code, slots = compile_text(text, frozenset(namespace) | {"range"}, frozenset(shadowable), as_eval=True)
    budget = _Budget(text)
    env = {"__builtins__": {}}
    env.update(namespace)
    env.update(slots)
    env["range"] = budget.range
    env["_iter_"] = budget.iterate
    env["_pow_"] = _guarded_pow
    env["_mul_"] = _guarded_mul
    return eval(code, env)


# ---------------------------------------------------------------------------------------------------
# For-all ranges.

def static_instances(foralls) -> tp.Optional[int]:
    """The number of instances when no range depends on another, else None."""
    n = 1
    for v in foralls.values():
        if isinstance(v, str):
            return None
        n *= len(v)
    return n


def iterate_instances(foralls, text=""):
    """Yields the index tuples of all instances, first key outermost."""
    keys = list(foralls)
    if not keys:
        yield ()
        return
    if static_instances(foralls) is not None:
        if static_instances(foralls) > MAX_INSTANCES:
            _refuse(f"more than {MAX_INSTANCES} for-all instances", text)
        yield from itertools.product(*foralls.values())
        return
    # dependent ranges: one generator over all loops, its range texts checked like every text
    parts = []
    for i, (k, v) in enumerate(foralls.items()):
        parts.append(f"for {k} in {v if isinstance(v, str) else f'_v{i}_'}")
    target = "(" + ", ".join(keys) + ",)"
    source = f"({target} {' '.join(parts)})"
    env = {"__builtins__": {}}
    budget = _Budget(text)
    for i, (k, v) in enumerate(foralls.items()):
        if not isinstance(v, str):
            env[f"_v{i}_"] = v
    # the range texts and keys come from the caller: the loops run only once checked
    code, slots = compile_text(source, frozenset(env) - {"__builtins__"} | {"range"})
    env.update(slots)
    env["range"] = budget.range
    env["_pow_"] = _guarded_pow
    env["_mul_"] = _guarded_mul
    env["_iter_"] = budget.iterate
    count = 0
    for combo in eval(code, env):
        for v in combo:
            if type(v) is not int:
                _refuse(f"for-all value {v!r} is no integer", text)
        count += 1
        if count > MAX_INSTANCES:
            _refuse(f"more than {MAX_INSTANCES} for-all instances", text)
        yield combo


# ---------------------------------------------------------------------------------------------------
# Clause templates.

_LITERAL = re.compile(r"(-?)([^\W\d]\w*)\((.*)\)\Z", re.S)
_INT_TEXT = re.compile(r"-?\d+\Z")
_index_codes = {}


_NAME = re.compile(r"[^\W\d]\w*")


def _index_code(text, keys, template):
    for name in _NAME.findall(text):
        if name not in keys:
            _refuse(f"index {name} is not bound by the for-all ranges", template)
    hit = _index_codes.get(text)
    if hit is None:
        try:
            hit = _parse(text, frozenset(keys), frozenset(), True)
        except _formula_error():
            _refuse(f"index expression {text}", template)
        if len(_index_codes) > 20000:
            _index_codes.clear()
        _index_codes[text] = hit
    if not hit[1] <= set(keys):
        _refuse(f"index {text} is not bound by the for-all ranges", template)
    return hit[0]


def _number_function(family):
    fn = getattr(family, "_number_function", None)
    return fn() if fn is not None else family


class _Plan:
    """One clause template prepared for expansion: per literal its kind and parts."""

    def __init__(self, a: DumpArgs):
        self.keys = tuple(a.foralls)
        self.families = a.eval_state if a.eval_state is not None else {}
        self.functions = {}
        self.P = a.shift_pb_variable
        self.B = a.shift_bx_variable
        self.aux = {}  # (kind, index) -> offset within an instance's block
        self.clauses = []
        seen = {}  # a literal text met again is parsed once
        text = a.template_constraint
        for c, clause in enumerate(a.template_constraint):
            if a.weights is not None and a.weights[c] == 0:
                continue  # soft units of weight 0 carry nothing
            lits = []
            for t in clause:
                lit = seen.get(t) if type(t) is str else None
                if lit is None:
                    lit = self.literal(t, text)
                    if type(t) is str:
                        seen[t] = lit
                lits.append(lit)
            if lits:
                self.clauses.append((lits, None if a.weights is None else a.weights[c]))

    def literal(self, t, text):
        if not isinstance(t, str):
            raise TypeError(f"a literal text must be a str, not {type(t).__name__}")
        if len(t) > 2 and t[0] == t[-1] and t[0] in "'\"":
            m = _AUX_NAME.match(t[1:-1])
            if m is None:
                log_w("Index is not pbct or bxpr")
                _refuse(f"literal {t} is neither a model variable nor an auxiliary variable", text)
            kind, n = m.group(2), int(m.group(3))
            limit = self.P if kind == "pbct" else self.B
            if n >= limit:
                if kind == "bxpr":
                    log_w("Indefinite bxpr index")
                _refuse(f"auxiliary {t} lies outside its block of {limit}", text)
            off = n if kind == "pbct" else self.P + n
            self.aux[(kind, n)] = off
            return ("aux", -1 if m.group(1) else 1, off, t[1:-1])
        m = _LITERAL.match(t)
        if m is None or m.group(2) not in self.families:
            _refuse(f"literal {t} names no model variable", text)
        name = m.group(2)
        if name not in self.functions:
            self.functions[name] = _number_function(self.families[name])
        items = []
        inner = m.group(3).strip()
        for part in (inner.split(",") if inner else ()):
            p = part.strip()
            if _INT_TEXT.match(p):
                items.append(("int", int(p)))
            elif p in self.keys:
                items.append(("key", self.keys.index(p)))
            elif p.isidentifier():
                _refuse(f"index {p} is not bound by the for-all ranges", text)
            else:
                items.append(("code", (_index_code(p, self.keys, text), p)))
        return ("var", -1 if m.group(1) else 1, name, items)

    def evaluate(self, combo, base=None):
        """The clauses of one instance: ints for model variables; for auxiliaries their names, or
        their numbers in the block that starts at base."""
        env = None
        part = []
        for lits, _ in self.clauses:
            out = []
            for lit in lits:
                if lit[0] == "aux":
                    out.append(lit[3] if base is None else lit[1] * (base + lit[2]))
                    continue
                _, sign, name, items = lit
                args = []
                for kind, v in items:
                    if kind == "int":
                        args.append(v)
                    elif kind == "key":
                        args.append(combo[v])
                    else:
                        if env is None:
                            env = dict(zip(self.keys, combo))
                            env["__builtins__"] = {}
                            env["_pow_"] = _guarded_pow
                        args.append(eval(v[0], env))
                out.append(sign * self.functions[name](*args))
            part.append(out)
        return part

    def generated(self, init_shift):
        """A function (combos, k, hard, soft) that writes a batch of instances from instance k on;
        its text is made of checked index expressions, loop names and integers only."""
        env = {"__builtins__": {}, "_abs_": abs, "_sorted_": sorted, "_pow_": _guarded_pow,
               "_P": self.P, "_B": self.B, "_I": init_shift}
        fnames = {}
        for i, name in enumerate(self.functions):
            fnames[name] = f"_f{i}"
            env[f"_f{i}"] = self.functions[name]
        keys = self.keys
        target = ", ".join(keys) if keys else "_"
        lines = ["def _write(_combos, _k, _o, _s):",
                 "    _e = _o.extend",
                 "    _S = _P + _B",
                 "    _b = _I + (_k - 1) * _S",
                 f"    for {target} in _combos:",
                 "        _b += _S"]
        for lits, weight in self.clauses:
            texts = []
            for lit in lits:
                if lit[0] == "aux":
                    texts.append(f"{'-' if lit[1] < 0 else ''}(_b + {lit[2]})")
                    continue
                _, sign, name, items = lit
                args = []
                for kind, v in items:
                    if kind == "int":
                        args.append(f"({v})")
                    elif kind == "key":
                        args.append(keys[v])
                    else:
                        args.append("(" + ast.unparse(_guarded_tree(v[1])) + ")")
                texts.append(f"{'-' if sign < 0 else ''}{fnames[name]}({', '.join(args)})")
            if weight is not None:
                body = f"_sorted_(({', '.join(texts)},), key=_abs_)" if len(texts) > 1 else f"[{texts[0]}]"
                lines.append(f"        _s(({body}, {weight!r}))")
            elif len(texts) == 1:
                lines.append(f"        _e(({texts[0]}, 0))")
            elif len(texts) == 2:
                lines.append(f"        _x = {texts[0]}; _y = {texts[1]}")
                lines.append("        _e((_y, _x, 0) if _abs_(_y) < _abs_(_x) else (_x, _y, 0))")
            else:
                lines.append(f"        _e(_sorted_(({', '.join(texts)}), key=_abs_)); _o.append(0)")
        exec(compile("\n".join(lines), "<trellan>", "exec"), env)
        return env["_write"]


def _guarded_tree(text):
    tree = ast.parse(text, mode="eval")
    return ast.fix_missing_locations(_Guard(False).visit(tree)).body


def _combo_batches(foralls, text):
    it = iterate_instances(foralls, text)
    if len(foralls) == 1:
        it = (c[0] for c in it)
    while True:
        batch = list(itertools.islice(it, _BATCH))
        if not batch:
            return
        yield batch


# A template of few instances, or of few literals over all instances, is evaluated instance by
# instance; otherwise one loop is generated, whose compilation pays off only over many instances.
_GENERATE_FROM = 256
_GENERATE_INSTANCES = 16


def expand_record(a: DumpArgs, cnf_stor=None):
    """Expands one record over its instances and writes its clauses; returns (mapping, number of
    instances, number of clauses written). Clauses go to cnf_stor when given, else to the record's
    storage. A record whose clauses fit one batch is written only once all of them are made."""
    mapping = {}
    if a.cnf_stor is None:
        return mapping, 0, 0
    target = a.cnf_stor if cnf_stor is None else cnf_stor
    text = a.template_constraint
    plan = _Plan(a)
    I, S = a.init_shift_variable, plan.P + plan.B
    static = static_instances(a.foralls)
    if static is not None and static > MAX_INSTANCES:
        _refuse(f"more than {MAX_INSTANCES} for-all instances", text)
    hard, soft = [], []
    literals = sum(len(lits) for lits, _ in plan.clauses)
    if not plan.clauses:
        instances = static if static is not None else sum(1 for _ in iterate_instances(a.foralls, text))
    elif static is not None and (static * literals <= _GENERATE_FROM or static < _GENERATE_INSTANCES):
        # every instance evaluated, then numbered and written in one go
        temp_cnf = [plan.evaluate(combo) for combo in iterate_instances(a.foralls, text)]
        weights = None if a.weights is None else [w for _, w in plan.clauses]
        Dumper._Dumper__print_all_formula(temp_cnf, weights, a.num_formula, I, plan.P, plan.B,
                                          a.offset_shift_for_formula, mapping, target, sink=(hard, soft))
        instances = len(temp_cnf)
    else:
        write = plan.generated(I)
        aux_items = sorted(plan.aux.items(), key=lambda kv: kv[1])
        k = 0
        for batch in _combo_batches(a.foralls, text):
            write(batch, k, hard, soft.append)
            for kk in range(k, k + len(batch)):
                base = I + kk * S
                for (kind, n), off in aux_items:
                    mapping[f"_{kind}_aux[{a.num_formula},{kk},{n}]"] = base + off
            k += len(batch)
            if len(hard) > _FLUSH:
                _write_hard(target, hard)
                hard = []
        instances = k
    if S and I + instances * S - 1 > MAX_VARIABLE:
        _refuse(f"auxiliary variable numbers beyond {MAX_VARIABLE}", text)
    _write_hard(target, hard)
    for lits, w in soft:
        target.add_soft_clause(lits, w)
    return mapping, instances, instances * len(plan.clauses)


def _write_hard(stor, flat):
    # `flat` holds clauses each closed by a 0; the storage takes one clause per call
    start = 0
    add = stor.add_hard_clause
    for end, lit in enumerate(flat):
        if lit == 0:
            add(flat[start:end])
            start = end + 1
    if start < len(flat):
        add(flat[start:])


class Dumper(ABC):
    __BXPR_AUX: str = "_bxpr_aux"
    __PBCT_AUX: str = "_pbct_aux"

    @classmethod
    @abstractmethod
    def dump(cls, dump_args: tp.Sequence[DumpArgs]):
        pass

    @staticmethod
    def _dump_cnf(a: DumpArgs) -> tp.Dict[str, int]:
        return expand_record(a)[0]

    @staticmethod
    def __print_all_formula(temp_cnf, weights, num_formula, init_shift_variable, shift_pb_variable,
                            shift_bx_variable, offset_shift_formulas, mapping, cnf_stor, first_part=0,
                            sink=None):
        """Numbers the auxiliaries of evaluated instances, sorts each clause by variable and writes it:
        hard clauses as one flat list, soft clauses one by one, all after the last one is made."""
        I, P, B = init_shift_variable, shift_pb_variable, shift_bx_variable
        hard, soft = sink if sink is not None else ([], [])
        for num_offset, part in enumerate(temp_cnf, first_part):
            base = I + num_offset * (P + B)
            for idx_clause, clause in enumerate(part):
                weight_idx = 0 if weights is None else weights[idx_clause]
                if weights is not None and weight_idx == 0:
                    continue
                lits = []
                for var in clause:
                    if not isinstance(var, str):
                        lits.append(var)
                        continue
                    m = _AUX_NAME.match(var)
                    if m is None:
                        log_w("Index is not pbct or bxpr")
                        _refuse(f"literal {var} is neither a model variable nor an auxiliary variable", var)
                    neg = -1 if m.group(1) else 1
                    # a number outside the instance's block would be another instance's variable
                    if m.group(2) == "pbct":
                        pb_index = int(m.group(3))
                        if pb_index >= P:
                            _refuse(f"auxiliary {var} lies outside its block of {P}", var)
                        map_name = f"{Dumper.__PBCT_AUX}[{num_formula},{num_offset},{pb_index}]"
                        num_var = base + pb_index
                    else:
                        bx_index = int(m.group(3))
                        if bx_index >= B:
                            log_w("Indefinite bxpr index")
                            _refuse(f"auxiliary {var} lies outside its block of {B}", var)
                        map_name = f"{Dumper.__BXPR_AUX}[{num_formula},{num_offset},{bx_index}]"
                        num_var = base + P + bx_index
                    mapping[map_name] = num_var
                    lits.append(neg * num_var)
                lits.sort(key=abs)
                if not lits:
                    continue
                if weights is None:
                    hard.extend(lits)
                    hard.append(0)
                else:
                    soft.append((lits, weight_idx))
        if sink is None and cnf_stor is not None:
            _write_hard(cnf_stor, hard)
            for lits, w in soft:
                cnf_stor.add_soft_clause(lits, w)


class One2OneDumper(Dumper):

    @classmethod
    def dump(cls, list_dump_args: tp.Sequence[DumpArgs]) -> tp.Dict[str, int]:
        part_mappings = []
        for args in list_dump_args:
            part_mappings.append(cls._dump_cnf(args))
        return reduce_ex(part_mappings)
