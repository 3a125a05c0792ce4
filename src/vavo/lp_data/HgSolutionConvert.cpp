// Conversions of bases: the consistency test, nonbasic statuses given a definite bound, and an
// alien basis (not one basic variable per row) made square with the help of the factorization.
#include <algorithm>
#include <cmath>

#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

bool isBasisConsistent(const HgLp& lp, const HgBasis& basis) {
  if (static_cast<int>(basis.col_status.size()) != lp.num_col_ ||
      static_cast<int>(basis.row_status.size()) != lp.num_row_)
    return false;
  int num_basic = 0;
  for (HgBasisStatus s : basis.col_status) num_basic += s == HgBasisStatus::kBasic;
  for (HgBasisStatus s : basis.row_status) num_basic += s == HgBasisStatus::kBasic;
  return num_basic == lp.num_row_;
}

void refineBasis(const HgLp& lp, const HgSolution& solution, HgBasis& basis) {
  auto refine = [&](HgBasisStatus& status, double lower, double upper, const std::vector<double>& values, int k) {
    if (status != HgBasisStatus::kNonbasic) return;
    if (lower == upper) {
      status = HgBasisStatus::kLower;
    } else if (hg_isInfinity(-lower)) {
      status = hg_isInfinity(upper) ? HgBasisStatus::kZero : HgBasisStatus::kUpper;
    } else if (hg_isInfinity(upper)) {
      status = HgBasisStatus::kLower;
    } else if (solution.value_valid && static_cast<int>(values.size()) > k) {
      status = values[k] < (lower + upper) * 0.5 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    } else {
      status = std::fabs(upper) > std::fabs(lower) ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    }
  };
  const int nc = std::min<int>(lp.num_col_, static_cast<int>(basis.col_status.size()));
  const int nr = std::min<int>(lp.num_row_, static_cast<int>(basis.row_status.size()));
  for (int j = 0; j < nc; j++) refine(basis.col_status[j], lp.col_lower_[j], lp.col_upper_[j], solution.col_value, j);
  for (int i = 0; i < nr; i++) refine(basis.row_status[i], lp.row_lower_[i], lp.row_upper_[i], solution.row_value, i);
}

void accommodateAlienBasis(HgLpSolverObject& solver_object) {
  HgLp& lp = solver_object.lp_;
  HgBasis& basis = solver_object.basis_;
  const int nc = lp.num_col_, nr = lp.num_row_;
  basis.col_status.resize(nc, HgBasisStatus::kNonbasic);
  basis.row_status.resize(nr, HgBasisStatus::kNonbasic);
  std::vector<int> basic;
  for (int j = 0; j < nc; j++)
    if (basis.col_status[j] == HgBasisStatus::kBasic) basic.push_back(j);
  for (int i = 0; i < nr; i++)
    if (basis.row_status[i] == HgBasisStatus::kBasic) basic.push_back(nc + i);
  const int num_basic = static_cast<int>(basic.size());
  lp.a_matrix_.ensureColwise();
  std::vector<int> basic_index = basic;
  int rank_deficiency = 0;
  ZErevor factor;
  if (num_basic < nr) {
    // Only needed when rows are short of a basic variable: the factor names the rows without pivot.
    if (basic_index.empty()) basic_index.push_back(0);  // the factor needs storage even for no column
    factor.setupGeneral(&lp.a_matrix_, num_basic, basic_index.data(), 0.1, 1e-10, 0,
                        &solver_object.options_.log_options);
    rank_deficiency = factor.build();
  }
  for (HgBasisStatus& s : basis.col_status)
    if (s == HgBasisStatus::kBasic) s = HgBasisStatus::kNonbasic;
  for (HgBasisStatus& s : basis.row_status)
    if (s == HgBasisStatus::kBasic) s = HgBasisStatus::kNonbasic;
  for (int k = 0; k < std::min(num_basic, nr); k++) {
    const int v = basic[k];
    if (v < nc)
      basis.col_status[v] = HgBasisStatus::kBasic;
    else
      basis.row_status[v - nc] = HgBasisStatus::kBasic;
  }
  if (num_basic < nr) {
    const int need = nr - num_basic;
    const int d = std::max(0, rank_deficiency);
    // Rows without pivot in increasing order; fall back to the nonbasic slacks should the list be short.
    int added = 0;
    for (int k = d; k < static_cast<int>(factor.row_with_no_pivot.size()) && added < need; k++) {
      const int r = factor.row_with_no_pivot[k];
      if (r >= 0 && r < nr && basis.row_status[r] != HgBasisStatus::kBasic) {
        basis.row_status[r] = HgBasisStatus::kBasic;
        added++;
      }
    }
    for (int r = 0; r < nr && added < need; r++)
      if (basis.row_status[r] != HgBasisStatus::kBasic) {
        basis.row_status[r] = HgBasisStatus::kBasic;
        added++;
      }
  }
}

}  // namespace vavo
