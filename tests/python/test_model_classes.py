import math

import pytest

import plivex.korvel as kve


# Storages read parameters and the model classes log through the live manager.
pytestmark = pytest.mark.usefixtures("module_manager")


def small_storage():
    # min 3x + 2y  s.t.  x + 2y <= 4,  x - y >= -1,  0 <= x, y <= 10
    s = kve.lp_storage()
    x, y = s.add_var("x"), s.add_var("y")
    for j in (x, y):
        assert s.set_var_bound_info(j, 0.0, 10.0)
    r0 = s.add_row_info(kve.ineq_type.less_equal, "c0")
    r1 = s.add_row_info(kve.ineq_type.greater_equal, "c1")
    assert s.set_row_borders(r0, -kve.infin, 4.0) and s.set_row_borders(r1, -1.0, kve.infin)
    for r, j, v in ((r0, x, 1.0), (r0, y, 2.0), (r1, x, 1.0), (r1, y, -1.0)):
        assert s.add_cell(r, j, v)
    s.update_objective_size(2)
    assert s.add_objective_item(x, 3.0) and s.add_objective_item(y, 2.0)
    s.set_model_name("small")
    return s


def test_lp_model_from_storage():
    s = small_storage()
    md = kve.lp_model()
    assert md.is_empty()
    assert md.init_from_storage(s, True)
    assert md.get_storage() is s and md.get_model_name() == "small"
    assert (md.get_rows(), md.get_cols(), md.get_cells()) == (2, 2, 4)
    assert md.get_cell_value(0, 1) == 2.0 and md.get_cell_value(1, 1) == -1.0
    assert md.get_cell_value(0, 99) == 0.0
    assert md.get_inequality_type(1) == kve.ineq_type.greater_equal
    assert md.get_var_type(1) == kve.var_type.floating
    # beyond the storage's rows or columns, and without a storage, the storage's own defaults
    for model, index in ((md, 7), (md, 2**31 - 1), (kve.lp_model(), 0)):
        assert model.get_inequality_type(index) == kve.ineq_type.unknown
        assert model.get_var_type(index) == kve.var_type.floating
    assert (md.get_upper_limit(0), md.get_right_border(0), md.get_left_border(1)) == (10.0, 4.0, -1.0)
    assert md.check_inequality_counters() and md.calc_less_inequality_count() == 1
    out = kve.vec_double()
    assert md.get_a_column_data(0, out) and [out.get(i) for i in range(2)] == [1.0, 1.0]
    assert not md.get_a_column_data(99, out)
    # Objective value of a hand solution, and the copy rules.
    sol = kve.lp_solution()
    sol.init(2)
    sol.set_x(0, 1.0)
    sol.set_x(1, 1.5)
    assert md.calc_objective_value(sol) == pytest.approx(6.0)
    copy = kve.lp_model(md)
    copy.set_upper_limit(0, 3.0)
    assert md.get_upper_limit(0) == 10.0
    info = md.get_solution_info()
    info.solving_time = 2.5
    assert md.get_solution_info().solving_time == 0.0  # a copy
    md.set_solution_info(info)
    assert md.solution_info().solving_time == 2.5
    # no storage is refused as an empty one is, by the result (and its error line)
    assert not kve.lp_model().init_from_storage(None, True)
    # a quadratic coefficient beyond the columns is left out
    md.set_objective_quad_item(5, 0, 1.0)
    md.set_objective_quad_item(2**40, 2**40, 1.0)
    assert md.get_objective_quad_count() == 0


@pytest.mark.parametrize(
    "call",
    [
        lambda md: md.get_lower_limit(2),
        lambda md: md.set_upper_limit(5, 1.0),
        lambda md: md.get_right_border(2),
        lambda md: md.get_var_scope_type(9),
        lambda md: md.get_solution_x(2),
        lambda md: md.set_objective_coef(3, 1.0),
        # a cell past the rows: stored, the next rebuild_constraint_matrix_mesh() crashed
        lambda md: md.load_cell_to_constraint_matrix(2, 0, 1.0),
    ],
)
def test_lp_model_index_errors(call):
    md = kve.lp_model()
    assert md.init_from_storage(small_storage(), True)
    with pytest.raises(IndexError):
        call(md)
    # a column past the columns the model refuses itself
    assert not md.load_cell_to_constraint_matrix(0, 2, 1.0) and md.get_cells() == 4


def test_lp_model_empty_and_solution_info():
    md = kve.lp_model()
    with pytest.raises(IndexError):
        md.get_lower_limit(0)
    with pytest.raises(TypeError):
        md.get_lower_limit(-1)
    info = kve.lp_solution_info()
    assert info.result_status == kve.result_status.unknown and info.solve_gap == math.inf
    info.total_iterations = 7
    other = kve.lp_solution_info(info)
    info.reset()
    assert other.total_iterations == 7 and info.total_iterations == 0
    sol = kve.lp_solution()
    sol.init(2)
    sol.set_x(1, 2.0)
    sol.mul_x(1, 3.0)
    sol.add_x(0, 1.0)
    assert list(sol.get_full_x()) == [1.0, 6.0] and sol.calc_non_zero_x_count() == 2
    with pytest.raises(IndexError):
        sol.mul_x(2, 1.0)
    sol.set_full_x(kve.vec_double(3, 2.0))
    assert list(sol.get_full_x()) == [2.0] * 3 and sol.get_x_size() == 3
    with pytest.raises(TypeError):
        sol.set_full_x("x")


def test_linear_expression():
    e = kve.linear_expression("r", kve.ineq_type.less_equal)
    assert isinstance(e, kve.row_info) and e.get_name() == "r" and e.get_var_count() == 0
    e.set_var(4, 2.5)
    assert e.get_var_count() == 5 and e.get_var(4) == 2.5 and e.get_var(99) == 0.0
    e.set_var(4, 0.0)
    assert e.get_var_count() == 5 and e.is_empty()
    e.set_ones([0, 2], 10)
    assert e.get_var_count() == 13 and e.get_var(12) == 1.0 and e.all_coefficients_equal_to_one()
    f = kve.linear_expression()
    f.set_var_count(3)
    assert not f.set_by_coefs([0, 5], [1.0, 2.0]) and f.get_var(0) == 1.0
    assert not f.set_by_coefs([0, 1], [1.0])
    assert f.mul_by_coefs([1], [3.0]) and f.get_var(1) == 0.0
    f.set_var(2, 0.5)
    f.update_var(2, 4.0)
    assert f.get_var(2) == 2.0
    g = kve.linear_expression(f)
    r = g.add_expr(f)
    r.set_var(0, 9.0)
    assert g.get_var(0) == 2.0  # add_expr returns a separate copy
    assert f.add_num_new(1.5).get_constant() == 1.5 and f.get_constant() == 0.0
    sp = f.get_linear_coefficients()
    assert isinstance(sp, kve.sp_vec_double)
    f.init("r2", kve.ineq_type.equality, 1.0, 1.0)
    assert f.get_var_count() == 3 and f.is_empty() and f.get_name() == "r2"
    with pytest.raises(TypeError):
        f.set_var(-1, 1.0)


def test_expression_array_and_quad():
    # exactly these methods: row tests and the widest count are trellan's own business
    assert {n for n in dir(kve.linear_expression_array) if not n.startswith("_")} == {
        "create_individual_expressions_by_one_var", "init_all_expressions_by_name", "init_all_expressions_with_borders",
        "reserve", "clear", "size", "get_item_count", "is_empty", "get_linear_expression_vector",
        "get_linear_expression", "add_linear_expression", "reset_border", "clear_data", "set_var_count",
        "get_var_count", "set_one_for_each_separately", "add_num", "add_num_new", "sub_num", "sub_num_new", "mul_num",
        "mul_num_new", "sum_expr", "diff_expr", "add_expr", "add_expr_new", "sub_expr", "sub_expr_new"}
    a = kve.linear_expression_array()
    for _ in range(5):
        a.add_linear_expression(kve.linear_expression())
    assert a.create_individual_expressions_by_one_var([3, 0]) and len(a) == a.size() == 2
    ok, e = a.get_linear_expression(0)
    assert ok and e.get_var(3) == 1.0 and e.get_var_count() == 4
    ok, e = a.get_linear_expression(7)
    assert not ok and e.get_name() == "" and e.get_left_border() == -kve.infin
    inf = kve.infin
    assert a.init_all_expressions_with_borders(
        ["a", "b"], [kve.ineq_type.less_equal, kve.ineq_type.equality], [-inf, 1.0], [5.0, 1.0])
    assert [x.get_name() for x in a.get_linear_expression_vector()] == ["a", "b"]
    assert not a.init_all_expressions_with_borders(["a", "b", "c"], [kve.ineq_type.equality] * 2, [0.0] * 2, [0.0] * 2)
    assert a.is_empty()
    b = kve.linear_expression_array()
    b.init_all_expressions_by_name(["p", "q", "r"])
    assert not b.set_one_for_each_separately([1, 2])

    q = kve.quad_expression("q", kve.ineq_type.less_equal)
    assert isinstance(q, kve.linear_expression)
    q.init_quad(3)
    assert q.set_quad_item(2, 0, 1.5) and q.get_quad_item(0, 2) == 1.5
    assert not q.set_quad_item(0, 3, 1.0) and q.get_quad_item(5, 5) == 0.0
    assert q.set_quad_item(1, 1, 2.0) and not q.set_quad_item(1, 1, 0.0) and q.get_quad_item(1, 1) == 2.0
    assert isinstance(q.get_quad_coefficients(), kve.sp_mat_double)
    q.set_var_count(4)
    assert q.get_quad_count() == 0 and q.get_quad_var_count() == 4
    with pytest.raises(TypeError):
        q.add_expr(kve.linear_expression())
    x = kve.linear_expression("x", kve.ineq_type.less_equal)
    x.set_var(0, 2.0)
    p = kve.quad_expression()
    assert p.set_as_product(x, x) and p.get_quad_item(0, 0) == pytest.approx(4.0)


def test_shapes():
    s = kve.mdn_shape(3, 4)
    assert (s.get_dimension(), s.get_item_count()) == (2, 12)
    assert s.get_ushape() == [3, 4, 1, 1, 1, 1, 1, 1, 1]
    assert s.get_strides() == [4, 1, 0, 0, 0, 0, 0, 0, 0]
    assert str(s) == "[3, 4]" and list(s.get_shape_info()) == [3, 4] and list(s.get_strides_info()) == [4]
    # None as the separator joins without one
    assert s.get_shape_info_str(None) == "[34]" and s.get_indexes_str(9, None) == "[21]" and s.__str__(None) == "[34]"
    cases = [([2, 1], 9), ([2], 8), ([-5, 1], 1), ([3, 0], kve.no_index), (list(range(10)), 0), ([2**40], kve.no_index)]
    for idx, pos in cases:
        assert s.get_pos(idx) == pos, idx
    assert list(s.get_indexes_info(9)) == [2, 1] and list(s.get_indexes_info(0)) == [0, 0]
    assert s.get_indexes_str(9) == "[2,1]" and s.get_indexes_str(9, "; ") == "[2; 1]" and s.get_indexes_str(12) == ""
    assert s.get_max_dimension() == 9 and s.get_dim(9) == 0
    assert s.check_dim(1, 3) and not s.check_dim(1, 4)
    assert kve.mdn_shape(5).get_shape_info_str() == "[5]" and len(kve.mdn_shape(5).get_strides_info()) == 0
    assert kve.mdn_shape([2, 3, 1, 1, 1, 1, 1, 1, 1]).is_equal(kve.mdn_shape(2, 3))
    # the list constructor takes exactly nine extents; create_ushape makes them from a short list
    for extents in ([2, 3], [7], [2, 3, 4, 5, 6, 7, 8, 9], [1] * 10):
        with pytest.raises(TypeError):
            kve.mdn_shape(extents)
        if len(extents) <= 9:
            shape = kve.mdn_shape(kve.create_ushape(extents))
            assert shape.get_ushape() == extents + [1] * (9 - len(extents))
            assert shape.get_item_count() == math.prod(extents)
    assert kve.create_ushape([2, 0, 5], 1) == [2, 1, 5, 1, 1, 1, 1, 1, 1]
    assert kve.create_ushape([], 7) == [7] * 9 and kve.create_ushape(list(range(1, 11))) == [1] * 9
    assert list(kve.create_uinfo([2, 3, 1, 4, 1, 1, 1, 1, 1])) == [2, 3]
    for bad in ([], [1] * 10, [-1] + [1] * 8, [2**32] + [1] * 8, [2, -3]):
        with pytest.raises(TypeError):
            kve.mdn_shape(bad)
    assert kve.mdn_array_int(s).get_item_count() == 12


def test_sat_storage_extras(tmp_path):
    c = kve.cnf_storage()
    assert c.check_counters() == (True, "")
    c.add_clause([1, 2])
    assert c.check_counters() == (
        False, "wrong number of variables: vars from header(0) != received variable count(2).")
    c.set_variable_count(2)
    assert c.check_counters() == (
        False, "wrong number of clauses: clauses from header(0) != received clause count(1).")
    c.set_clause_count(1)
    assert c.check_counters() == (True, "")
    assert not c.add_prefatory_values([])
    assert not c.add_prefatory_values([3, -3]) and c.get_prefatory_set() == {3}
    assert c.add_prefatory_values([1, 2])

    pd = c.get_propagator_data()
    e = kve.linear_expression("lin", kve.ineq_type.less_equal, -kve.infin, 1.0)
    e.set_var(0, 1.0)
    assert pd.add_linear_expression(e) and not pd.add_linear_expression(kve.linear_expression())
    assert c.get_propagator_data().get_linear_expression_count() == 1  # shared, not a copy
    assert [x.get_name() for x in pd.get_linear_expressions()] == ["lin"]

    base = str(tmp_path / "out")
    assert c.save_to_file(base, kve.input_sat_format.cnf, None)
    lines = [ln.split() for ln in open(base + ".cnf").read().splitlines() if ln and not ln.startswith("c")]
    assert lines[0] == ["p", "cnf", "2", "1"] and ["1", "2", "0"] in lines[1:]

    w = kve.wcnf_storage()
    w.add_hard_clause([1])
    w.add_soft_clause([-1, 2], 3.0)
    assert w.get_received_clause_count() == 2
    assert [(s.lits, s.weight) for s in w.get_soft_clauses()] == [([-1, 2], 3.0)]
    w.set_variable_count(2)
    w.set_clause_count(2)
    assert w.check_counters()[0]


def test_lp_storage_from_expressions_and_names():
    s = kve.lp_storage()
    for name in ("x", "y"):
        s.add_var(name)
    e = kve.linear_expression("r0", kve.ineq_type.less_equal, -kve.infin, 4.0)
    e.set_var(0, 1.0)
    e.set_var(1, 2.0)
    assert s.add_row_from_expression(e, "r0") == 0
    arr = kve.linear_expression_array()
    arr.add_linear_expression(e)
    assert s.add_rows_from_expressions(arr, ["r1"])
    assert s.add_rows_from_expressions([e], row_names=["r2"])
    assert s.get_row_count() == 3 and s.get_cell_count() == 6
    obj = kve.linear_expression("obj", kve.ineq_type.objective)
    obj.set_var(0, 3.0)
    assert not s.add_objective_from_expression(obj, "cost")  # one variable short
    obj.set_var_count(2)
    assert s.add_objective_from_expression(obj, "cost")
    assert s.check_counters(7) == (True, "")
    ok, text = s.check_counters(8)
    assert not ok and text.endswith("Difference = 1.")
    assert (s.get_row_name(2), s.get_new_row_name(7), s.get_new_var_name(0)) == ("r2", "row_7", "x")
    assert s.set_row_info_by_index(1, kve.ineq_type.equality, "e1") and s.get_ineq_type(1) == kve.ineq_type.equality
    assert not s.set_row_info_by_index(9, kve.ineq_type.equality, "e9")
    assert s.set_col_name_by_index(1, "z") and s.get_var_name(1) == "z" and not s.set_col_name_by_index(2, "w")
    # beyond the end: the storage's default answers, and IndexError for the reads without a range check
    assert (s.get_row_name(3), s.get_var_name(2), s.set_var_as_binary(2), s.get_lower_var_bound(5),
            s.get_upper_var_bound(5)) == ("", "invalid_column_name", False, 0.0, kve.infin)
    for call in (lambda: s.col_info(2), lambda: s.var_block_info(0)):
        with pytest.raises(IndexError):
            call()
    assert s.create_variable_block("b", [2, 3], kve.var_type.binary, 0.0, 1.0) == 0
    s.build_var_map()
    assert s.exist_block_name("b") and not s.exist_block_name("c")
    assert s.get_var_index_by_full_name("b[1,2]") == 7 and s.get_var_index_by_full_name("q") == kve.no_index
    assert s.get_var_block_by_name("c").get_name() == "invalid_column_name"
    assert [b.get_name() for b in s.get_var_block_infos()] == ["b"]
    assert s.set_var_as_fixed(0, 2.0) and s.get_upper_var_bound(0) == 2.0


def test_lp_storage_cut_keeps_references_valid():
    s = small_storage()
    with pytest.raises(ValueError):
        s.resize_col_infos_memory(1)
    with pytest.raises(ValueError):
        s.resize_row_infos_memory(1)
    assert (s.get_row_count(), s.get_col_count()) == (2, 2)
    s.clear_cells()
    s.resize_row_infos_memory(1)
    s.resize_col_infos_memory(3)
    assert (s.get_row_count(), s.get_col_count()) == (1, 3)
    kve.lp_model().init_from_storage(s, True)  # must not read past the lists


# A column that the objective, the quadratic objective or a variable block still uses is not cut: the
# cut storage would point past its columns. min x, x >= 1 (cell on x only) beside a y that only the
# use names: with the objective's -y kept, the model's objective is longer than its columns and DIZO
# refuses it (0, where 30 at 1 is right); with a Hessian entry on y every road ends 101; with the
# block x[0], x[1] its values by name are lost (get_lp_var_values None).
CUT_USES = [
    ("objective", "the objective uses", lambda s: s.add_objective_item(1, -1.0)),
    ("quadratic", "the quadratic objective uses", lambda s: (s.init_objective_quad(2), s.set_objective_quad_item(1, 1, 1.0))),
    ("block", "a variable block uses", None),
]


@pytest.mark.parametrize("name,message,use", CUT_USES, ids=[c[0] for c in CUT_USES])
def test_lp_storage_cut_keeps_the_columns_in_use(name, message, use):
    s = kve.lp_storage()
    if use is None:
        s.create_variable_block("x", [2], kve.var_type.floating, 0.0, 10.0)
    else:
        s.add_var("x"), s.add_var("y")
    r = s.add_row_info(kve.ineq_type.greater_equal, "c")
    assert s.add_cell(r, 0, 1.0) and s.set_row_borders(r, 1.0, kve.infin)
    s.update_objective_size(2)
    assert s.add_objective_item(0, 1.0)
    if use is not None:
        use(s)
    with pytest.raises(ValueError, match=message):
        s.resize_col_infos_memory(1)
    assert s.get_col_count() == 2


def test_info_records():
    r = kve.row_info()
    r.set_name_iet("n" * 300, kve.ineq_type.greater_equal)
    assert len(r.get_name()) == 250 and r.get_ineq_type() == kve.ineq_type.greater_equal
    r.set_borders(1.0, kve.infin)
    assert (r.left_border_to_string(), r.right_border_to_string()) == ("1", "+inf")
    c = kve.column_info("c", 0.0, kve.infin, kve.no_index, kve.var_type.floating)
    assert c.is_var_positive() and c.is_default_bound() and c.lower_var_bound_to_str() == "0"
    c.set_integer()
    assert c.is_integer()
    s = kve.lp_storage()
    s.add_var("first")
    s.create_variable_block("b", [2, 3], kve.var_type.floating, 0.0, 1.0)
    b = s.get_var_block_info(0)
    assert list(b.get_shape().get_ushape()) == [2, 3] + [1] * 7 and b.get_initial_shift() == 1
    cases = [([1, 2], 6), ([1], 4), ([-3, 1], 2), ([2, 0], kve.no_index), (list(range(10)), 1), ([2**40], kve.no_index)]
    for idx, col in cases:
        assert b.get_var_index_by_uinfo(idx) == col, idx
    assert b.get_var_index_by_ushape([1, 2] + [0] * 7) == 6
    with pytest.raises(TypeError):
        b.get_var_index_by_ushape([1, 2])
    b.init("w", kve.mdn_shape(4), -1.0, 1.0, 3, kve.var_type.integer)
    assert (b.get_name(), b.get_item_count(), b.get_initial_shift(), b.get_var_block_index()) == ("w", 4, 0, 3)


@pytest.mark.parametrize(
    "make, name, lower, upper, block, tp",
    [
        (lambda: kve.column_info("x"), "x", 0.0, math.inf, kve.no_index, kve.var_type.floating),
        (lambda: kve.column_info("y", upper_var_bound=5.0, var_tp=kve.var_type.integer),
         "y", 0.0, 5.0, kve.no_index, kve.var_type.integer),
        # a binary column gets the bounds 0 and 1 whatever was passed
        (lambda: kve.column_info("b", -3.0, 7.0, var_block_index=2, var_tp=kve.var_type.binary),
         "b", 0.0, 1.0, 2, kve.var_type.binary),
        (lambda: kve.column_info(kve.column_info("c", lower_var_bound=-1.0)), "c", -1.0, math.inf, kve.no_index,
         kve.var_type.floating),
        (lambda: kve.column_info(), "invalid_column_name", 0.0, math.inf, kve.no_index, kve.var_type.floating),
    ],
)
def test_column_info_constructors(make, name, lower, upper, block, tp):
    c = make()
    assert (c.get_name(), c.get_lower_var_bound(), c.get_upper_var_bound()) == (name, lower, upper)
    assert (c.get_var_block_index(), c.get_var_type()) == (block, tp)
    assert c.is_valid() == (name != "invalid_column_name")


def test_row_info_and_variable_block_info_constructors():
    r = kve.row_info("r", iet=kve.ineq_type.less_equal, right=4.0)
    assert (r.get_left_border(), r.get_right_border(), r.get_ineq_type()) == (-math.inf, 4.0, kve.ineq_type.less_equal)
    copy = kve.row_info(r)
    copy.set_right_border(9.0)
    assert r.get_right_border() == 4.0
    shape = kve.mdn_shape(2)
    b = kve.variable_block_info("blk", shape, upper_bound=3.0, block_index=4, var_tp=kve.var_type.integer)
    assert (b.get_name(), b.get_lower_var_bound(), b.get_upper_var_bound()) == ("blk", 0.0, 3.0)
    assert (b.get_var_block_index(), b.get_var_type(), b.get_item_count(), b.get_initial_shift()) == (
        4, kve.var_type.integer, 2, 0)
    binary = kve.variable_block_info("bin", in_shape=shape, lower_bound=-2.0, var_tp=kve.var_type.binary)
    assert (binary.get_lower_var_bound(), binary.get_upper_var_bound()) == (0.0, 1.0)
    # init keeps the bounds as passed, also for a binary type
    binary.init("bin", shape, -2.0, 5.0, 1, kve.var_type.binary)
    assert (binary.get_lower_var_bound(), binary.get_upper_var_bound(), binary.get_var_type()) == (
        -2.0, 5.0, kve.var_type.binary)
    other = kve.variable_block_info(b)
    other.set_upper_var_bound(8.0)
    assert b.get_upper_var_bound() == 3.0 and other.get_item_count() == 2
    with pytest.raises(TypeError):
        kve.variable_block_info("x", lower_bound=1.0)  # the shape is required


def test_lp_model_save_solution_by_keyword(tmp_path):
    s = small_storage()
    s.set_file_name(str(tmp_path / "small.mps"))
    md = kve.lp_model()
    assert md.init_from_storage(s, True)
    sol = kve.lp_solution()
    sol.init(2)
    sol.set_x(1, 2.0)
    sol.set_valid(True)
    md.set_solution(sol, True)
    assert md.save_solution(folder=str(tmp_path), prefix="p", non_zero_only=True)
    written = tmp_path / "p_small.sol"
    lines = written.read_text().splitlines()
    assert "# vars 2" in lines and "# non_zero_vars 1" in lines


# Value texts of a solution file: integral values as integers, every other value with nine decimals,
# whole however long it is (1e50 cut to 42 characters read back as about 1e41). The expected texts
# are C's printf, which Python's "%" operator is.
SAVED_VALUES = [0.5, -2.0, 1e50, -1.7976931348623157e308, 1e19, 123456789012345678901234567890123.5]


def test_lp_model_solution_file_keeps_every_value_whole(tmp_path):
    s = small_storage()
    s.set_file_name(str(tmp_path / "small.mps"))
    md = kve.lp_model()
    assert md.init_from_storage(s, True)
    for value in SAVED_VALUES:
        sol = kve.lp_solution()
        sol.init(2)
        sol.set_x(1, value)
        sol.set_valid(True)
        md.set_solution(sol, True)
        assert md.save_solution(folder=str(tmp_path), prefix="v", non_zero_only=True)
        line = (tmp_path / "v_small.sol").read_text().splitlines()[-1]
        text = "%d" % value if value == int(value) and abs(value) < 2**63 else "%.9f" % value
        assert line == "1 y " + text, (value, line)
        assert float(line.split()[2]) == value


def test_shape_with_an_inner_extent_of_one_gives_every_item_its_own_position():
    # Counting only the extents above 1 for the strides would give (3, 1, 4) the strides 1, 1, 0:
    # all four items of a row would share one position. Every index tuple needs its own.
    import itertools

    s = kve.mdn_shape(3, 1, 4)
    assert s.get_item_count() == 12
    positions = {s.get_pos([i, j, k]) for i, j, k in itertools.product(range(3), range(1), range(4))}
    assert positions == set(range(12))
    block = kve.variable_block_info("x", s)
    assert len({block.get_var_index_by_uinfo([i, 0, k]) for i in range(3) for k in range(4)}) == 12


def test_long_names_keep_their_first_250_characters():
    s = kve.lp_storage()
    long = "n" * 300
    # two names alike up to the 250th character are two columns (and rows) of one name
    a, b = long[:250] + "1", long[:250] + "2"
    assert [s.add_var(n) for n in (a, b)] == [0, 1]
    assert [s.add_row_info(kve.ineq_type.less_equal, n) for n in (a, b)] == [0, 1]
    assert s.get_var_name(0) == s.get_var_name(1) == s.get_row_name(1) == long[:250]
    s = kve.lp_storage()
    # blocks and renames keep the first 250 characters and are found by the long text
    assert s.create_variable_block(long, [2], kve.var_type.floating, 0.0, kve.infin) == 0
    assert s.exist_block_name(long) and s.get_var_block_by_name(long).get_name() == long[:250]
    assert s.set_col_name_by_index(0, "m" * 300) and s.get_var_name(0) == "m" * 250


def test_weighted_storage_reached_through_its_base_class():
    w = kve.wcnf_storage()
    w.add_hard_clause([1])
    w.add_soft_clause([-1], 2.0)
    assert kve.cnf_storage.get_received_clause_count(w) == 2
    assert not kve.cnf_storage.is_empty(w) or w.get_variable_count() == 0
    kve.cnf_storage.reset_data(w)  # the override runs: the soft part goes too
    assert w.get_soft_clause_count() == 0 and w.get_input_lit_count() == 0
    assert w.get_max_weight() == 0.0 and not w.get_fractional_mode()
