#pragma once
// Linear constraints that travel with a clause storage to a propagating SAT solver.
#include <memory>

#include "core/zr_vector.hpp"
#include "model/linear_expression.hpp"

namespace zr::sat {

class propagator_data {
 public:
  bool add_linear_expression(const zr::lp::linear_expression& e);
  uint64_t get_linear_expression_count() const { return expressions.size(); }
  void clear_linear_expressions() { expressions.clear(); }
  const zr::zr_vector<zr::lp::linear_expression>& get_linear_expressions() const { return expressions; }

 private:
  zr::zr_vector<zr::lp::linear_expression> expressions;
};

}  // namespace zr::sat
