import math
import os
import re

import pytest

import plivex.korvel as kve


def test_versions_and_constants():
    import platform

    import pybind11

    assert kve.get_zr_version() == kve.__version__
    # the versions this build was made with (the tests run on the interpreter and pybind11 of the
    # build), not fixed texts that another build would contradict
    assert kve.get_python_version() == platform.python_version()
    assert kve.get_pybind_version() == pybind11.__version__
    assert kve.infin == math.inf
    assert kve.no_index == 2**64 - 1


def test_enums():
    rs = kve.result_status
    assert rs.feasible == rs.sat and hash(rs.feasible) == hash(rs.sat)
    assert rs.feasible.name == "sat" and rs.infeasible == rs.unsat
    assert rs.sat != 10 and int(rs.sat) == 10
    assert rs.sat != kve.ineq_type.equality
    assert list(kve.var_type.__members__) == ["floating", "binary", "integer", "semi", "semi_int"]
    assert int(kve.var_type.binary) == 2
    assert "dizo" not in kve.algorithm_type.__members__
    assert not hasattr(kve, "sat")  # members are not exported into the module
    with pytest.raises(TypeError):
        kve.result_status.sat < kve.result_status.unsat


MAIN_ENUMS = [kve.result_status, kve.log_level_type, kve.input_sat_format, kve.algorithm_type, kve.ineq_type,
              kve.var_type, kve.var_scope_type]


@pytest.mark.parametrize("enum", MAIN_ENUMS, ids=[e.__name__ for e in MAIN_ENUMS])
def test_enum_from_int(enum):
    # Any value of the byte is a member; one without a name reads "???"; 256 and above are refused.
    named = {int(m): m.name for m in enum.__members__.values()}
    for v in (0, 5, 99, 255):
        assert int(enum(v)) == v and enum(v).name == named.get(v, "???")
    for bad in (256, -1, 2**40):
        with pytest.raises(TypeError):
            enum(bad)
    with pytest.raises(TypeError):
        enum("1")


def test_unnamed_enum_values_reach_the_manager_without_harm(tmp_path):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path), "log_console_enable": "false"})
    m.get_witness_data(kve.algorithm_type(5))  # dizo: the manager holds one
    for v in (8, 200):
        t = kve.algorithm_type(v)
        assert m.get_lp_solution(t) is None and m.get_witness_data(t) is None and m.get_lp_storage(t) is None
    kve.logl("unnamed level", kve.log_level_type(200))
    m.stop()


def test_log_functions_without_manager_do_nothing():
    kve.log("no manager yet")
    kve.logl("no manager yet", kve.log_level_type.info)
    kve.log_encoder("no manager yet", kve.log_level_type.warning)
    with pytest.raises(TypeError):
        kve.logl("text", 6)
    with pytest.raises(TypeError):
        kve.log(5)


def build_storage():
    s = kve.lp_storage()
    x = s.add_var("x")
    y = s.add_var("y")
    r = s.add_row_info(kve.ineq_type.less_equal, "c1")
    assert s.set_row_rhs(r, 4.0)
    assert s.add_cell(r, x, 1.0) and s.add_cell(r, y, 2.0)
    s.update_objective_size(2)
    assert s.add_objective_item(x, 3.0)
    assert s.set_spec_var_type(y, kve.var_type.integer)
    return s


def test_lp_storage_edits_and_errors():
    s = build_storage()
    assert (s.get_row_count(), s.get_col_count(), s.get_cell_count()) == (1, 2, 2)
    assert s.get_row_info(0).get_right_border() == 4.0
    assert s.get_row_info(0).get_left_border() == -kve.infin
    assert s.get_col_info(1).get_var_type() == kve.var_type.integer
    cell = s.get_cell(1)
    assert (cell.row, cell.col, cell.value) == (0, 1, 2.0)
    assert list(s.get_objective()) == [3.0, 0.0]
    copy = kve.lp_storage(s)
    copy.set_model_name("copy")
    assert s.get_model_name() == ""
    with pytest.raises(TypeError):
        s.get_row_info(-1)
    with pytest.raises(TypeError):
        s.add_var(3)
    with pytest.raises(TypeError):
        s.set_spec_var_type(0, 1)
    sol = kve.lp_solution()
    sol.init(2)
    with pytest.raises(IndexError):
        sol.get_x(2)


# Every indexed accessor of lp_storage with an index one past the end (1 row, 2 columns, 2 cells, no
# block): a getter gives the storage's default record or value, a setter False, and the storage is left
# as it was; the accessors without a range check of their own raise IndexError naming the index.
def default_row(r):
    return (r.get_name(), r.get_ineq_type(), r.get_left_border(), r.get_right_border()) == (
        "", kve.ineq_type.unknown, -kve.infin, kve.infin)


OUT_OF_RANGE = [
    ("get_row_info", (1,), default_row),
    ("get_row_name", (1,), ""),
    ("get_ineq_type", (1,), kve.ineq_type.unknown),
    ("get_row_left_border", (1,), -kve.infin),
    ("get_row_right_border", (1,), kve.infin),
    ("get_row_range", (1,), 0.0),
    ("is_row_border_fixed", (1,), False),
    ("set_row_left_border", (1, 0.0), False),
    ("set_row_right_border", (1, 9.0), False),
    ("set_row_rhs", (3, 1.0), False),
    ("set_row_borders", (1, 0.0, 1.0), False),
    ("set_row_range", (1, 2.0), False),
    ("get_col_info", (5,), lambda c: c.to_string() == kve.column_info().to_string()),
    ("get_var_name", (2,), "invalid_column_name"),
    ("get_var_type", (2,), kve.var_type.floating),
    ("get_lower_var_bound", (2,), 0.0),
    ("get_upper_var_bound", (2,), kve.infin),
    ("get_objective_coef", (2,), 0.0),
    ("add_objective_item", (2, 1.0), False),
    ("set_var_bound_info", (2, 0.0, 1.0), False),
    ("set_lower_var_bound", (2, 1.0), False),
    ("set_upper_var_bound", (2, 1.0), False),
    ("set_var_as_free", (2,), False),
    ("set_var_as_positive", (2,), False),
    ("set_var_as_negative", (2,), False),
    ("set_var_as_fixed", (2, 1.0), False),
    ("set_spec_var_type", (2, kve.var_type.integer), False),
    ("set_var_as_double", (2,), False),
    ("set_var_as_binary", (2,), False),
    ("set_var_as_integer", (2,), False),
    ("set_var_as_semi", (2,), False),
    ("set_var_as_semi_int", (2,), False),
    ("add_cell", (0, 2, 1.0), False),
    ("add_cell", (1, 0, 1.0), False),
    ("get_objective_quad_item", (0, 2), 0.0),
    ("set_objective_quad_item", (2, 0, 1.0), False),
    ("get_cell", (2,), lambda c: (c.row, c.col, c.value) == (kve.no_index, kve.no_index, 0.0)),
    ("get_var_block_info", (0,), lambda b: not b.is_valid()),
    ("col_info", (2,), IndexError("column index 2 out of range (count 2)")),
    ("var_block_info", (0,), IndexError("variable block index 0 out of range (count 0)")),
]


@pytest.mark.parametrize("name,args,answer", OUT_OF_RANGE, ids=[f"{c[0]}{c[1]}" for c in OUT_OF_RANGE])
def test_lp_storage_index_out_of_range(name, args, answer):
    s = build_storage()
    before = s.to_string_ex(), [r.to_string() for r in s.get_row_infos()], [c.to_string() for c in s.get_col_infos()]
    if isinstance(answer, IndexError):
        with pytest.raises(IndexError, match=re.escape(str(answer))):
            getattr(s, name)(*args)
    else:
        got = getattr(s, name)(*args)
        assert answer(got) if callable(answer) else (got == answer and type(got) is type(answer))
    assert (s.to_string_ex(), [r.to_string() for r in s.get_row_infos()],
            [c.to_string() for c in s.get_col_infos()]) == before


PARAM_TYPES = [
    ({"vavo.time_limit": 5}, "the value of parameter <vavo.time_limit> is a text (str), got <int> 5; write it "
                             "as a text, such as '5'"),
    ({"vavo.presolve": True}, "the value of parameter <vavo.presolve> is a text (str), got <bool> True; write it "
                              "as a text, such as 'true'"),
    ({"c": "(no)", "vavo.mip_rel_gap": 0.5}, "<vavo.mip_rel_gap> is a text (str), got <float> 0.5; write it "
                                             "as a text, such as '0.5'"),
    # no value of its own to suggest: None is no "no limit", and a list has no text
    ({"vavo.time_limit": None}, "the value of parameter <vavo.time_limit> is a text (str), got <NoneType> None; "
                                "write it as a text"),
    ({"vavo.time_limit": [5]}, "<vavo.time_limit> is a text (str), got <list> [5]; write it as a text"),
    ({7: "x"}, "a parameter name is a text (str), got <int> 7"),
    (["vavo.time_limit", "5"], "a mapping of parameter names to text values is expected, got <list>"),
]


@pytest.mark.parametrize("params, message", PARAM_TYPES, ids=[str(p) for p, _ in PARAM_TYPES])
def test_a_parameter_of_another_type_is_refused_by_name(tmp_path, params, message):
    m = kve.manager()
    with pytest.raises(TypeError, match=r"^manager\.init: .*" + re.escape(message) + "$"):
        m.init(params)
    assert m.init({"log_file_folder": str(tmp_path), "c": "(no)"})  # nothing of the refused call was taken
    with pytest.raises(TypeError, match=r"^manager\.set_params: .*" + re.escape(message) + "$"):
        m.set_params(params)
    m.stop()


# Where a misspelt name stands, and whether its warning reaches the console although init turns the
# console off: init applies its map (and its configuration file) before it switches the log outputs.
QUIET_INIT = [
    ("init_map", {"vavo.time_limt": "5"}, None, {}, True),
    ("configuration_file", {}, "vavo.time_limt = 5\n", {}, True),
    ("set_params_after_init", {}, None, {"vavo.time_limt": "5"}, False),
]


@pytest.mark.parametrize("case, extra, cfg, later, shown", QUIET_INIT, ids=[c[0] for c in QUIET_INIT])
def test_a_quiet_init_prints_only_the_warnings_of_its_own_parameters(tmp_path, capfd, case, extra, cfg, later, shown):
    config = "(no)"
    if cfg is not None:
        config = str(tmp_path / "k.cfg")
        (tmp_path / "k.cfg").write_text(cfg)
    m = kve.manager()
    assert m.init({"c": config, "log_console_enable": "false", "log_console_output_level": "error",
                   "log_file_folder": str(tmp_path / "logs"), **extra})
    if later:
        assert m.set_params(later)
    m.stop()
    out = capfd.readouterr().out
    assert ("Unregistered parameter: vavo.time_limt" in out) == shown, out
    assert "{INFOR}" not in out  # nothing else of the session reaches the console
    logged = "".join(p.read_text(errors="replace") for p in (tmp_path / "logs").rglob("*") if p.is_file())
    assert "Unregistered parameter: vavo.time_limt" in logged


def test_manager_life_cycle(tmp_path):
    m = kve.manager()
    with pytest.raises(RuntimeError):
        m.run()
    params = {"log_file_folder": str(tmp_path), "c": "(no)"}
    assert m.init(params)
    # a second init of the ready manager changes nothing and answers True
    assert m.init({**params, "show_parameters": "true"}) is True
    m.save_config_file(str(tmp_path / "p.cfg"))
    assert "show_parameters = false" in (tmp_path / "p.cfg").read_text().replace('"', "")
    # any mapping of str to str is taken, not only a dict; other value types are refused
    import types

    assert m.set_params(types.MappingProxyType({"show_parameters_help": "false"}))
    with pytest.raises(TypeError):
        m.set_params({"show_parameters_help": 0})
    kve.log("a line from python")
    s = build_storage()
    m.set_input_lp_storage(s)
    assert m.get_input_lp_storage() is s
    assert m.run() == 0  # nothing enabled
    assert m.get_lp_solution(kve.algorithm_type.ulmo) is None
    with pytest.raises(TypeError):
        m.get_lp_storage(4)
    m.stop()
    assert s.get_col_count() == 2  # fetched objects survive stop
    assert m.init(params)  # init after stop runs again
    m.stop()


def test_two_managers_built_before_either_init_keep_their_own_services(tmp_path):
    # Each manager's work goes through its own services, however recently the other was built: its
    # families' tables, its parameters and its log.
    (tmp_path / "s.cnf").write_text("p cnf 2 2\n1 2 0\n-1 0\n")
    m1, m2 = kve.manager(), kve.manager()
    for name, m, extra in (("a", m1, {"cnf": str(tmp_path / "s.cnf"), "cdst.algorithm_enable": "true"}),
                           ("b", m2, {})):
        (tmp_path / name).mkdir()
        assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / name), "log_console_enable": "false", **extra})
    assert m1.run() == 10
    assert list(m1.get_witness_data(kve.algorithm_type.cdst).get_witness()) == [-1, 2]  # the one model
    assert m2.run() == 0
    m1.stop()
    m2.stop()
    logs = {name: "".join(p.read_text() for p in (tmp_path / name).glob("*.log")) for name in "ab"}
    assert "[cdst]" in logs["a"] and "[cdst]" not in logs["b"]


def test_sat_storages():
    c = kve.cnf_storage()
    c.add_clause([1, -2])
    c.add_clause([])  # the empty clause: kept, it makes the formula unsatisfiable
    c.add_clause([2, 3])
    assert c.get_input_lits() == [1, -2, 0, 0, 2, 3, 0]
    assert c.get_received_clause_count() == 3
    split = kve.cnf_storage()
    split.add_clause([1, 0, -1])  # a 0 inside the list ends a clause there: two clauses, (1) and (-1)
    assert split.get_input_lits() == [1, 0, -1, 0] and split.get_received_clause_count() == 2
    with pytest.raises(ValueError, match="literal 0 of the list is 0"):
        c.add_clause([0, 1])
    # the DIMACS habit of a closing 0: read as ending the clause there, [1, 2, 0] would add the empty
    # clause after (1 2), and this satisfiable formula would be answered unsatisfiable
    with pytest.raises(ValueError, match="literal 2 of the list is 0"):
        c.add_clause([1, 2, 0])
    w0 = kve.wcnf_storage()
    with pytest.raises(ValueError, match="literal 2 of the list is 0"):
        w0.add_hard_clause([1, 2, 0])
    # a soft clause of weight 0 costs nothing whatever its literals: nothing happens
    w0.add_soft_clause([1, 0], 0.0)
    w0.insert_soft_clause(kve.soft_clause([1, 0], 0.0))
    assert w0.get_soft_clause_count() == 0 and w0.get_input_lit_count() == 0
    assert c.get_input_lits() == [1, -2, 0, 0, 2, 3, 0] and c.get_received_clause_count() == 3
    assert c.get_received_variable_max_value() == 3
    assert c.get_input_lit(6) == 0 and c.get_input_lit(7) == 0 and c.get_input_lit(2**64 - 1) == 0  # past the end: 0
    with pytest.raises(TypeError):
        c.add_clause(["x"])
    # a weighted storage merges only another weighted one; a plain one merges either (hard clauses)
    plain, w, other = kve.cnf_storage(), kve.wcnf_storage(), kve.wcnf_storage()
    plain.add_clause([3])
    other.add_hard_clause([4])
    other.add_soft_clause([-4], 2.0)
    with pytest.raises(TypeError):
        w.merge(plain)
    assert w.merge(other) and w.get_soft_clause_count() == 1 and w.get_input_lits() == [4, 0]
    assert not plain.merge(None) and plain.merge(other) and plain.get_input_lits() == [3, 0, 4, 0]
    w = kve.wcnf_storage(c)
    w.add_soft_clause([1], 2.5)
    w.add_soft_clause([2], 0.0)
    w.insert_soft_clause(kve.soft_clause([3], 0.0))
    assert w.get_soft_clause_count() == 1
    assert w.get_soft_clause(0).lits == [1] and w.get_soft_clause(0).weight == 2.5
    # past the end: an empty clause of weight 0, which no stored soft clause has
    assert w.get_soft_clause(1).lits == [] and w.get_soft_clause(1).weight == 0.0
    # a weight beyond any finite cost is taken as given (a clause the answer keeps whenever it can)
    assert w.insert_soft_clause(kve.soft_clause([-3], float("inf"))) is None
    assert w.get_soft_clause_count() == 2 and w.get_max_weight() == float("inf")
    assert isinstance(w, kve.cnf_storage)
    assert kve.input_sat_format.wcnf != kve.input_sat_format.cnf
