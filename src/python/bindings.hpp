#pragma once
#include <pybind11/pybind11.h>

namespace plivex {
// Registers the classes, enums and functions of the top module (the submodules come after).
void pybind_submodule_zr(pybind11::module_& m);
// The seven enums (first registrations of the module).
void bind_enums(pybind11::module_& m);
// row_info, column_info, variable_block_info.
void bind_lp_infos(pybind11::module_& m);
// lp_solution; lp_solution_info; lp_storage; lp_model.
void bind_lp_solution(pybind11::module_& m);
void bind_lp_solution_info(pybind11::module_& m);
void bind_lp_storage(pybind11::module_& m);
void bind_lp_model(pybind11::module_& m);
// linear_expression, linear_expression_array, quad_expression.
void bind_expressions(pybind11::module_& m);
// mdn_shape, create_ushape, create_uinfo.
void bind_shapes(pybind11::module_& m);
// The enum input_sat_format (registered with the other enums).
void bind_sat_enums(pybind11::module_& m);
// propagator_data, soft_clause, cnf_storage and wcnf_storage.
void bind_sat(pybind11::module_& m);
// var_mapping, witness_data, witness_index_node, witness_interpreter.
void bind_witness(pybind11::module_& m);
// The Python class formula_encoder (the last class of the top module).
void pybind_submodule_zr_encoder(pybind11::module_& m);
// The manager class, the constants infin and no_index and the log functions.
void bind_manager(pybind11::module_& m);
// Python classes over the core containers (strings, vectors, arrays, matrices, sparse).
void bind_containers(pybind11::module_& m);
// Fills the submodule "pbct" (created by the module entry) with the PB encoding library.
void pybind_submodule_pbct(pybind11::module_& m);
// Fills the submodule "bxpr" (created by the module entry) with the expression library.
void pybind_submodule_bxpr(pybind11::module_& m);
// Makes the submodules' enums refuse values outside their members and the top module's values beyond a byte.
void guard_enums(pybind11::module_& m);
}  // namespace plivex
