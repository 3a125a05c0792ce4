/*
 * Appends copies of named, non-empty linear expressions to a list in call order and turns the
 * others away with a warning. Names are not compared, so duplicates are kept.
 */
#include "model/propagator_data.hpp"

#include "core/log.hpp"

namespace zr::sat {

bool propagator_data::add_linear_expression(const zr::lp::linear_expression& e) {
  if (e.get_linear_coefficients().get_cell_count() == 0 || e.get_var_count() == 0) {
    ZR_LOG(warning, core, "Unable to add linear expression to propagator data: linear expression is empty.");
    return false;
  }
  if (e.get_name().empty()) {
    ZR_LOG(warning, core, "Unable to add linear expression to propagator data: linear expression name is empty.");
    return false;
  }
  expressions.push_back(e);
  return true;
}

}  // namespace zr::sat
