// Ranging of an optimal basis: how far each cost and each bound can move before the basis changes,
// the objective there and the variables that would enter and leave. Read from the simplex engine that
// found the basis, in its unscaled units and its view: columns, then one logical per row carrying
// minus the row activity with bounds [-row_upper, -row_lower], costs in minimisation form.
#include <cmath>
#include <string>

#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

namespace {

// Computes ranging for an optimal basis and prints it. getRangingData unscales the engine, then
// solves once per nonbasic variable for its column in the basis; that column feeds a primal ratio
// test for the variable and a dual ratio test for the rows. The results fill four records in the
// engine's view, which are negated and split into columns and rows at the very end.
// writeRangingFile prints nothing but "None" until the valid flag is set, which happens after the
// records are stored.
double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// z + sigma * infinity * s, or z itself for a zero factor.
double infObjective(double z, double sigma, double s) { return sigma == 0 ? z : z + sigma * kHgInf * s; }

// The zero fill matters for the cost records: they have room for the logicals too, but cost ranges
// are set for columns alone, so the entries from n on stay zero.
void sizeRecord(HgRangingRecord& r, int n) {
  r.value.assign(n, 0.0);
  r.objective.assign(n, 0.0);
  r.in_var.assign(n, 0);
  r.out_var.assign(n, 0);
}

}  // namespace

// Entering and leaving variables are engine indices, with rows at n + i and -1 for none. The call
// changes the solver object, as the simplex data is unscaled in place.
HgStatus getRangingData(HgRanging& ranging, HgLpSolverObject& solver_object) {
  const HgLogOptions& log_options = solver_object.options_.log_options;
  SimplexDataK& ekk = solver_object.simplex_data_;
  // Cleared before the checks, so that an error return does not hand back the ranges of an earlier
  // solve.
  ranging.clear();
  if (solver_object.model_status_ != HgModelStatus::kOptimal) {
    hgLogUser(log_options, HgLogType::kError, "Cannot get ranging without an optimal solution\n");
    return HgStatus::Error;
  }
  if (!ekk.status_.solve_initialised) {
    hgLogUser(log_options, HgLogType::kError, "Cannot get ranging without a valid Simplex instance\n");
    return HgStatus::Error;
  }
  const HgLp& lp = solver_object.lp_;
  // Must come before the numbers below are used: costs, duals, bounds and values are combined with
  // the LP's own matrix and objective, so they need the same units.
  ekk.unscaleSimplex(lp);
  const int n = lp.num_col_, m = lp.num_row_, N = n + m;
  const double z = solver_object.info_.objective_function_value;
  // Objective changes are worked out in minimisation form and multiplied by s. A cost change of 2
  // on a value of 3 adds 6 when minimising and takes off 6 when maximising.
  const double s = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  const std::vector<double>& work_cost = ekk.info_.workCost_;
  const std::vector<double>& work_dual = ekk.info_.workDual_;
  const std::vector<double>& work_lower = ekk.info_.workLower_;
  const std::vector<double>& work_upper = ekk.info_.workUpper_;
  const std::vector<double>& work_value = ekk.info_.workValue_;
  const std::vector<int>& basic_index = ekk.basis_.basicIndex_;
  const std::vector<int8_t>& nonbasic_flag = ekk.basis_.nonbasicFlag_;
  const std::vector<int8_t>& nonbasic_move = ekk.basis_.nonbasicMove_;
  // collectAj reads the matrix column-wise.
  const HgSparseMatrix* a = &lp.a_matrix_;
  // Declared outside the branch because the pointer may refer to it for the rest of the function.
  HgSparseMatrix colwise;
  if (!a->isColwise()) {
    colwise = *a;
    colwise.ensureColwise();
    a = &colwise;
  }

  // Basic values and room.
  std::vector<double> base_value(m), room_up(m), room_dn(m);
  for (int r = 0; r < m; r++) {
    // Clamping keeps room_up at or above zero and room_dn at or below zero, which the signs in the
    // ratio tests rely on. A value of -1e-9 with lower bound 0 becomes 0, with no room downwards.
    const double v = std::min(ekk.info_.baseUpper_[r], std::max(ekk.info_.baseLower_[r], ekk.info_.baseValue_[r]));
    base_value[r] = v;
    room_up[r] = ekk.info_.baseUpper_[r] - v;
    room_dn[r] = ekk.info_.baseLower_[r] - v;
  }
  // Cleaned duals and cost thresholds.
  std::vector<double> dual(work_dual.begin(), work_dual.begin() + N), thr_up(N, 0.0), thr_dn(N, 0.0);
  for (int j = 0; j < N; j++) {
    if (!nonbasic_flag[j]) continue;
    // Rounding may leave a dual with the wrong sign, so it is cut to zero: not negative at a lower
    // bound, not positive at an upper one, zero for a free variable. A fixed variable may have
    // either sign and keeps its dual.
    if (work_lower[j] != work_upper[j]) {
      if (work_value[j] == work_lower[j]) dual[j] = std::max(0.0, dual[j]);
      if (work_value[j] == work_upper[j]) dual[j] = std::min(0.0, dual[j]);
      if (work_lower[j] == -kHgInf && work_upper[j] == kHgInf) dual[j] = 0;
    }
    // The cost changes that keep this variable nonbasic. At a lower bound with dual 2.5 the cost
    // may rise without limit and fall by 2.5, when the dual reaches zero. A fixed variable matches
    // both bounds, so both thresholds are infinite.
    thr_up[j] = work_value[j] == work_lower[j] ? kHgInf : -dual[j];
    thr_dn[j] = work_value[j] == work_upper[j] ? -kHgInf : -dual[j];
  }

  // Per nonbasic variable: primal ratio test; per row: dual ratio test.
  std::vector<double> step_up(N, kHgInf), step_dn(N, -kHgInf), alpha_up(N, 0), alpha_dn(N, 0);
  std::vector<int> row_up(N, -1), row_dn(N, -1), dir_up(N, 0), dir_dn(N, 0), out_up(N, -1), out_dn(N, -1);
  std::vector<double> cand_up(m, kHgInf), cand_dn(m, -kHgInf), cand_alpha_up(m, 0), cand_alpha_dn(m, 0);
  std::vector<int> in_up(m, -1), in_dn(m, -1);
  std::vector<int> kept_row;
  std::vector<double> kept_alpha;
  kept_row.reserve(m);
  kept_alpha.reserve(m);
  HVector column;
  column.setup(m);
  for (int j = 0; j < N; j++) {
    if (!nonbasic_flag[j] || m == 0) continue;
    column.clear();
    a->collectAj(column, j, 1.0);
    // Afterwards array[r] is the rate alpha at which the basic variable of row r falls as variable
    // j rises.
    ekk.ftran(column, ekk.info_.col_aq_density);
    // The loop below walks the index list, so the list is rebuilt when the count is negative.
    if (column.count < 0) column.reIndex();
    kept_row.clear();
    kept_alpha.clear();
    for (int k = 0; k < column.count; k++) {
      const int r = column.index[k];
      const double alpha = column.array[r];
      // Tiny entries are treated as noise. In a row with no room, such an entry would otherwise
      // block the step at zero.
      if (std::fabs(alpha) <= 1e-9) continue;
      kept_row.push_back(r);
      kept_alpha.push_back(alpha);
    }
    // For a variable at its lower bound these are minus infinity and its dual; at its upper bound,
    // its dual and plus infinity. The infinite one yields a ratio that cannot win.
    const double t_plus = -thr_up[j], t_minus = -thr_dn[j];
    for (size_t k = 0; k < kept_row.size(); k++) {
      const int r = kept_row[k];
      const double alpha = kept_alpha[k];
      // With a basic value of 4 in [0, 10] and alpha 2, raising j by 2 takes it down to 0, so
      // ratio_up is -(-4)/2 = 2. Lowering j by 3 takes it up to 10, so ratio_dn is -6/2 = -3.
      const double ratio_up = alpha < 0 ? -room_up[r] / alpha : -room_dn[r] / alpha;
      const double ratio_dn = alpha > 0 ? -room_up[r] / alpha : -room_dn[r] / alpha;
      // The strict test keeps the first row on a tie and ignores infinite ratios, which leaves the
      // row at -1.
      if (ratio_up < step_up[j]) {
        step_up[j] = ratio_up;
        row_up[j] = r;
        alpha_up[j] = alpha;
        dir_up[j] = alpha < 0 ? 1 : -1;
      }
      if (ratio_dn > step_dn[j]) {
        step_dn[j] = ratio_dn;
        row_dn[j] = r;
        alpha_dn[j] = alpha;
        dir_dn[j] = alpha > 0 ? 1 : -1;
      }
      // Raising the cost of row r's basic variable by c changes the dual of j by -c * alpha. With
      // dual 3 and alpha 2 at a lower bound, the cost may rise by 1.5 before the dual reaches zero
      // and j could enter.
      const double c_up = (alpha < 0 ? t_plus : t_minus) / alpha;
      const double c_dn = (alpha > 0 ? t_plus : t_minus) / alpha;
      if (c_up < cand_up[r]) {
        cand_up[r] = c_up;
        cand_alpha_up[r] = alpha;
        in_up[r] = j;
      }
      if (c_dn > cand_dn[r]) {
        cand_dn[r] = c_dn;
        cand_alpha_dn[r] = alpha;
        in_dn[r] = j;
      }
    }
  }
  // Leaving variables of each nonbasic variable.
  for (int j = 0; j < N; j++) {
    if (!nonbasic_flag[j]) continue;
    const double x = work_value[j];
    if (nonbasic_move[j] == 1) {
      // The nearer limit decides. From 0 with upper bound 5, a step of 3 makes the row's basic
      // variable leave, while a step of 8 passes the bound, so j flips and counts as its own
      // leaving variable. On a tie the row wins. Without a limit it stays -1.
      if (row_up[j] != -1 && x + step_up[j] <= work_upper[j])
        out_up[j] = basic_index[row_up[j]];
      else if (x + step_up[j] > work_upper[j])
        out_up[j] = j;
    } else if (nonbasic_move[j] == -1) {
      if (row_dn[j] != -1 && x + step_dn[j] >= work_lower[j])
        out_dn[j] = basic_index[row_dn[j]];
      else if (x + step_dn[j] < work_lower[j])
        out_dn[j] = j;
    }
    // A free variable can enter in either direction, so both entries get one leaving variable.
    // When both rows exist, the assignment from the down row is the one that stays.
    if (work_lower[j] == -kHgInf && work_upper[j] == kHgInf) {
      if (row_up[j] != -1) out_up[j] = out_dn[j] = basic_index[row_up[j]];
      if (row_dn[j] != -1) out_up[j] = out_dn[j] = basic_index[row_dn[j]];
    }
  }

  HgRangingRecord cost_up, cost_dn, bound_up, bound_dn;
  sizeRecord(cost_up, N);
  sizeRecord(cost_dn, N);
  sizeRecord(bound_up, N);
  sizeRecord(bound_dn, N);
  auto set = [](HgRangingRecord& r, int k, double value, double objective, int in, int out) {
    r.value[k] = value;
    r.objective[k] = objective;
    r.in_var[k] = in;
    r.out_var[k] = out;
  };
  // Cost ranging of nonbasic columns.
  for (int j = 0; j < n; j++) {
    if (!nonbasic_flag[j]) continue;
    // The sign of x tells which way the objective goes as the cost goes to infinity. For x = 0 it
    // stays at z, and infObjective avoids multiplying infinity by zero.
    const double x = work_value[j], sigma = signOf(x);
    if (thr_up[j] == kHgInf)
      set(cost_up, j, kHgInf, infObjective(z, sigma, s), -1, -1);
    else
      set(cost_up, j, work_cost[j] + thr_up[j], z + thr_up[j] * x * s, j, out_dn[j]);
    // A finite down threshold means j is not at its upper bound, so it enters by rising and the
    // leaving variable is the one for a step up. The upward case above mirrors this with out_dn.
    if (thr_dn[j] == -kHgInf)
      set(cost_dn, j, -kHgInf, infObjective(z, -sigma, s), -1, -1);
    else
      set(cost_dn, j, work_cost[j] + thr_dn[j], z + thr_dn[j] * x * s, j, out_up[j]);
  }
  // Cost ranging of basic columns.
  for (int r = 0; r < m; r++) {
    const int k = basic_index[r];
    // Logicals have no cost in the LP, so they get no cost range.
    if (k >= n) continue;
    const double v = base_value[r], sigma = signOf(v);
    // The winner of row r's dual ratio test becomes the entering variable. Its own move then
    // selects which leaving variable belongs to it; a move of zero selects the down one.
    const int q_up = in_up[r], q_dn = in_dn[r];
    if (q_up == -1)
      set(cost_up, k, kHgInf, infObjective(z, sigma, s), -1, -1);
    else
      set(cost_up, k, work_cost[k] + cand_up[r], z + cand_up[r] * v * s, q_up,
          nonbasic_move[q_up] > 0 ? out_up[q_up] : out_dn[q_up]);
    if (q_dn == -1)
      set(cost_dn, k, -kHgInf, infObjective(z, -sigma, s), -1, -1);
    else
      set(cost_dn, k, work_cost[k] + cand_dn[r], z + cand_dn[r] * v * s, q_dn,
          nonbasic_move[q_dn] > 0 ? out_up[q_dn] : out_dn[q_dn]);
  }
  // Bound ranging of nonbasic variables.
  for (int j = 0; j < N; j++) {
    if (!nonbasic_flag[j]) continue;
    const double x = work_value[j], d = dual[j], sigma = signOf(d);
    const double lo = work_lower[j], up = work_upper[j];
    // A free variable has no bound to move, so the range is infinite and the objective stays at z.
    if (lo == -kHgInf && up == kHgInf) {
      set(bound_up, j, kHgInf, z, -1, -1);
      set(bound_dn, j, -kHgInf, z, -1, -1);
      continue;
    }
    if (row_up[j] == -1) {
      set(bound_up, j, kHgInf, infObjective(z, sigma, s), -1, -1);
    } else {
      // The bound can follow x until a basic variable blocks. That variable then leaves and its
      // row's dual ratio test names the entering one: leaving at an upper bound drives its dual
      // negative, which has the same effect on the other duals as raising its cost, hence in_up.
      const int r = row_up[j];
      set(bound_up, j, x + step_up[j], z + step_up[j] * d * s, dir_up[j] == 1 ? in_up[r] : in_dn[r],
          basic_index[r]);
    }
    // The opposite bound cuts the range short. With x at lower bound 0, upper bound 4, a step of
    // 10 and dual 3, the range ends at 4 with the objective at z + 12 when minimising.
    if (up != x && bound_up.value[j] > up) set(bound_up, j, up, z + (up - lo) * s * d, j, j);
    if (row_dn[j] == -1) {
      set(bound_dn, j, -kHgInf, infObjective(z, -sigma, s), -1, -1);
    } else {
      const int r = row_dn[j];
      set(bound_dn, j, x + step_dn[j], z + step_dn[j] * d * s, dir_dn[j] == 1 ? in_up[r] : in_dn[r],
          basic_index[r]);
    }
    if (lo != x && bound_dn.value[j] < lo) set(bound_dn, j, lo, z + (lo - up) * s * d, j, j);
  }
  // Bound ranging of basic variables.
  for (int r = 0; r < m; r++) {
    const int k = basic_index[r];
    const double v = base_value[r];
    // Moves a basic variable by letting q enter, and records where it comes to rest when q's own
    // step ends. alpha is q's rate in this row, and own_bound is the answer when q's step has no
    // end.
    auto basic_side = [&](HgRangingRecord& record, int q, double alpha, double own_bound) {
      if (q == -1) {
        set(record, k, v, z, -1, -1);
        return;
      }
      const bool up_data = nonbasic_move[q] > 0;
      const double q_step = up_data ? step_up[q] : step_dn[q];
      const int q_row = up_data ? row_up[q] : row_dn[q];
      const int q_dir = up_data ? dir_up[q] : dir_dn[q];
      const double q_alpha = up_data ? alpha_up[q] : alpha_dn[q];
      const int leaving = up_data ? out_up[q] : out_dn[q];
      if (leaving == q) {
        // q crosses to its other bound. If q runs over [0, 3] from its lower bound with alpha 2,
        // then delta is 3 and a basic value of 10 ends at 4.
        const double delta = (work_upper[q] - work_lower[q]) * nonbasic_move[q];
        set(record, k, v - alpha * delta, z + delta * s * work_dual[q], q, q);
      } else if (leaving == -1 || q_row == -1) {
        // A free q takes its down data, yet its leaving variable may come from its up row alone.
        set(record, k, own_bound, z, -1, -1);
      } else {
        // q's step is -g / q_alpha, so this row's variable changes by -alpha times that, which
        // gives the plus sign below.
        const double g = q_dir == 1 ? room_up[q_row] : room_dn[q_row];
        set(record, k, alpha * g / q_alpha + v, z + q_step * s * work_dual[q], q, leaving);
      }
    };
    // The candidate that limits a cost rise has alpha above zero at a lower bound or below zero at
    // an upper one. Either way its entry pushes this basic variable down, so in_up serves the
    // downward range and in_dn the upward one.
    basic_side(bound_dn, in_up[r], cand_alpha_up[r], work_lower[k]);
    basic_side(bound_up, in_dn[r], cand_alpha_dn[r], work_upper[k]);
  }
  // Tiny values become exact zeros.
  auto clean = [](double& v) {
    if (std::fabs(v) < 1e-13) v = 0.0;
  };
  for (int j = 0; j < n; j++) {
    clean(cost_up.value[j]);
    clean(cost_dn.value[j]);
    clean(bound_up.value[j]);
    clean(bound_dn.value[j]);
  }
  // Logicals have bound ranges alone, so there is no cost value to tidy here.
  for (int i = n; i < N; i++) {
    clean(bound_up.value[i]);
    clean(bound_dn.value[i]);
  }
  // Store in the LP's sense and the rows' own activity.
  auto negated = [](HgRangingRecord r) {
    for (double& v : r.value) v = -v;
    return r;
  };
  auto rows_of = [n, N](const HgRangingRecord& r) {
    HgRangingRecord out;
    out.value.assign(r.value.begin() + n, r.value.begin() + N);
    out.objective.assign(r.objective.begin() + n, r.objective.begin() + N);
    out.in_var.assign(r.in_var.begin() + n, r.in_var.begin() + N);
    out.out_var.assign(r.out_var.begin() + n, r.out_var.begin() + N);
    return out;
  };
  auto cols_of = [n](const HgRangingRecord& r) {
    HgRangingRecord out;
    out.value.assign(r.value.begin(), r.value.begin() + n);
    out.objective.assign(r.objective.begin(), r.objective.begin() + n);
    out.in_var.assign(r.in_var.begin(), r.in_var.begin() + n);
    out.out_var.assign(r.out_var.begin(), r.out_var.begin() + n);
    return out;
  };
  // When maximising, the engine holds minus the cost, so the ends swap as well as change sign. An
  // engine range of [-7, -4] becomes [4, 7].
  if (s > 0) {
    ranging.col_cost_up = cost_up;
    ranging.col_cost_down = cost_dn;
  } else {
    ranging.col_cost_up = negated(cost_dn);
    ranging.col_cost_down = negated(cost_up);
  }
  ranging.col_bound_up = cols_of(bound_up);
  ranging.col_bound_down = cols_of(bound_dn);
  // A logical is minus the row activity, so its downward limit gives the row's upward one: [-8,
  // -3] turns into [3, 8].
  ranging.row_bound_up = negated(rows_of(bound_dn));
  ranging.row_bound_down = negated(rows_of(bound_up));
  ranging.valid = true;
  if (solver_object.options_.log_dev_level != 0)
    writeRangingFile(stdout, lp, z, solver_object.basis_, solver_object.solution_, ranging, kSolutionStylePretty);
  return HgStatus::Ok;
}

HgStatus writeRangingFile(FILE* file, const HgLp& lp, double objective, const HgBasis& basis,
                          const HgSolution& solution, const HgRanging& ranging, int style) {
  // A short write clears this flag for good, so one failure anywhere makes the final status Error.
  // A null file writes nothing and ends in Ok.
  bool ok = true;
  auto out = [&](const std::string& text) {
    if (file == nullptr) return;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) ok = false;
  };
  auto result = [&]() { return ok ? HgStatus::Ok : HgStatus::Error; };
  if (!ranging.valid) {
    out("None\n");
    return result();
  }
  auto num = [](double v) { return std::string(hgDoubleToString(v, 1e-13).data()); };
  out("Valid\n");
  out("Objective " + num(objective) + "\n");
  const int n = lp.num_col_, m = lp.num_row_;
  // The index is checked against the list's length, so missing or short name lists fall back to
  // names such as C7.
  auto col_name = [&](int j) { return j < static_cast<int>(lp.col_names_.size()) ? lp.col_names_[j] : "C" + std::to_string(j); };
  auto row_name = [&](int i) { return i < static_cast<int>(lp.row_names_.size()) ? lp.row_names_[i] : "R" + std::to_string(i); };
  if (style == kSolutionStylePretty) {
    auto status_text = [&](bool col, int k) {
      // Without a valid basis the status column is left blank, as the status vectors may not match
      // the LP.
      if (!basis.valid) return std::string();
      return col ? statusToString(basis.col_status[k], lp.col_lower_[k], lp.col_upper_[k])
                 : statusToString(basis.row_status[k], lp.row_lower_[k], lp.row_upper_[k]);
    };
    out("\n                                            Cost ranging\nColumn Status  DownObj    Down                  "
        "Value                 Up         UpObj      Name\n");
    for (int j = 0; j < n; j++)
      out(hgFormatToString("%6d   %4s  %-10.4g %-10.4g            %-10.4g            %-10.4g %-10.4g %-s\n", j,
                           status_text(true, j).c_str(), ranging.col_cost_down.objective[j],
                           ranging.col_cost_down.value[j], lp.col_cost_[j], ranging.col_cost_up.value[j],
                           ranging.col_cost_up.objective[j], col_name(j).c_str()));
    out("\n                                            Bound ranging\nColumn Status  DownObj    Down       Lower      "
        "Value      Upper      Up         UpObj      Name\n");
    for (int j = 0; j < n; j++)
      out(hgFormatToString("%6d   %4s  %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-s\n", j,
                           status_text(true, j).c_str(), ranging.col_bound_down.objective[j],
                           ranging.col_bound_down.value[j], lp.col_lower_[j],
                           solution.value_valid ? solution.col_value[j] : 0.0, lp.col_upper_[j],
                           ranging.col_bound_up.value[j], ranging.col_bound_up.objective[j], col_name(j).c_str()));
    out("                                            Bound ranging\n   Row Status  DownObj    Down       Lower      "
        "Value      Upper      Up         UpObj      Name\n");
    for (int i = 0; i < m; i++)
      out(hgFormatToString("%6d   %4s  %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-10.4g %-s\n", i,
                           status_text(false, i).c_str(), ranging.row_bound_down.objective[i],
                           ranging.row_bound_down.value[i], lp.row_lower_[i],
                           solution.value_valid ? solution.row_value[i] : 0.0, lp.row_upper_[i],
                           ranging.row_bound_up.value[i], ranging.row_bound_up.objective[i], row_name(i).c_str()));
    return result();
  }
  // The order within a line runs outwards from the middle: objective and value going down, then
  // value and objective going up.
  auto line = [&](const std::string& name, const HgRangingRecord& dn, const HgRangingRecord& up, int k) {
    out(name + " " + num(dn.objective[k]) + " " + num(dn.value[k]) + " " + num(up.value[k]) + " " +
        num(up.objective[k]) + "\n");
  };
  out("\n# Cost ranging\n");
  for (int j = 0; j < n; j++) line(col_name(j), ranging.col_cost_down, ranging.col_cost_up, j);
  out("\n# Bound ranging\n# Columns\n");
  for (int j = 0; j < n; j++) line(col_name(j), ranging.col_bound_down, ranging.col_bound_up, j);
  out("# Rows\n");
  for (int i = 0; i < m; i++) line(row_name(i), ranging.row_bound_down, ranging.row_bound_up, i);
  return result();
}

}  // namespace vavo
