"""The Boolean encoding core and the expression texts: registry, operand tree, PB formulas, clause
numbering, template expansion, the container's offsets and weights, variables and indexes."""
import itertools

import pytest

import plivex.korvel as kve
import plivex.korvel.bxpr as bx
import plivex.korvel.pbct as pb
import trellan.core.dumper as dumper
from trellan import Sum, SumIt, And, AndIt, Or, OrIt, Xor, XorIt, Equiv, Implication, IfThenElse, pow_expression, \
    One, Zero
from trellan._exceptions import FormulaError
from trellan.core.dumper import DumpArgs, Dumper, One2OneDumper, reduce_ex
from trellan.core.formula_container import FormulaContainer
from trellan.core.formulapb import FormulaPB
from trellan.core.manager import Manager
from trellan.core.pboperations import PBBaseOp, PBVariable, AddOp, Sum as PBSum
from trellan.encode.expressions import Expression, VariableProxy
from trellan.encode.variables import Index, Variable

from bool_oracle import hard_clauses, satisfiable


@pytest.fixture(scope="module", autouse=True)
def mgr(tmp_path_factory):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path_factory.mktemp("logs")), "log_console_enable": "false"})
    yield m
    m.stop()


# ---------------------------------------------------------------------------------------------------
# Registry and operand tree

def test_manager_numbers_names_and_reset():
    m = Manager()
    a, na = m.add_variable("x(0)")
    b, nb = m.add_variable("x(1)")
    assert (na, nb) == (1, 2) and m.add_variable("x(0)") == (a, 1) and str(a) == "x(0)"
    assert m.get_pb_var(1) is a and m.cnt_pbvar == 0
    aux0, aux1 = m.get_pb_var(10), m.get_pb_var(11)
    assert (str(aux0), str(aux1), m.cnt_pbvar) == ("_pbct_aux_0", "_pbct_aux_1", 2)
    assert m.get_pb_var(10) is aux0 and m.name2pb["_pbct_aux_0"] == 10 and m.pb2name[11] == "_pbct_aux_1"
    m.registration_generator_variables("x")
    family = m.name2genvar["x"]
    m.registration_generator_variables("x")
    assert m.name2genvar["x"] is family
    dicts, context = (m.name2pb, m.pb2bx, m.pb2name), m.bx_context
    m.reset()
    assert (m.name2pb, m.pb2bx, m.pb2name) == ({}, {}, {}) and all(d is e for d, e in zip(dicts, (m.name2pb, m.pb2bx,
                                                                                                    m.pb2name)))
    assert m.bx_context is not context and m.cnt_pbvar == 0 and m.name2genvar == {"x": family}
    assert m.pb_config.pb_encoder == pb.PB_Encoder_type.ADDER and m.pb_config.max_clauses_per_constraint == 1000000
    v = family(0)
    assert v.pb_var == 1 and v.name == "x(0)" and family("0").pb_var == 1 and family(0.0).pb_var == 2
    assert family().name == "x()" and v.to_bx() is v.bx_var
    leaf = v.to_pb()
    assert (leaf.pb_var, leaf.name, leaf.coefficient) == (1, "x(0)", 1)


def terms(node):
    return [(w.lit, w.weight) for w in node.to_pb()]


def test_operand_tree_flattening():
    x, y, z = PBVariable(1, "x"), PBVariable(2, "y"), PBVariable(3, "z")
    cases = [
        (x + x, [(1, 1), (1, 1)]),
        (0 * x, [(1, 0)]),
        (x - y, [(1, 1), (2, -1)]),
        (2 * (x - 3 * y), [(1, 2), (2, -6)]),
        (-(-x), [(1, 1)]),
        (PBSum(x, y + z, -z), [(1, 1), (2, 1), (3, 1), (3, -1)]),
        (-PBSum(x, 2 * y), [(1, -1), (2, -2)]),
        (PBSum(), []),
    ]
    for node, expected in cases:
        assert terms(node) == expected
        assert node.to_maxsat() == expected
    assert str(3 * (x + y)) == "AddOp(Var(coeff: 3; pb num: 1; bx var: x), Var(coeff: 3; pb num: 2; bx var: y))"
    assert str(PBSum()) == "Sum()" and x.coefficient == 1
    with pytest.raises(TypeError):
        PBBaseOp()
    with pytest.raises(TypeError):
        (2.5 * x).to_pb()
    chain = x
    for k in range(5000):  # a long chain is walked without recursion
        chain = chain - PBVariable(k + 10, "v")
    negated = -chain
    assert len(negated.to_pb()) == 5001 and negated.to_maxsat()[-1] == (5009, 1) and str(chain).count("AddOp") == 5000


def test_formula_pb_encodes_against_brute_force():
    rng_cases = [([3, -2, 0, 1], pb.Comparator_type.LEQ, 1), ([2, 2, -1, 1], pb.Comparator_type.GEQ, 2),
                 ([1, -1, 2, -2], pb.Comparator_type.BOTH, 0), ([5, 1, 1], pb.Comparator_type.LEQ, -1)]
    for coefficients, comparator, bound in rng_cases:
        m = Manager()
        leaves = [PBVariable(m.add_variable(f"x({k})")[1], f"x({k})", c) for k, c in enumerate(coefficients)]
        formula = FormulaPB(PBSum(*leaves), comparator, bound).to_bx(m)
        if isinstance(formula, (bx.Zero, bx.One)):
            clauses = [] if isinstance(formula, bx.One) else [[]]
        else:
            clauses = [[int(a) for a in c] for c in _numbered(formula, m)]
        for bits in itertools.product((0, 1), repeat=len(coefficients)):
            s = sum(c * b for c, b in zip(coefficients, bits))
            holds = {pb.Comparator_type.LEQ: s <= bound, pb.Comparator_type.GEQ: s >= bound,
                     pb.Comparator_type.BOTH: s == bound}[comparator]
            units = [k + 1 if b else -(k + 1) for k, b in enumerate(bits)]
            assert satisfiable(clauses, units) == holds, (coefficients, comparator, bound, bits)
    with pytest.raises(TypeError):
        FormulaPB(PBSum(), None, None).to_bx(Manager())


def _numbered(formula, m):
    clauses = formula.get_args() if isinstance(formula, bx.And) else [formula]
    out = []
    for c in clauses:
        lits = c.get_args() if isinstance(c, bx.Or) else [c]
        row = []
        for lit in lits:
            t = str(lit)
            row.append(-m.name2pb[t[1:]] if t.startswith("~") else m.name2pb[t])
        out.append(row)
    return out


def test_formula_pb_to_maxsat_literals_and_weights():
    m = Manager()
    xs = [m.add_variable(f"x({k})")[0] for k in range(3)]
    tree = PBSum(PBVariable(1, "x(0)", 5), PBVariable(2, "x(1)", -5), PBVariable(3, "x(2)", 0))
    for minimization, signs in [(True, ["~", "", ""]), (False, ["", "~", "~"])]:
        formula, weights = FormulaPB(tree, None, None).to_maxsat(m, minimization)
        assert weights == [5, 5, 0]
        assert [str(a) for a in formula.get_args()] == [s + f"x({k})" for k, s in enumerate(signs)]
    single, w = FormulaPB(PBVariable(2, "x(1)", 4), None, None).to_maxsat(m, True)
    assert single is not None and str(single) == "~x(1)" and w == [4]
    empty, w = FormulaPB(PBSum(), None, None).to_maxsat(m, True)
    assert isinstance(empty, bx.One) and w == []


# ---------------------------------------------------------------------------------------------------
# Clause numbering

def write(parts, weights=None, i=100, p=4, b=6, formula=7):
    storage, mapping = kve.wcnf_storage(), {}
    Dumper._Dumper__print_all_formula(parts, weights, formula, i, p, b, 0, mapping, storage)
    return hard_clauses(storage), [(list(c.lits), c.weight) for c in storage.get_soft_clauses()], mapping


NUMBERING = [
    # parts (instance k at position k), clauses written, mapping
    ([[], [], [["~_pbct_aux_3"]]], [[-123]], {"_pbct_aux[7,2,3]": 123}),
    ([[["_bxpr_aux_5"]]], [[109]], {"_bxpr_aux[7,0,5]": 109}),
    ([[[4, -4]], [[-4, 4]], [[9, -3, 1]]], [[4, -4], [-4, 4], [1, -3, 9]], {}),
    ([[["_pbct_aux_1", 7]], [["_pbct_aux_1"]]], [[7, 101], [111]], {"_pbct_aux[7,0,1]": 101, "_pbct_aux[7,1,1]": 111}),
    ([[[]], []], [], {}),
]


@pytest.mark.parametrize("parts,clauses,mapping", NUMBERING)
def test_clause_numbering(parts, clauses, mapping):
    assert write(parts)[0::2] == (clauses, mapping)


def test_clause_numbering_edges():
    assert write([[[-7, 3, "_pbct_aux_1"]]], i=10, p=2, b=0)[0] == [[3, -7, 11]]
    hard, soft, _ = write([[[1], [2]], [[3], [4]]], weights=[0, 3])
    assert hard == [] and soft == [([2], 3.0), ([4], 3.0)]  # weight 0 is dropped, not written hard
    for literal in ("_bxpr_aux_6", "_pbct_aux_4", "zz", "_bxpr_aux_x"):  # outside the block, or no auxiliary
        with pytest.raises(FormulaError):
            write([[[literal]]])


def expand(template, foralls, weights=None, i=50, p=0, b=0, family=None):
    family = family or Variable("x", {"a": 4, "b": 4}, 1)
    record = DumpArgs(template, weights, foralls, 3, i, p, b, 0, {"x": family.copy()}, kve.wcnf_storage())
    mapping = One2OneDumper.dump([record])
    return hard_clauses(record.cnf_stor), [(list(c.lits), c.weight) for c in record.cnf_stor.get_soft_clauses()], \
        mapping


EXPANSIONS = [
    ([["x(i,j)", "-x(j,i)"], ["x(i,i)"]], {"i": range(3), "j": range(2)},
     lambda f: [c for i in range(3) for j in range(2) for c in (sorted([f(i, j), -f(j, i)], key=abs), [f(i, i)])]),
    ([["x(i,j)"]], {"j": [2, 0], "i": range(1, 4, 2)}, lambda f: [[f(i, j)] for j in [2, 0] for i in range(1, 4, 2)]),
    ([["-x(i + 1,2 * i)", "x(i ** 2,0)"]], {"i": range(2)},
     lambda f: [sorted([-f(i + 1, 2 * i), f(i * i, 0)], key=abs) for i in range(2)]),
    ([["x(i,j)", "-x(j,i)"]], {"i": range(3), "j": range(2)},
     lambda f: [sorted([f(i, j), -f(j, i)], key=abs) for i in range(3) for j in range(2)]),
    ([["x(i,j)", "'_pbct_aux_0'", "'~_bxpr_aux_1'"]], {"i": range(2), "j": "range(i, 3)"},
     lambda f: [sorted([f(i, j), 50 + k * 3, -(50 + k * 3 + 2)], key=abs)
                for k, (i, j) in enumerate((i, j) for i in range(2) for j in range(i, 3))]),
    ([["x(1,1)"]], {}, lambda f: [[f(1, 1)]]),
    ([["x(i,0)"]], {"i": []}, lambda f: []),
]


@pytest.mark.parametrize("many", [False, True], ids=["per_instance", "generated_loop"])
@pytest.mark.parametrize("template,foralls,expected", EXPANSIONS)
def test_template_expansion(monkeypatch, many, template, foralls, expected):
    if many:
        monkeypatch.setattr(dumper, "_GENERATE_FROM", 0)
        monkeypatch.setattr(dumper, "_GENERATE_INSTANCES", 0)
    family = Variable("x", {"a": 4, "b": 4}, 1)
    hard, _, mapping = expand(template, foralls, p=1, b=2, family=family)
    assert hard == expected(family)
    assert all(k.startswith(("_pbct_aux[3,", "_bxpr_aux[3,")) for k in mapping)


def test_expansion_errors_write_nothing(monkeypatch):
    for many in (False, True):
        monkeypatch.setattr(dumper, "_GENERATE_FROM", 0 if many else 256)
        monkeypatch.setattr(dumper, "_GENERATE_INSTANCES", 0 if many else 16)
        with pytest.raises(IndexError):
            expand([["x(i,0)"], ["x(i + 1,0)"]], {"i": range(4)})
        with pytest.raises(FormulaError):
            expand([["x(k,0)"]], {"i": range(2)})
    record = DumpArgs([["x(i,0)"]], None, {"i": range(4)}, 0, 9, 0, 0, 0, {"x": Variable("x", {"a": 4, "b": 1}, 1)},
                      kve.wcnf_storage())
    record.template_constraint.append(["x(i + 1,0)"])
    with pytest.raises(IndexError):
        One2OneDumper.dump([record])
    assert record.cnf_stor.get_input_lits() == []
    assert One2OneDumper.dump([]) == {} and reduce_ex([{"a": 1}, {"a": 2, "b": 3}]) == {"a": 2, "b": 3}
    assert expand([["x(0,0)"]], {}, weights=[0])[:2] == ([], [])


# ---------------------------------------------------------------------------------------------------
# Container offsets, weights and targets

def template_of(text):
    m = Manager()
    m.registration_generator_variables("x")
    ns = {"Sum": PBSum, "FormulaPB": FormulaPB, "bx": bx, "pb": pb, "manager": m, **m.name2genvar,
          "i": Index("i"), "j": Index("j")}
    return dumper.safe_eval(text, ns, {"i", "j"}), m


def test_container_offsets_and_weight_limit():
    c = FormulaContainer({"x": Variable("x", {"a": 5, "b": 5}, 1)}, 10)
    # the offset example: ranges of 3 and 2 values, 2 + 1 auxiliaries per instance
    clauses = bx.and_s([bx.Context().get_var("x(i,j)")])
    c.add_hard_constraint(clauses, {"i": range(3), "j": range(2)}, 2, 1)
    assert c._cur_init_shift_variable == 28 and c.num_clauses == 6
    formula, weights = template_of("FormulaPB(x(i,0).to_pb() + 2 * (x(1,i).to_pb()), None, None)"
                                   ".to_maxsat(manager, True)")[0]
    c.add_soft_formula(formula, weights, {"i": range(3)}, 0, 0)
    assert c._cur_init_shift_variable == 28 and c.hard_weight == 1 + 3  # once per formula, not per instance
    formula, _ = template_of("FormulaPB(x(0,0).to_pb() + 2 * (x(1,2).to_pb()), None, None)"
                             ".to_maxsat(manager, True)")[0]
    c.add_soft_formula(formula, [0, 4], {}, 0, 0)
    assert c.hard_weight == 8 and c.num_clauses == 6 + 6 + 1
    c.build_wcnf_formula("m")
    s = c.cnf_storage()
    assert s.get_weight_limit() == 8 and s.get_clause_count() == 13 and s.get_variable_count() == 25
    assert FormulaContainer({"x": Variable("x", {"a": 1}, 1)}, 2).mapping == {"x[0]": 1}


def test_targets_are_replaced_and_numbered_last():
    c = FormulaContainer({"x": Variable("x", {"a": 4}, 1)}, 5)
    weights = [2, 3, 1, 1]
    for border in (2, 4):
        total = " + ".join(f"{w} * (x({k}).to_pb())" for k, w in enumerate(weights))
        template, m = template_of(f"FormulaPB({total}, pb.Comparator_type.LEQ, {border}).to_bx(manager)")
        template = template.tseytin(m.bx_context, "_bxpr_aux")
        c.add_target_constraint(template, {}, m.cnt_pbvar, 0)
        c.build_cnf_formula("t")
        s = c.cnf_storage()
        clauses = hard_clauses(s)
        aux = [v for k, v in c.mapping.items() if k.startswith("_")]
        assert min(aux) == 5 and s.get_clause_count() == len(clauses) and c.num_clauses == 0
        for bits in itertools.product((0, 1), repeat=4):
            holds = sum(w * b for w, b in zip(weights, bits)) <= border
            assert satisfiable(clauses, [k + 1 if b else -(k + 1) for k, b in enumerate(bits)]) == holds


# ---------------------------------------------------------------------------------------------------
# Variables and indexes

def test_variable_numbering_and_map():
    x = Variable("x", {"i": 3, "j": 4}, 1)
    assert x.shifts == [4, 1] and (x(0, 0), x(0, 3), x(2, 3), x(True, 0)) == (1, 4, 12, 5)
    assert list(x.map.items())[:2] == [("x[0,0]", 1), ("x[0,1]", 2)] and len(x.map) == 12 and x.map["x[2,3]"] == 12
    for bad, error in [((1,), TypeError), ((1.0, 2), TypeError), ((3, 0), IndexError), ((0, -1), IndexError)]:
        with pytest.raises(error):
            x(*bad)
        with pytest.raises(error):
            x._number_function()(*bad) if len(bad) == 2 else x._number_function()(*bad, 0, 0)
    empty = Variable("e", {}, 7)
    assert empty.shifts == [] and empty() == 7 and empty.map == {"e[]": 7}
    copy = x.copy()
    copy.indexes["i"] = 9
    assert x.indexes["i"] == 3 and copy(2, 3) == 12


INDEX_TEXTS = [
    (lambda x, i, j: x[i, j + 1], "x(i,j + 1)"),
    (lambda x, i, j: x[i], "x(i)"),
    (lambda x, i, j: x[3], "x(3)"),
    (lambda x, i, j: x[2 * i], "x(2 * i)"),
    (lambda x, i, j: x[i - 1, j], "x(i - 1,j)"),
    (lambda x, i, j: x[(i + 1) + 1], "x(i + 1 + 1)"),
    (lambda x, i, j: x[2 * (i + 1)], "x(2 * (i + 1))"),
    (lambda x, i, j: x[i - (j + 1)], "x(i - (j + 1))"),
    (lambda x, i, j: x[i + j], "x(i + j)"),
    (lambda x, i, j: x["ab"], "x(a,b)"),
]


@pytest.mark.parametrize("make,text", INDEX_TEXTS)
def test_index_texts(make, text):
    x = Variable("x", {"a": 3, "b": 3}, 1)
    proxy = make(x, Index("i"), Index("j"))
    assert isinstance(proxy, VariableProxy) and str(proxy) == repr(proxy) == text


# ---------------------------------------------------------------------------------------------------
# Expression texts

a, b, c = VariableProxy("a"), VariableProxy("b"), VariableProxy("c")
s = a + b
ab = a & b  # a chain that two longer ones continue

TEXTS = [
    (a + b, "a.to_pb() + b.to_pb()", True),
    (a - s, "a.to_pb() - (a.to_pb() + b.to_pb())", True),
    (a - b + c, "a.to_pb() - b.to_pb() + c.to_pb()", True),
    (3 * a, "3 * (a.to_pb())", True),
    (a * 3, "3 * (a.to_pb())", True),
    (a * True, "True * (a.to_pb())", True),
    (pow_expression(2, Index("i") + 1) * a, "(2 ** (i + 1)) * (a.to_pb())", True),
    (pow_expression(-2, 3), "(-2) ** 3", True),
    (s <= 2, "FormulaPB(a.to_pb() + b.to_pb(), pb.Comparator_type.LEQ, 2).to_bx(manager)", False),
    (a >= -1, "FormulaPB(a.to_pb(), pb.Comparator_type.GEQ, -1).to_bx(manager)", False),
    (a == 1, "FormulaPB(a.to_pb(), pb.Comparator_type.BOTH, 1).to_bx(manager)", False),
    (2 <= a, "FormulaPB(a.to_pb(), pb.Comparator_type.GEQ, 2).to_bx(manager)", False),
    (a & (b <= 1), "bx.and_s([a.to_bx(), FormulaPB(b.to_pb(), pb.Comparator_type.LEQ, 1).to_bx(manager)])", False),
    (a | b, "bx.or_s([a.to_bx(), b.to_bx()])", False),
    (a ^ b, "bx.xor_s([a.to_bx(), b.to_bx()])", False),
    (ab & c & a, "bx.and_s([a.to_bx(), b.to_bx(), c.to_bx(), a.to_bx()])", False),
    (ab | c, "bx.or_s([bx.and_s([a.to_bx(), b.to_bx()]), c.to_bx()])", False),
    (ab, "bx.and_s([a.to_bx(), b.to_bx()])", False),
    (a & (b & c), "bx.and_s([a.to_bx(), bx.and_s([b.to_bx(), c.to_bx()])])", False),
    (a ^ b ^ c, "bx.xor_s([a.to_bx(), b.to_bx(), c.to_bx()])", False),
    (s + c - a, "a.to_pb() + b.to_pb() + c.to_pb() - a.to_pb()", True),
    (~a, "~(a.to_bx())", False),
    (s.maxsat(True), "FormulaPB(a.to_pb() + b.to_pb(), None, None).to_maxsat(manager, True)", True),
    (Sum(a, i=range(3)), "Sum(*[a.to_pb() for i in range(0, 3)])", True),
    (Sum(a, i=range(3), j=[0, 2]), "Sum(*[a.to_pb() for i in range(0, 3) for j in [0, 2]])", True),
    (And(a), "bx.and_s([a.to_bx() ])", False),
    (Or(a | b, j="range(i + 1, 9)"), "bx.or_s([bx.or_s([a.to_bx(), b.to_bx()]) for j in range(i + 1, 9)])", False),
    (Xor(Sum(a), k=range(1, 3)), "bx.xor_s([Sum(*[a.to_pb() ]) for k in range(1, 3)])", False),
    (SumIt([a, b]), "Sum(*[a.to_pb(), b.to_pb()])", True),
    (SumIt([]), "Sum(*[])", True),
    (AndIt([a, OrIt([b, c])]), "bx.and_s([a.to_bx(), bx.or_s([b.to_bx(), c.to_bx()])])", False),
    (XorIt((a,)), "bx.xor_s([a.to_bx()])", False),
    (Equiv(), "bx.eq_s([])", False),
    (Equiv(a, b, c), "bx.eq_s([a.to_bx(), b.to_bx(), c.to_bx()])", False),
    (Implication(a, b), "bx.impl_s(a.to_bx(), b.to_bx())", False),
    (IfThenElse(a, b, One), "bx.ite_s(a.to_bx(), b.to_bx(), bx.one())", False),
    (Zero, "bx.zero()", True),
]


@pytest.mark.parametrize("expr,text,soft", TEXTS, ids=[t for _, t, _ in TEXTS])
def test_expression_texts(expr, text, soft):
    assert type(expr) in (Expression, Sum, And, Or, Xor, SumIt, AndIt, OrIt, XorIt, Equiv, Implication, IfThenElse)
    assert (str(expr), expr.soft) == (text, soft)


REFUSALS = [
    (lambda: a + 1, "Type 'Expression' is expected for left side of expression"),
    (lambda: a & 1, "Type 'Expression' is expected for left side of expression"),
    (lambda: a * 1.5, "Type 'Expression' or 'int' is expected for expression"),
    (lambda: 1.5 * a, "Type 'Expression' or 'int' is expected for expression"),
    (lambda: a <= b, "Type 'int' is expected for left side of expression"),
    (lambda: a == None, "Type 'int' is expected for left side of expression"),  # noqa: E711
    (lambda: Sum(3, i=range(2)), "Type 'Expression' is expected for variable 'expression'"),
    (lambda: SumIt(iter([a])), "Use an iterable sequence as SumIt input argument"),
    (lambda: AndIt(5), "Use an iterable sequence as AndIt input argument"),
    (lambda: OrIt([a, 1]), "Variable 'expressions' must contain only objects of type 'Expression'"),
    (lambda: Equiv([a, b]), "Variable 'expressions' must contain only objects of type 'Expression'"),
    (lambda: Implication(a, 1), "Type 'Expression' is expected for variables 'if_expr' and 'then_expr'"),
    (lambda: IfThenElse(a, b, None), "Type 'Expression' is expected for variables 'if_expr', 'then_expr' and "
                                     "'else_expr'"),
]


@pytest.mark.parametrize("make,message", REFUSALS, ids=[m for _, m in REFUSALS])
def test_expression_refusals(make, message):
    with pytest.raises(TypeError) as e:
        make()
    assert str(e.value) == message


def test_expression_truth_and_hash():
    with pytest.raises(FormulaError):
        bool(a <= 1)
    with pytest.raises(FormulaError):
        a != 1
    # != says that it is what is refused (it had the text of a truth value asked for)
    for ne in (lambda: SumIt([a, b]) != 2, lambda: 2 != SumIt([a])):
        with pytest.raises(FormulaError) as e:
            ne()
        assert str(e.value) == "Operator '!=' is not supported for Expression (use '==', '<=', '>=')"
    with pytest.raises(TypeError):
        hash(a)
    with pytest.raises(AttributeError):
        a.soft = False
    assert bool(a) and bool(a | b) and SumIt([a]).ability_use_for_target
