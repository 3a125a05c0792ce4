#pragma once
// The few operations of the problem data model that the framework calls, behind forward
// declarations so framework headers stay free of the data-model headers.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zr::sat { class cnf_storage; class cnf_parser; }
namespace zr::lp { class lp_storage; class lp_model; class lp_solution; }
namespace zr::wit { class witness_data; class witness_interpreter; }
namespace zr::ulmo { class lp_parser_system; }

namespace zr::model_seam {

std::shared_ptr<sat::cnf_parser> make_cnf_parser();
bool witness_is_empty(const wit::witness_data& data);
uint64_t witness_variable_count(const wit::witness_data& data);
bool apply_sat_witness(wit::witness_interpreter& interp, const std::shared_ptr<wit::witness_data>& data);
bool lp_storage_is_empty(const lp::lp_storage& storage);
// A new solution copied from the model's own (values, objective, valid flag); empty if none.
std::shared_ptr<lp::lp_solution> copy_model_solution(const lp::lp_model& model);
bool lp_solution_is_valid(const lp::lp_solution& solution);
size_t lp_solution_size(const lp::lp_solution& solution);
double lp_solution_objective(const lp::lp_solution& solution);
bool apply_lp_solution(wit::witness_interpreter& interp, const std::shared_ptr<lp::lp_storage>& storage,
                       const std::shared_ptr<lp::lp_solution>& solution);

}  // namespace zr::model_seam
