import math
import os

import pytest

import plivex.korvel as kve


def test_versions_and_constants():
    assert kve.get_zr_version() == kve.__version__
    assert kve.get_python_version().startswith("3.13")
    assert kve.get_pybind_version().startswith("3.")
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
    # out of range: default records, False or 0, nothing changed
    assert s.get_row_info(1).get_name() == "" and s.get_row_info(1).get_ineq_type() == kve.ineq_type.unknown
    assert s.get_col_info(5).get_name() == "invalid_column_name" and not s.get_col_info(5).is_valid()
    assert not s.add_cell(0, 2, 1.0) and not s.add_cell(1, 0, 1.0) and s.get_cell_count() == 2
    sentinel = s.get_cell(2)
    assert (sentinel.row, sentinel.col, sentinel.value) == (kve.no_index, kve.no_index, 0.0)
    assert not s.set_row_rhs(3, 1.0) and s.get_objective_coef(2) == 0.0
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


def test_sat_storages():
    c = kve.cnf_storage()
    c.add_clause([1, -2])
    c.add_clause([])  # the empty clause: kept, it makes the formula unsatisfiable
    c.add_clause([2, 3])
    assert c.get_input_lits() == [1, -2, 0, 0, 2, 3, 0]
    assert c.get_received_clause_count() == 3
    c.add_clause([1, 0, -1])  # a 0 inside the list ends a clause there, as in a DIMACS stream
    assert c.get_input_lits()[7:] == [1, 0, -1, 0] and c.get_received_clause_count() == 5
    assert c.get_received_variable_max_value() == 3
    assert c.get_input_lit(c.get_input_lit_count()) == 0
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
    assert w.get_soft_clause_count() == 1
    assert w.get_soft_clause(0).lits == [1] and w.get_soft_clause(0).weight == 2.5
    beyond = w.get_soft_clause(1)
    assert beyond.weight == 0.0 and beyond.lits == []
    assert isinstance(w, kve.cnf_storage)
    assert kve.input_sat_format.wcnf != kve.input_sat_format.cnf
