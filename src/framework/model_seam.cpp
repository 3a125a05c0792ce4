// The framework's calls into the problem data model, kept in one file so the framework's
// headers need only forward declarations of the data-model classes.
#include "framework/model_seam.hpp"

#include "model/cnf_parser.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "model/witness_data.hpp"
#include "model/witness_interpreter.hpp"

namespace zr::model_seam {

std::shared_ptr<sat::cnf_parser> make_cnf_parser() { return std::make_shared<sat::cnf_parser>(); }
bool witness_is_empty(const wit::witness_data& data) { return data.is_empty(); }
uint64_t witness_variable_count(const wit::witness_data& data) { return data.get_variable_count(); }
bool apply_sat_witness(wit::witness_interpreter& interp, const std::shared_ptr<wit::witness_data>& data) {
  return interp.apply_sat_witness(data);
}
bool lp_storage_is_empty(const lp::lp_storage& storage) { return storage.is_empty(); }
std::shared_ptr<lp::lp_solution> copy_model_solution(const lp::lp_model& model) {
  return std::make_shared<lp::lp_solution>(model.get_solution());
}
bool lp_solution_is_valid(const lp::lp_solution& solution) { return solution.is_valid(); }
size_t lp_solution_size(const lp::lp_solution& solution) { return solution.get_x_size(); }
double lp_solution_objective(const lp::lp_solution& solution) { return solution.get_objective_value(); }
bool apply_lp_solution(wit::witness_interpreter& interp, const std::shared_ptr<lp::lp_storage>& storage,
                       const std::shared_ptr<lp::lp_solution>& solution) {
  return interp.apply_lp_solution(storage, solution);
}

}  // namespace zr::model_seam
