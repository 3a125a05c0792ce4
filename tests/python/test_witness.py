import itertools

import pytest

import plivex.korvel as kve
from cnf_check import check_model
from conftest import make_manager


def test_var_mapping():
    vm = kve.var_mapping()
    assert vm.get_var_index_name(0) == (False, "")
    assert not vm.build_inverse_map() and not vm.check_inverse_map()
    assert vm.to_string(True) == ""
    vm.add_var("a", 0)
    vm.add_var("b", 2)
    assert not vm.build_inverse_map()  # two names, largest serial 2
    vm.add_var("b", 1)  # same name keeps one entry, later serial
    assert vm.get_serial_count() == 2
    vm.add_var("c", 2)
    assert vm.build_inverse_map() and vm.check_inverse_map()
    assert vm.get_inverse_map() == ["a", "b", "c"]
    assert vm.get_var_index_name(1) == (True, "b")
    assert vm.get_var_index_name(3) == (False, "")
    assert vm.to_string(True) == "0 = a\n1 = b\n2 = c\n"
    assert sorted(vm.to_string(False).splitlines()) == ["a = 0", "b = 1", "c = 2"]
    vm.set_var_map({})
    assert vm.get_var_map() == {"a": 0, "b": 1, "c": 2}
    vm.clear_data()
    assert vm.get_serial_count() == 0 and vm.get_inverse_map() == []
    # An over-long name is cut at the fixed line width instead of overflowing.
    vm.add_var("n" * 400, 0)
    assert vm.build_inverse_map()
    assert len(vm.to_string(True)) == 194
    with pytest.raises(TypeError):
        vm.get_var_index_name(-1)


def test_witness_data_and_node():
    w = kve.witness_data()
    assert w.is_empty() and w.get_optimum_value() == -1
    assert w.get_res_status() == kve.result_status.unknown
    w.add_witness_item(1)
    assert w.is_empty() and w.check_witness()  # variable count stays 0
    w.add_witness_item(-3)
    assert not w.check_witness()
    assert list(w.get_witness()) == [1, -3]
    w.set_res_status(kve.result_status.sat)
    w.set_log_output(True)
    w.reset_data()
    assert not w.get_log_output() and len(w.get_witness()) == 0
    with pytest.raises(TypeError):
        w.set_res_status(10)

    n = kve.witness_index_node()
    assert n.value == -1 and n.is_empty()
    n = kve.witness_index_node(kve.int_vector([1, 2]), 3)
    assert n.to_string() == "[1, 2]<3>=-1" and n.name_number == 3
    idx = n.indexes
    del n
    assert list(idx) == [1, 2]  # the node stays alive through its index list


def build_interpreter():
    # x[i, j] for a 2 x 3 block numbered 1..6, and an auxiliary block aux[0] = 7.
    vm = kve.var_mapping()
    names = {}
    for num, (i, j) in enumerate(itertools.product(range(2), range(3)), start=1):
        vm.add_var(f"x[{i}, {j}]", num)
        names[num] = (i, j)
    vm.add_var("aux[0]", 7)
    wi = kve.witness_interpreter()
    wi.set_var_mapping(vm)
    wi.set_auxiliary_vars(["aux"])
    assert wi.get_var_mapping() is vm
    return wi, names


def test_interpreter_sat_round_trip(module_manager):
    wi, names = build_interpreter()
    assert wi.check_auxiliary_var_name("aux") and not wi.check_auxiliary_var_name("x")
    assert wi.get_sat_var_values("x") is None  # nothing applied yet
    assert wi.build_mapping_tables()
    assert not wi.apply_sat_witness(kve.witness_data())  # empty witness
    assert not wi.apply_sat_witness(None)

    # A hand-made witness has variable count 0 (there is no setter), so it counts as
    # empty and is refused; values stay unavailable.
    w = kve.witness_data()
    for v in range(1, 8):
        w.add_witness_item(v if v % 2 else -v)
    assert w.check_witness() and w.is_empty()
    assert not wi.apply_sat_witness(w)
    assert wi.get_sat_var_values("x") is None
    assert wi.get_sat_var_values("aux") is None
    wi.clear_maps()
    assert wi.get_var_mapping() is not None


def test_interpreter_lp_round_trip(module_manager):
    s = kve.lp_storage()
    s.create_variable_block("y", [2, 2], kve.var_type.floating, 0.0, 10.0)
    assert s.get_col_count() == 4
    r = s.add_row_info(kve.ineq_type.less_equal, "r")
    assert s.set_row_rhs(r, 5.0) and s.add_cell(r, 0, 1.0)
    s.update_objective_size(4)
    sol = kve.lp_solution()
    sol.init(4)
    for i in range(4):
        sol.set_x(i, 1.5 * i)
    sol.set_objective_value(1.0)
    sol.set_valid(True)
    wi = kve.witness_interpreter()
    assert wi.get_lp_var_values("y") is None
    short = kve.lp_solution()
    short.init(3)
    short.set_objective_value(0.0)
    short.set_valid(True)
    assert not wi.apply_lp_solution(s, short)
    assert wi.get_lp_var_values("y") is None
    assert wi.apply_lp_solution(s, sol)
    assert not wi.apply_lp_solution(s, short)  # keeps the earlier result
    arr = wi.get_lp_var_values("y")
    assert isinstance(arr, kve.mdn_array_double)
    assert [arr.get_by_pos(p) for p in range(4)] == [0.0, 1.5, 3.0, 4.5]
    assert wi.get_lp_var_values("nope") is None
    with pytest.raises(TypeError):
        wi.apply_lp_solution(sol, s)


def test_manager_witness_methods(tmp_path):
    m = make_manager(tmp_path)
    assert m.get_witness_interpreter() is None
    wi = kve.witness_interpreter()
    m.set_witness_interpreter(wi)
    assert m.get_witness_interpreter() is wi
    m.set_witness_interpreter(None)
    assert m.get_witness_interpreter() is None
    m.set_witness_interpreter(wi)
    for t in kve.algorithm_type.__members__.values():
        w = m.get_witness_data(t)
        assert w is None or isinstance(w, kve.witness_data)
    with pytest.raises(TypeError):
        m.get_witness_data(0)
    w = kve.wcnf_storage()
    m.set_input_cnf_storage(w)
    got = m.get_input_cnf_storage()
    assert got is w and type(got) is kve.wcnf_storage
    m.set_input_cnf_storage(None)
    assert m.get_input_cnf_storage() is None
    with pytest.raises(TypeError):
        m.set_input_cnf_storage(kve.lp_storage())
    enc = m.create_formula_encoder("model_a")
    assert isinstance(enc, kve.formula_encoder) and enc.get_model_name() == "model_a"
    enc2 = m.create_formula_encoder("model_a")
    assert enc2 is not enc and m.get_formula_encoder("model_a") is enc2
    assert m.get_formula_encoder("Model_A") is None
    m.stop()
    assert m.get_witness_interpreter() is None and m.get_formula_encoder("model_a") is None
    assert enc2.get_model_name() == "model_a"  # fetched objects outlive stop
    for t in kve.algorithm_type.__members__.values():
        assert m.get_witness_data(t) is None
    with pytest.raises(RuntimeError):
        m.create_formula_encoder("late")


@pytest.mark.parametrize("family", ["cdst", "glcs", "ksat", "msat"])
def test_witness_record_holds_the_status_of_the_run(tmp_path, family):
    """After a satisfiable run the witness record holds the run's status and a model of the input;
    after an unsatisfiable one GLCS's and MSAT's hold the status unsat and no assignment, CDST's the
    status unknown and no assignment, and KSAT hands out none: the run's status tells the answer."""
    kind = getattr(kve.algorithm_type, family)
    m = make_manager(tmp_path / "log", **{family + ".algorithm_enable": "true"})
    for clauses, expected in (([[1, 2], [-1]], 10), ([[1], [-1, 2], [-2]], 20), ([[-1, 2], [1]], 10)):
        storage = kve.wcnf_storage() if family == "msat" else kve.cnf_storage()
        for c in clauses:
            storage.add_hard_clause(c) if family == "msat" else storage.add_clause(c)
        storage.set_variable_count(2)
        storage.set_clause_count(len(clauses))
        m.set_input_cnf_storage(storage)
        status = m.run()
        w = m.get_witness_data(kind)
        if expected == 20:
            assert status == 20
            if family == "ksat":
                assert w is None
                continue
            unsat = kve.result_status.unknown if family == "cdst" else kve.result_status.unsat
            assert w is not None and w.get_res_status() == unsat and w.is_empty()
            assert list(w.get_witness()) == []
        else:
            assert status == (30 if family == "msat" else 10)
            assert w.get_res_status() == kve.result_status(status)
            check_model(2, clauses, w.get_witness())
    m.stop()
