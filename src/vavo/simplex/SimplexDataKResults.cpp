// The simplex engine's results: the solution and basis handed back, the rays, the proof of primal
// infeasibility from a dual ray, and the work data taken out of the scaled space.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Results

HgSolution SimplexDataK::getSolution() {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  HgSolution s;
  s.col_value.resize(nc);
  s.col_dual.resize(nc);
  s.row_value.resize(nr);
  s.row_dual.resize(nr);
  std::vector<double>& value = info_.workValue_;
  // Basic values live by row in baseValue_, so they are first written back to their variables, and
  // the basic duals are set to zero. This changes the work arrays themselves, which is why the
  // method is not const.
  for (int i = 0; i < nr; i++) {
    value[basis_.basicIndex_[i]] = info_.baseValue_[i];
    info_.workDual_[basis_.basicIndex_[i]] = 0;
  }
  // The working costs were multiplied by the sense, so multiplying the duals by it again gives
  // them the sign that fits the objective as stated.
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  for (int j = 0; j < nc; j++) {
    s.col_value[j] = value[j];
    s.col_dual[j] = sense * info_.workDual_[j];
  }
  for (int i = 0; i < nr; i++) {
    // The logical of a row holds its negated activity, so value and dual both change sign: a
    // logical at -5 means a row activity of 5.
    s.row_value[i] = -value[nc + i];
    s.row_dual[i] = -sense * info_.workDual_[nc + i];
  }
  s.value_valid = true;
  s.dual_valid = true;
  return s;
}

HgBasis SimplexDataK::getHgBasis(HgLp& lp) const {
  // The dimensions and bounds come from the argument but the flags, moves and duals from the
  // engine, so lp must have the same columns and rows in the same order as lp_.
  const int nc = lp.num_col_, nr = lp.num_row_;
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  HgBasis b;
  b.col_status.resize(nc);
  b.row_status.resize(nr);
  for (int v = 0; v < nc + nr; v++) {
    HgBasisStatus s;
    if (!basis_.nonbasicFlag_[v]) {
      s = HgBasisStatus::kBasic;
    } else {
      const int8_t move = basis_.nonbasicMove_[v];
      const bool is_col = v < nc;
      const double lo = is_col ? lp.col_lower_[v] : lp.row_lower_[v - nc];
      const double up = is_col ? lp.col_upper_[v] : lp.row_upper_[v - nc];
      // The logical is the negated row activity: its moves name the opposite bounds.
      const HgBasisStatus at_up = is_col ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
      const HgBasisStatus at_dn = is_col ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
      if (move == kNonbasicMoveUp) s = at_up;
      else if (move == kNonbasicMoveDn) s = at_dn;
      else if (lo != up) s = HgBasisStatus::kZero;
      else s = sense * info_.workDual_[v] >= 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    }
    if (v < nc) b.col_status[v] = s; else b.row_status[v - nc] = s;
  }
  b.valid = true;
  b.alien = false;
  b.useful = true;
  b.was_alien = false;
  b.debug_id = static_cast<int>(build_synthetic_tick_ + total_synthetic_tick_);
  b.debug_update_count = info_.update_count;
  b.debug_origin_name = basis_.debug_origin_name;
  return b;
}

bool SimplexDataK::getDualRay(std::vector<double>& row_ray) const {
  // On failure row_ray is left as the caller passed it.
  if (dual_ray_record_.index == -1 || dual_ray_record_.value.empty()) return false;
  row_ray = dual_ray_record_.value;
  // The ray is converted only if it was recorded in scaled space and the LP it is wanted for is
  // unscaled but has factors. A scaled row is the original times its factor, so the multiplier of
  // the original row is the scaled one times that factor: 2 with a factor of 0.5 becomes 1.
  const HgLp* target = simplex_nla_.lp_ ? simplex_nla_.lp_ : &lp_;
  const HgScale* scale =
      dual_ray_record_.scaled && !target->is_scaled_ && target->scale_.has_scaling ? &target->scale_ : nullptr;
  if (scale)
    for (size_t i = 0; i < row_ray.size() && i < scale->row.size(); i++) row_ray[i] *= scale->row[i];
  return true;
}

bool SimplexDataK::getPhase1Proof(std::vector<double>& row_ray) const {
  if (phase1_proof_.empty()) return false;
  row_ray = phase1_proof_;
  const HgLp* target = simplex_nla_.lp_ ? simplex_nla_.lp_ : &lp_;
  // The stored proof is also a vector of row multipliers, so it is converted by row factors under
  // the same conditions as the dual ray.
  const HgScale* scale = phase1_proof_scaled_ && !target->is_scaled_ && target->scale_.has_scaling ? &target->scale_ : nullptr;
  if (scale)
    for (size_t i = 0; i < row_ray.size() && i < scale->row.size(); i++) row_ray[i] *= scale->row[i];
  return true;
}

bool SimplexDataK::getPrimalRay(std::vector<double>& col_ray) const {
  if (primal_ray_record_.index == -1) return false;
  col_ray = primal_ray_record_.value;
  const HgLp* target = simplex_nla_.lp_ ? simplex_nla_.lp_ : &lp_;
  const HgScale* scale =
      primal_ray_record_.scaled && !target->is_scaled_ && target->scale_.has_scaling ? &target->scale_ : nullptr;
  // A primal ray is a direction in the columns, so it takes the column factors, the same way
  // unscaleSimplex converts column values.
  if (scale)
    for (size_t j = 0; j < col_ray.size() && j < scale->col.size(); j++) col_ray[j] *= scale->col[j];
  return true;
}

double SimplexDataK::getMaxAbsRowValue(int row) {
  // The row-wise matrix is built on demand, which is why a query for a value can change the
  // engine's state.
  if (!status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  // An empty row returns -1, not 0. The proof below takes the absolute value of the product, so
  // for such a row the multiplier's own size is compared with the threshold.
  double max_abs = -1;
  for (int k = ar_matrix_.start_[row]; k < ar_matrix_.start_[row + 1]; k++)
    max_abs = std::max(max_abs, std::fabs(ar_matrix_.value_[k]));
  return max_abs;
}

// The ray's row of B^-1, with its move, is the multiplier vector of the general proof.
bool SimplexDataK::proofOfPrimalInfeasibility() {
  // The row is solved for again with the current factor instead of being read from the record's
  // value, so the recorded index and sign must belong to the current basis.
  const int row_out = dual_ray_record_.index;
  const int move_out = dual_ray_record_.sign;
  HVector row_ep;
  row_ep.setup(lp_.num_row_);
  unitBtran(row_out, row_ep);
  return proofOfPrimalInfeasibility(row_ep, move_out, row_out);
}

// With y = move_out row_ep, every x meeting the row bounds has y.Ax at least the implied
// right-hand side of the rows; the column box caps y.Ax at the implied upper bound. A gap between the
// two proves that no such x lies in the box.
bool SimplexDataK::proofOfPrimalInfeasibility(HVector& row_ep, int move_out, int /*row_out*/) {
  const HgOptions& options = *options_;
  const HgLogOptions& log_options = options.log_options;
  const double small_value = options.small_matrix_value;
  const bool report = debug_iteration_report_;
  const int nr = lp_.num_row_;
  const int count = row_ep.count;
  // A count outside 0 to nr means the index list cannot be used, so all rows are walked instead.
  const bool dense = count < 0 || count > nr;
  const int to_entry = dense ? nr : count;
  // Each kind of zeroing is reported at most 25 times, and only for growing magnitudes.
  int num_zeroed[3] = {0, 0, 0};
  double max_zeroed[3] = {0, 0, 0};
  auto reportZeroed = [&](int kind, int r, double v) {
    static const char* format[3] = {"Zeroed row_ep.array[%6d] = %11.4g due to being small in contribution\n",
                                    "Zeroed row_ep.array[%6d] = %11.4g due to infinite lower bound\n",
                                    "Zeroed row_ep.array[%6d] = %11.4g due to infinite upper bound\n"};
    if (!report || num_zeroed[kind] >= 25 || std::fabs(v) <= max_zeroed[kind]) return;
    num_zeroed[kind]++;
    max_zeroed[kind] = std::fabs(v);
    hgLogDev(log_options, HgLogType::kInfo, format[kind], r, v);
  };
  HgCDouble implied_rhs = 0.0;
  for (int k = 0; k < to_entry; k++) {
    const int r = dense ? k : row_ep.index[k];
    const double v = row_ep.array[r];
    if (v == 0) continue;
    // The product bounds what this row can add to any column of the proof. With a threshold of
    // 1e-9, a largest entry of 10 and a multiplier of 5e-11 the bound is 5e-10, so the multiplier
    // is dropped. Zeroing happens in row_ep itself, so both sides of the comparison use the same
    // multipliers; it may lose a proof but does not make the inequality false.
    if (std::fabs(getMaxAbsRowValue(r) * v) <= small_value) {
      reportZeroed(0, r, v);
      row_ep.array[r] = 0;
      continue;
    }
    const double y = move_out * v;
    // From here on row_ep holds the signed multiplier, so the caller gets back its vector changed.
    row_ep.array[r] = y;
    // A positive multiplier needs a finite lower bound on the row and a negative one a finite
    // upper bound; otherwise the row implies nothing and is left out.
    if (y > 0 && lp_.row_lower_[r] == -kHgInf) {
      reportZeroed(1, r, y);
      row_ep.array[r] = 0;
    } else if (y < 0 && lp_.row_upper_[r] == kHgInf) {
      reportZeroed(2, r, y);
      row_ep.array[r] = 0;
    } else {
      // With y = 2 on a row of at least 3, and y = -1 on a row of at most 4, the right-hand side
      // is 6 - 4 = 2.
      implied_rhs += HgCDouble(y > 0 ? lp_.row_lower_[r] : lp_.row_upper_[r]) * y;
    }
  }
  if (report) simplex_nla_.reportArray("Row e_p", 0, &row_ep, true);
  proof_value_.clear();
  proof_index_.clear();
  if (status_.has_ar_matrix)
    ar_matrix_.productTransposeQuad(proof_value_, proof_index_, row_ep, -2);
  else
    lp_.a_matrix_.productTransposeQuad(proof_value_, proof_index_, row_ep, -2);
  const int proof_num_nz = static_cast<int>(proof_index_.size());
  if (report) {
    simplex_nla_.reportVector("Proof", proof_num_nz, proof_value_, proof_index_, true);
    hgLogDev(log_options, HgLogType::kInfo,
             "SimplexDataK::proofOfPrimalInfeasibility row_ep.count = %d; proof_num_nz = %d; row_ep_scale = %g\n",
             row_ep.count, proof_num_nz, 0.0);
    int num_basic = 0;
    double max_basic = 0;
    for (int k = 0; k < proof_num_nz && num_basic < 25; k++) {
      const int col = proof_index_[k];
      const double a = proof_value_[k];
      // For an exact row of the basis inverse, the basic columns have coefficient zero except the
      // one basic in that row. Other entries reported here show rounding or the effect of dropped
      // multipliers.
      if (basis_.nonbasicFlag_[col] || std::fabs(a) <= max_basic) continue;
      num_basic++;
      max_basic = std::fabs(a);
      hgLogDev(log_options, HgLogType::kInfo, "Proof entry %6d (Column %6d) is basic with value %11.4g\n", k, col, a);
    }
  }
  HgCDouble implied_upper = 0.0;
  HgCDouble infinite_weight = 0.0;
  for (int k = 0; k < proof_num_nz; k++) {
    const int col = proof_index_[k];
    const double a = proof_value_[k];
    // The largest value of a term in the box takes the upper bound for a positive coefficient and
    // the lower bound otherwise.
    if (a > 0 && lp_.col_upper_[col] < kHgInf) {
      implied_upper += HgCDouble(a) * lp_.col_upper_[col];
    } else if (a <= 0 && lp_.col_lower_[col] > -kHgInf) {
      implied_upper += HgCDouble(a) * lp_.col_lower_[col];
    } else {
      infinite_weight += std::fabs(a);
      // Coefficients that meet an infinite bound are ignored while their sizes add up to no more
      // than small_value. Past that the bound is infinite, and stopping with implied_upper
      // incomplete does no harm because the verdict is then false whatever the gap.
      if (infinite_weight.value() > small_value) break;
    }
  }
  const bool infinite_upper = infinite_weight.value() > small_value;
  const HgCDouble gap = implied_rhs - implied_upper;
  // If the rows demand at least 2 and the box allows at most 1.5, the gap of 0.5 exceeds the
  // tolerance and the proof holds.
  const bool proof = !infinite_upper && gap.value() > options.primal_feasibility_tolerance;
  if (report) {
    // One line: the verdict, the gap when the bound is finite, and the outcome.
    char verdict[256];
    int length = std::snprintf(verdict, sizeof(verdict), "SimplexDataK::proofOfPrimalInfeasibility has %sfinite implied upper bound",
                               infinite_upper ? "in" : "");
    if (!infinite_upper)
      length += std::snprintf(verdict + length, sizeof(verdict) - length, " and gap = %g", gap.value());
    std::snprintf(verdict + length, sizeof(verdict) - length, " so proof is %s\n", proof ? "true" : "false");
    hgLogDev(log_options, HgLogType::kInfo, "%s", verdict);
  }
  return proof;
}

void SimplexDataK::unscaleSimplex(const HgLp& lp) {
  if (!simplex_in_scaled_space_) return;
  const int nc = lp.num_col_, nr = lp.num_row_;
  const std::vector<double>& cs = lp.scale_.col;
  const std::vector<double>& rs = lp.scale_.row;
  // The flag is cleared before the test for factors, so an LP without them is also marked as
  // unscaled, and a second call cannot apply the factors twice.
  simplex_in_scaled_space_ = false;
  // An LP without scale factors has its work data in its own space already.
  if (!lp.scale_.has_scaling || static_cast<int>(cs.size()) < nc || static_cast<int>(rs.size()) < nr) return;
  HgSimplexInfo& info = info_;
  // Values and bounds are multiplied by the factor, costs and duals divided by it, so their
  // products are unchanged: a value of 3 and a dual of 4 with factor 2 become 6 and 2, and both
  // pairs give 12.
  auto scaleVariable = [&info](int v, double factor) {
    // Duals move opposite to values.
    info.workCost_[v] /= factor;
    info.workDual_[v] /= factor;
    info.workShift_[v] /= factor;
    info.workLower_[v] *= factor;
    info.workUpper_[v] *= factor;
    info.workRange_[v] *= factor;
    info.workValue_[v] *= factor;
    info.workLowerShift_[v] *= factor;
    info.workUpperShift_[v] *= factor;
  };
  for (int j = 0; j < nc; j++) scaleVariable(j, cs[j]);
  // A scaled row activity is the original times the row factor, so the logical takes the
  // reciprocal.
  for (int i = 0; i < nr; i++) scaleVariable(nc + i, 1 / rs[i]);
  // The base arrays are separate copies ordered by row, so each entry needs the factor of the
  // variable basic in that row.
  for (int i = 0; i < nr; i++) {
    const int v = basis_.basicIndex_[i];
    const double factor = v < nc ? cs[v] : 1 / rs[v - nc];
    info.baseLower_[i] *= factor;
    info.baseUpper_[i] *= factor;
    info.baseValue_[i] *= factor;
  }
}

}  // namespace vavo
