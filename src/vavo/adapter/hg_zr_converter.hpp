#pragma once
// Models and solutions between the framework's LP data model and VAVO's own records.
#include <memory>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace linhg {

vavo::HgVarType convert_var_type(zr::lp::var_type type);
zr::lp::var_type convert_hg_var_type(vavo::HgVarType type);

// A storage that a framework model can be built on: a model with columns but without rows, cells or
// costs gets zero costs and one free row holding a placeholder cell, which constrains nothing.
// Null for a storage without columns.
std::shared_ptr<zr::lp::lp_storage> holdable_storage(const std::shared_ptr<zr::lp::lp_storage>& storage);

class hg_zr_converter {
 public:
  bool read_hg_model_from_lp_model(const zr::lp::lp_model& model, vavo::HgModel& hg_model);
  bool convert_to_lp_model(const vavo::HgModel& hg_model, zr::lp::lp_model& model);
  bool convert_to_hg_solution(const zr::lp::lp_solution& solution, vavo::HgSolution& hg_solution);
  bool convert_to_lp_solution(const vavo::HgSolution& hg_solution, zr::lp::lp_solution& solution);
};

}  // namespace linhg
