#pragma once
// Conversions between the framework's LP model and the problem of a SCIP instance, and the
// accessors through which the bridge reads SCIP's records.
#include <vector>

#include "model/lp_model.hpp"
#include "model/lp_storage.hpp"
#include "model/lp_solution.hpp"
#include "scip/scip_api.hpp"

namespace scipa {

class scip_wrapper;
struct scip_function_owner;

// The coefficients gathered for one row, in the order the cells were met.
struct scip_linear_constraint {
  std::vector<SCIP_VAR*> vars;
  std::vector<double> values;
};

class sc_zr_converter {
 public:
  // Builds the wrapper's SCIP problem from the model: one variable per column, one linear
  // constraint per row; the handles stay in the wrapper, which releases them. `cells` are the
  // model storage's cells resolved (zr::lp::resolved_cells): SCIP, handed a repeated position
  // twice, would add the two up into another model.
  bool read_sc_model_from_lp_model(const zr::lp::lp_model& model,
                                   const std::vector<zr::lp::lp_storage::cell_type>& cells, scip_wrapper& wrapper);
  // SCIP's original problem as a new storage and model.
  bool convert_to_lp_model(const scip_wrapper& wrapper, zr::lp::lp_model& model);
  // SCIP's best solution; the solution is left untouched when there is none.
  bool convert_to_lp_solution(const scip_wrapper& wrapper, zr::lp::lp_solution& solution);
};

// Accessors of SCIP's records, each through the library's entry point of the same name without the "1".
double get_infinity_value(const scip_wrapper& wrapper);
int SCIPgetStatus1(const scip_wrapper& wrapper);
const char* SCIPvarGetName1(const scip_function_owner& f, SCIP_VAR* var);
double SCIPvarGetObj1(const scip_function_owner& f, SCIP_VAR* var);
double SCIPvarGetLbOriginal1(const scip_function_owner& f, SCIP_VAR* var);
double SCIPvarGetUbOriginal1(const scip_function_owner& f, SCIP_VAR* var);
int SCIPvarGetType1(const scip_function_owner& f, SCIP_VAR* var);
int SCIPvarGetProbindex1(const scip_function_owner& f, SCIP_VAR* var);
// The original variables of the problem SCIP holds, in the order they were made: a problem SCIP read
// keeps its variables sorted by type (a column made integral moves), and the order they were made
// in is the file's.
std::vector<SCIP_VAR*> orig_vars_as_made(const scip_function_owner& f, SCIP* scip);
const char* SCIPconsGetName1(const scip_function_owner& f, SCIP_CONS* cons);
SCIP_CONSHDLR* SCIPconsGetHdlr1(const scip_function_owner& f, SCIP_CONS* cons);

}  // namespace scipa
