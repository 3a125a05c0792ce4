#pragma once
// Helpers of the interior-point tests: bases of solved shared LPs as test matrices.
#include <gtest/gtest.h>

#include <string>

#include "dense_lu.hpp"
#include "vavo/vavo_test_util.hpp"

namespace ipm_test {

// The optimal simplex basis of a shared LP as a square matrix (basic columns of A, then unit
// columns for basic rows).
inline SquareMatrix optimal_basis_matrix(const std::string& rel) {
  SquareMatrix B;
  B.name = "basis_" + rel.substr(rel.find('/') + 1, rel.find('.') - rel.find('/') - 1);
  auto storage = vavo_test::load_shared(rel);
  if (!storage) return B;
  vavo::HgLp lp;
  if (!vavo_test::to_hglp(*storage, lp)) return B;
  vavo_test::lp_run run;
  run.solve(lp);
  if (!run.basis.valid) return B;
  B.dim = lp.num_row_;
  const auto& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++) {
    if (run.basis.col_status[j] != vavo::HgBasisStatus::kBasic) continue;
    std::vector<std::pair<int, double>> col;
    for (int p = a.start_[j]; p < a.start_[j + 1]; p++) col.push_back({a.index_[p], a.value_[p]});
    B.add_column(col);
  }
  for (int i = 0; i < lp.num_row_; i++)
    if (run.basis.row_status[i] == vavo::HgBasisStatus::kBasic) B.add_column({{i, 1.0}});
  return B;
}

}  // namespace ipm_test
