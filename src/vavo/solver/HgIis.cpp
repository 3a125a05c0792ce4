// Irreducible infeasible subsystems: the record, the cheap one-item and row-activity tests, the
// deletion filter, the subsystem as an LP with its checks, the elasticity filter and the driver.
#include "vavo/solver/HgIis.hpp"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

constexpr double kMaxFinite = std::numeric_limits<double>::max();
// An infinity fails one of the two comparisons and a NaN fails both, so either counts as not
// finite.
bool finite(double v) { return v >= -kMaxFinite && v <= kMaxFinite; }

// Tells which sides of a pair of bounds are finite: (0, inf) gives Lower, (0, 5) gives Boxed. With
// no finite side the answer depends on drop_free. A free row restricts nothing and is dropped,
// while a free column stays, since its coefficients still take part in the rows.
int seedStatus(double l, double u, bool drop_free) {
  const bool lf = finite(l), uf = finite(u);
  if (lf && uf) return kIisBoundStatusBoxed;
  if (lf) return kIisBoundStatusLower;
  if (uf) return kIisBoundStatusUpper;
  return drop_free ? kIisBoundStatusDropped : kIisBoundStatusFree;
}

// Runs one solve of a test solver and adds it to the statistics.
HgStatus recordedSolve(HgIis& iis, vavo_solver& solver) {
  // Time and iterations are taken as differences round the solve, since the solver's own figures
  // may already hold earlier work.
  const double t0 = solver.timer_.read(solver.timer_.run_clock);
  const int i0 = solver.getInfo().simplex_iteration_count;
  const HgStatus status = solver.optimizeModel();
  const double d = solver.timer_.read(solver.timer_.run_clock) - t0;
  // A negative count from before the solve is read as zero, so going from -1 to 7 gives 7
  // iterations, not 8. The outer max keeps the difference from going below zero.
  const int di = std::max(0, solver.getInfo().simplex_iteration_count - std::max(0, i0));
  // The first solve sets the minima outright; starting from the cleared value of 0, std::min would
  // stay at 0.
  if (iis.num_lp_solve == 0) {
    iis.min_lp_iterations = di;
    iis.min_lp_time = d;
  } else {
    iis.min_lp_iterations = std::min(iis.min_lp_iterations, di);
    iis.min_lp_time = std::min(iis.min_lp_time, d);
  }
  iis.num_lp_solve++;
  iis.sum_lp_iterations += di;
  iis.sum_lp_time += d;
  iis.max_lp_iterations = std::max(iis.max_lp_iterations, di);
  iis.max_lp_time = std::max(iis.max_lp_time, d);
  return status;
}

}  // namespace

// Full reset: the result, the solve statistics and the report state. Use clearData where the
// statistics must live on.
void HgIis::clear() {
  clearData();
  num_lp_solve = 0;
  sum_lp_iterations = min_lp_iterations = max_lp_iterations = 0;
  sum_lp_time = min_lp_time = max_lp_time = 0;
  clearLogInfo();
}

// Resets the result but keeps the solve counts and times. deduce depends on this, because compute
// subtracts sum_lp_time from the time limit and so charges earlier solves to the same budget.
void HgIis::clearData() {
  valid = false;
  status = kIisModelStatusUnknown;
  strategy = 0;
  col_index.clear();
  row_index.clear();
  col_bound.clear();
  row_bound.clear();
  col_status.clear();
  row_status.clear();
  model.clear();
}

void HgIis::clearLogInfo() {
  num_report_lines = 0;
  // Minus infinity means that nothing has been reported, which lets the next reportIteration print
  // whatever the time.
  last_report_time = -kHgInf;
}

// Leaves a record that is not valid but whose status vectors have the LP's dimensions, with 0 for
// each column and row.
void HgIis::invalid(const HgLp& lp) {
  clear();
  col_status.assign(lp.num_col_, 0);
  row_status.assign(lp.num_row_, 0);
}

// The index and the bound status are pushed together, so position k in both vectors speaks of the
// same column.
void HgIis::addCol(int col, int bound_status) {
  col_index.push_back(col);
  col_bound.push_back(bound_status);
}

void HgIis::addRow(int row, int bound_status) {
  row_index.push_back(row);
  row_bound.push_back(bound_status);
}

void HgIis::removeCol(int position) {
  col_index[position] = col_index.back();
  col_index.pop_back();
}

void HgIis::removeRow(int position) {
  row_index[position] = row_index.back();
  row_index.pop_back();
}

int HgIis::determineBoundStatus(double lower, double upper, bool drop_free) const {
  return seedStatus(lower, upper, drop_free);
}

// The status for items outside the subsystem: -1, surely not in it, once there is a subsystem or
// the model is feasible, and 0, not known, otherwise.
int HgIis::nonIsStatus() const {
  return (!col_index.empty() || !row_index.empty() || status == kIisModelStatusFeasible) ? -1 : 0;
}

std::string HgIis::iisModelStatusToString(int s) {
  switch (s) {
    case kIisModelStatusFeasible: return "Feasible";
    case kIisModelStatusUnknown: return "Unknown";
    case kIisModelStatusTimeLimit: return "Time limit reached";
    case kIisModelStatusReducible: return "Reducible";
    case kIisModelStatusIrreducible: return "Irreducible";
  }
  return "*****";
}

// The texts are padded to the seven characters of "Dropped", so that the table in report lines up.
std::string HgIis::iisBoundStatusToString(int s) {
  switch (s) {
    case kIisBoundStatusDropped: return "Dropped";
    case kIisBoundStatusNull: return "   Null";
    case kIisBoundStatusFree: return "   Free";
    case kIisBoundStatusLower: return "  Lower";
    case kIisBoundStatusUpper: return "  Upper";
    case kIisBoundStatusBoxed: return "  Boxed";
  }
  return "*****";
}

// Looks for an infeasibility that one item proves by itself, without a solve. It stops at the
// first one found, so the result holds a single row or column. When nothing is found, valid stays
// false and the caller goes on to stronger tests.
bool HgIis::trivial(const HgLp& lp, const HgOptions& options) {
  clear();
  const double t = options.primal_feasibility_tolerance;
  const bool cols_first = (options.iis_strategy & 8) != 0;
  // The loop condition ends the search once either kind has given a hit. Bit 8 of the strategy
  // decides whether columns or rows are looked at first.
  for (int pass = 0; pass < 2 && col_index.empty() && row_index.empty(); pass++) {
    const bool cols = cols_first ? pass == 0 : pass == 1;
    const int num = cols ? lp.num_col_ : lp.num_row_;
    const std::vector<double>& lower = cols ? lp.col_lower_ : lp.row_lower_;
    const std::vector<double>& upper = cols ? lp.col_upper_ : lp.row_upper_;
    for (int k = 0; k < num; k++) {
      // Bounds conflict when the lower exceeds the upper by more than twice the tolerance, one
      // tolerance for each side. With t = 1e-7, bounds [1, 0] conflict, but [1e-7, 0] do not. Both
      // sides are needed for the conflict, hence the Boxed status.
      if (lower[k] - upper[k] > 2 * t) {
        if (cols)
          addCol(k, kIisBoundStatusBoxed);
        else
          addRow(k, kIisBoundStatusBoxed);
        break;
      }
    }
  }
  if (!col_index.empty() || !row_index.empty()) {
    valid = true;
    status = kIisModelStatusIrreducible;
    strategy = options.iis_strategy;
    return true;
  }
  // Entries are counted per row because a row without entries has the value 0 whatever the columns
  // do, so its bounds alone settle feasibility.
  std::vector<int> count(lp.num_row_, 0);
  const HgSparseMatrix& a = lp.a_matrix_;
  if (a.isColwise()) {
    for (int k = 0; k < a.numNz(); k++) count[a.index_[k]]++;
  } else {
    for (int i = 0; i < lp.num_row_; i++) count[i] = a.start_[i + 1] - a.start_[i];
  }
  for (int i = 0; i < lp.num_row_; i++) {
    if (count[i] != 0) continue;
    int bound_status = -1;
    // An empty row is infeasible when 0 lies outside its bounds by more than the tolerance. Bounds
    // [2, 5] fail on the lower side and [-5, -2] on the upper, and that side alone is recorded.
    if (lp.row_lower_[i] > t)
      bound_status = kIisBoundStatusLower;
    else if (lp.row_upper_[i] < -t)
      bound_status = kIisBoundStatusUpper;
    if (bound_status < 0) continue;
    addRow(i, bound_status);
    valid = true;
    status = kIisModelStatusIrreducible;
    strategy = options.iis_strategy;
    return true;
  }
  return false;
}

// Compares the least and greatest value each row can take under the column bounds with the row's
// own bounds. For 2x - y with x in [0, 3] and y in [1, 4], the least is 0 - 4 = -4 and the
// greatest 6 - 1 = 5. A row lower bound of 7 is then out of reach, and the subsystem is that lower
// bound, the upper bound of x and the lower bound of y.
bool HgIis::rowValueBounds(const HgLp& lp, const HgOptions& options) {
  HgModel keep = model;
  clear();
  model = std::move(keep);
  const double t = options.primal_feasibility_tolerance;
  const int m = lp.num_row_;
  std::vector<double> least(m, 0.0), greatest(m, 0.0);
  const HgSparseMatrix& a = lp.a_matrix_;
  auto add = [&](int i, int j, double v) {
    // A positive coefficient reaches its least at the column's lower bound and a negative one at
    // its upper bound; the greatest is the mirror image. An infinite bound that counts makes the
    // sum infinite, and the row cannot then be caught on that side.
    least[i] += v > 0 ? v * lp.col_lower_[j] : v * lp.col_upper_[j];
    greatest[i] += v > 0 ? v * lp.col_upper_[j] : v * lp.col_lower_[j];
  };
  if (a.isColwise()) {
    for (int j = 0; j < lp.num_col_; j++)
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++) add(a.index_[k], j, a.value_[k]);
  } else {
    for (int i = 0; i < m; i++)
      for (int k = a.start_[i]; k < a.start_[i + 1]; k++) add(i, a.index_[k], a.value_[k]);
  }
  int found = -1;
  bool below = false;
  // Stops at the first row that fails. One such row with its columns is a whole subsystem, so
  // further rows would only add items that are not needed.
  for (int i = 0; i < m && found < 0; i++) {
    if (greatest[i] < lp.row_lower_[i] - t) {
      found = i;
      below = true;
    } else if (lp.row_upper_[i] + t < least[i]) {
      found = i;
      below = false;
    }
  }
  strategy = options.iis_strategy;
  // Finding nothing still sets valid, with status Unknown: this is the full answer when the
  // strategy is 0. A caller that goes on must clear the record first, as getIisInterface does.
  if (found < 0) {
    clear();
    valid = true;
    status = kIisModelStatusUnknown;
    strategy = options.iis_strategy;
    return false;
  }
  addRow(found, below ? kIisBoundStatusLower : kIisBoundStatusUpper);
  const std::string name =
      static_cast<int>(lp.row_names_.size()) == m ? "(" + lp.row_names_[found] + ")" : std::string();
  if (below)
    hgLogUser(options.log_options, HgLogType::kInfo, "LP row %d %shas maximum row value of %g, below lower bound of %g\n",
              found, name.c_str(), greatest[found], lp.row_lower_[found]);
  else
    hgLogUser(options.log_options, HgLogType::kInfo, "LP row %d %shas minimum row value of %g, above upper bound of %g\n",
              found, name.c_str(), least[found], lp.row_upper_[found]);
  auto add_col = [&](int j, double v) {
    // Picks the column bound that went into the sum that failed. If the greatest value is too
    // small, a positive coefficient was held down by its upper bound and a negative one by its
    // lower bound. If the least value is too large, the sides swap.
    const int bound_status = below ? (v > 0 ? kIisBoundStatusUpper : kIisBoundStatusLower)
                                   : (v > 0 ? kIisBoundStatusLower : kIisBoundStatusUpper);
    addCol(j, bound_status);
  };
  if (a.isColwise()) {
    for (int j = 0; j < lp.num_col_; j++)
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++)
        if (a.index_[k] == found) add_col(j, a.value_[k]);
  } else {
    for (int k = a.start_[found]; k < a.start_[found + 1]; k++) add_col(a.index_[k], a.value_[k]);
  }
  valid = true;
  // No solve is needed to call this irreducible: without one of the listed column bounds the row's
  // extreme value is unbounded, and without the row bound there is nothing to violate.
  status = kIisModelStatusIrreducible;
  return true;
}

// Runs the deletion filter on the rows listed in row_index and the columns that meet them, then
// maps the result back to the LP's own numbering. The matrix must be column-wise, since start_ is
// indexed by column here; the caller sees to that.
HgStatus HgIis::deduce(const HgLp& lp, const HgOptions& options, const HgCallback& callback, const HgBasis&) {
  // Copied first, because clearData below empties row_index.
  const std::vector<int> candidates = row_index;
  // Maps an LP row to its place among the candidates, with -1 for rows left out. Candidates {4, 9}
  // give position[4] = 0 and position[9] = 1.
  std::vector<int> position(lp.num_row_, -1);
  for (size_t k = 0; k < candidates.size(); k++) position[candidates[k]] = static_cast<int>(k);
  clearData();
  const HgSparseMatrix& a = lp.a_matrix_;
  HgLp sub;
  sub.num_row_ = static_cast<int>(candidates.size());
  sub.a_matrix_.num_row_ = sub.num_row_;
  sub.a_matrix_.start_.assign(1, 0);
  const bool col_names = static_cast<int>(lp.col_names_.size()) == lp.num_col_;
  const bool row_names = static_cast<int>(lp.row_names_.size()) == lp.num_row_;
  std::vector<int> kept;
  for (int j = 0; j < lp.num_col_; j++) {
    bool in = false;
    // A column with no entry in a candidate row cannot add to their infeasibility, so it is left
    // out. kept remembers the LP index of those that stay.
    for (int k = a.start_[j]; k < a.start_[j + 1] && !in; k++) in = position[a.index_[k]] >= 0;
    if (!in) continue;
    kept.push_back(j);
    sub.col_cost_.push_back(0);
    sub.col_lower_.push_back(lp.col_lower_[j]);
    sub.col_upper_.push_back(lp.col_upper_[j]);
    if (col_names) sub.col_names_.push_back(lp.col_names_[j]);
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) {
      const int p = position[a.index_[k]];
      if (p < 0) continue;
      sub.a_matrix_.index_.push_back(p);
      sub.a_matrix_.value_.push_back(a.value_[k]);
    }
    sub.a_matrix_.start_.push_back(static_cast<int>(sub.a_matrix_.index_.size()));
  }
  sub.num_col_ = static_cast<int>(kept.size());
  sub.a_matrix_.num_col_ = sub.num_col_;
  for (int r : candidates) {
    sub.row_lower_.push_back(lp.row_lower_[r]);
    sub.row_upper_.push_back(lp.row_upper_[r]);
    if (row_names) sub.row_names_.push_back(lp.row_names_[r]);
  }
  sub.model_name_ = lp.model_name_;
  // This local is the return code; it hides the member of the same name, in which compute stores
  // the outcome of the search. No basis is passed, as one for the whole LP would not fit the
  // smaller one.
  const HgStatus status = compute(sub, options, callback, nullptr);
  // compute numbered rows and columns within sub. With candidates {4, 9}, its row 1 becomes LP row
  // 9. The bound statuses are parallel to the indices and need no mapping.
  for (int& j : col_index) j = kept[j];
  for (int& r : row_index) r = candidates[r];
  return status;
}

// Acts on the solve made with one bound relaxed. l and u are the caller's record of the bounds
// still in force, so this must keep them in step with what the test solver holds. On entry the
// solver has the relaxed bound while l and u still have the old one.
void HgIis::processBoundRelaxation(vavo_solver& solver, bool is_row, bool lower, int index, double& l, double& u,
                                   int& iis_model_status, HgStatus& status) {
  auto put = [&](double lo, double up) {
    if (is_row)
      solver.changeRowBounds(index, lo, up);
    else
      solver.changeColBounds(index, lo, up);
  };
  switch (solver.getModelStatus()) {
    case HgModelStatus::kOptimal:
      // The LP became feasible, so the bound is needed and is put back.
      put(l, u);
      // Once the lower side is known to be needed, the upper side can go without a solve: a proof
      // of infeasibility uses just one side of a row or column whose bounds are consistent. For
      // bounds [2, 5] this leaves [2, inf], and the caller, seeing u infinite, skips the upper
      // test.
      if (lower && finite(u)) {
        u = kHgInf;
        put(l, u);
      }
      break;
    case HgModelStatus::kInfeasible:
      // Still infeasible without this bound, so it is not needed. The solver already holds the
      // relaxed value, and just the record has to follow.
      if (lower)
        l = -kHgInf;
      else
        u = kHgInf;
      break;
    case HgModelStatus::kTimeLimit:
      // The solve decided nothing, so the bound is restored and stays in the subsystem. The
      // changed status makes compute skip its remaining tests.
      put(l, u);
      iis_model_status = kIisModelStatusTimeLimit;
      status = HgStatus::Warning;
      break;
    default:
      // Any other outcome is also undecided. The bound is kept and the filter goes on, but the
      // result can no longer be called irreducible.
      put(l, u);
      iis_model_status = kIisModelStatusReducible;
      status = HgStatus::Warning;
  }
}

// The deletion filter: relax one bound at a time, leave it relaxed if the LP stays infeasible and
// restore it if not. Relaxations pile up in one test solver, so each bound is judged against what
// is left by then. The index vectors must be empty on entry, as entry k is taken to be column or
// row k until the final compaction.
HgStatus HgIis::compute(const HgLp& lp, const HgOptions& options, const HgCallback& callback, const HgBasis* basis) {
  const int n = lp.num_col_, m = lp.num_row_;
  for (int j = 0; j < n; j++) addCol(j, seedStatus(lp.col_lower_[j], lp.col_upper_[j], false));
  int live_rows = 0;
  for (int i = 0; i < m; i++) {
    addRow(i, seedStatus(lp.row_lower_[i], lp.row_upper_[i], true));
    if (row_bound[i] != kIisBoundStatusDropped) live_rows++;
  }
  vavo_solver test;
  test.passOptions(options);
  // These settings follow passOptions so that they override the caller's values.
  test.setOptionValue("output_flag", false);
  test.setOptionValue("presolve", std::string("false"));
  // What is left of the time budget after the solves already recorded: a limit of 60 with 12.5
  // seconds spent leaves 47.5. An overspent budget gives 0, not a negative limit.
  test.setOptionValue("time_limit", std::max(0.0, options.iis_time_limit - sum_lp_time));
  // Logging and simplex interrupt are the two callback types handed to the test solver, and each
  // is started only if the caller has it active.
  if (options.log_options.log_callback != nullptr || callback.callbackActive(kCallbackLogging) ||
      callback.callbackActive(kCallbackSimplexInterrupt)) {
    test.setCallback(callback.user_callback, callback.user_callback_data);
    if (callback.callbackActive(kCallbackLogging)) test.startCallback(kCallbackLogging);
    if (callback.callbackActive(kCallbackSimplexInterrupt)) test.startCallback(kCallbackSimplexInterrupt);
  }
  test.passModel(lp);
  if (basis) test.setBasis(*basis, "");
  clearLogInfo();
  hgLogUser(options.log_options, HgLogType::kInfo, "\nRunning deletion filter to identify an IIS\n");
  reportIteration(options, 0, live_rows, true);
  if (n > 0) {
    std::vector<double> zeros(n, 0.0);
    // Feasibility does not depend on the costs. With all of them zero a feasible LP cannot be
    // unbounded, so a relaxation that removes the infeasibility shows up as optimal, the status
    // processBoundRelaxation looks for.
    test.changeColsCost(0, n - 1, zeros.data());
  }
  if (basis) test.setBasis(*basis, "");
  // If the LP as it stands cannot be solved, no bound can be judged. The full lists then remain as
  // the result, marked as time-limited or reducible, with a warning.
  if (recordedSolve(*this, test) != HgStatus::Ok) {
    valid = true;
    strategy = options.iis_strategy;
    status = test.getModelStatus() == HgModelStatus::kTimeLimit ? kIisModelStatusTimeLimit : kIisModelStatusReducible;
    return HgStatus::Warning;
  }
  int s = kIisModelStatusIrreducible;
  HgStatus r = HgStatus::Ok;
  const bool cols_first = (options.iis_strategy & 8) != 0;
  int iteration = 0;
  // Two passes, one over rows and one over columns. Rows come first unless bit 8 of the strategy
  // is set. The order can change which subsystem is found, since what is tested early is more
  // readily dropped.
  for (int pass = 0; pass < 2; pass++) {
    const bool rows = cols_first ? pass == 1 : pass == 0;
    const int num = rows ? m : n;
    for (int k = 0; k < num; k++) {
      iteration++;
      int& bound_status = rows ? row_bound[k] : col_bound[k];
      // Free columns and dropped rows have no finite bound to relax, so they cost no solve.
      if (bound_status != kIisBoundStatusDropped && bound_status != kIisBoundStatusFree) {
        double l = rows ? lp.row_lower_[k] : lp.col_lower_[k];
        double u = rows ? lp.row_upper_[k] : lp.col_upper_[k];
        auto put = [&](double lo, double up) {
          if (rows)
            test.changeRowBounds(k, lo, up);
          else
            test.changeColBounds(k, lo, up);
        };
        // The lower side goes first. Its outcome can change l and u through the references, so the
        // test on u below sees the updated value.
        if (finite(l) && s != kIisModelStatusTimeLimit) {
          put(-kHgInf, u);
          recordedSolve(*this, test);
          processBoundRelaxation(test, rows, true, k, l, u, s, r);
        }
        if (finite(u) && s != kIisModelStatusTimeLimit) {
          // l may be -infinity by now if the lower bound was found not to be needed; put must send
          // the current value, or that bound would come back.
          put(l, kHgInf);
          recordedSolve(*this, test);
          processBoundRelaxation(test, rows, false, k, l, u, s, r);
        }
        // The new status follows from the bounds that survived. [2, 5] with the lower bound needed
        // becomes Lower; with neither needed, a row becomes Dropped and a column Free. After a
        // time limit the untested items pass through here with their bounds unchanged.
        bound_status = seedStatus(l, u, rows);
        if (rows && bound_status == kIisBoundStatusDropped) live_rows--;
      }
      reportIteration(options, iteration, live_rows, rows && k == m - 1);
    }
    if (rows && !cols_first) {
      // Columns left without live rows take no part.
      const HgSparseMatrix& a = lp.a_matrix_;
      // Runs between the passes, so that the column pass skips these columns and saves up to two
      // solves for each. The entries are walked by column, which requires a column-wise matrix.
      for (int j = 0; j < n; j++) {
        bool live = false;
        for (int p = a.start_[j]; p < a.start_[j + 1] && !live; p++)
          live = row_bound[a.index_[p]] != kIisBoundStatusDropped;
        if (live) continue;
        col_bound[j] = kIisBoundStatusDropped;
        // The test solver is freed of these bounds too, to match the record.
        test.changeColBounds(j, -kHgInf, kHgInf);
      }
    }
  }
  // Squeezes dropped entries out of both vectors in step, keeping the order. The write position w
  // does not pass the read position k, so working in place overwrites nothing still to be read.
  auto compact = [](std::vector<int>& index, std::vector<int>& bound) {
    size_t w = 0;
    for (size_t k = 0; k < index.size(); k++) {
      if (bound[k] == kIisBoundStatusDropped) continue;
      index[w] = index[k];
      bound[w] = bound[k];
      w++;
    }
    index.resize(w);
    bound.resize(w);
  };
  compact(col_index, col_bound);
  compact(row_index, row_bound);
  valid = true;
  status = s;
  strategy = options.iis_strategy;
  return r;
}

// Builds the subsystem as an LP from the index and bound vectors, in the order of those vectors,
// so that row k of the new LP is row_index[k] of the old. The matrix keeps the format of the
// source.
void HgIis::setLp(const HgLp& lp) {
  model.lp_.clear();
  HgLp& sub = model.lp_;
  const bool colwise = lp.a_matrix_.isColwise();
  const int n = static_cast<int>(col_index.size()), m = static_cast<int>(row_index.size());
  // Inverse maps from LP index to place in the subsystem; -1 marks an item outside it, whose
  // entries are skipped below.
  std::vector<int> col_position(lp.num_col_, -1), row_position(lp.num_row_, -1);
  for (int k = 0; k < n; k++) col_position[col_index[k]] = k;
  for (int k = 0; k < m; k++) row_position[row_index[k]] = k;
  const bool col_names = static_cast<int>(lp.col_names_.size()) == lp.num_col_;
  const bool row_names = static_cast<int>(lp.row_names_.size()) == lp.num_row_;
  const HgSparseMatrix& a = lp.a_matrix_;
  HgSparseMatrix& b = sub.a_matrix_;
  b.format_ = a.format_;
  b.start_.assign(1, 0);
  for (int k = 0; k < m; k++) {
    const int r = row_index[k];
    if (row_names) sub.row_names_.push_back(lp.row_names_[r]);
    const int bs = row_bound[k];
    // Just the sides named by the status are copied. A row with bounds [2, 5] and status Lower
    // becomes [2, inf], so a side the search did not need cannot cause the infeasibility here.
    sub.row_lower_.push_back(bs == kIisBoundStatusLower || bs == kIisBoundStatusBoxed ? lp.row_lower_[r] : -kHgInf);
    sub.row_upper_.push_back(bs == kIisBoundStatusUpper || bs == kIisBoundStatusBoxed ? lp.row_upper_[r] : kHgInf);
    // Row-wise entries are gathered here and column-wise ones in the column loop below, because
    // start_ has to grow in the order of the format's main dimension.
    if (!colwise) {
      for (int p = a.start_[r]; p < a.start_[r + 1]; p++) {
        const int c = col_position[a.index_[p]];
        if (c < 0) continue;
        b.index_.push_back(c);
        b.value_.push_back(a.value_[p]);
      }
      b.start_.push_back(static_cast<int>(b.index_.size()));
    }
  }
  for (int k = 0; k < n; k++) {
    const int c = col_index[k];
    // Zero costs leave a pure feasibility problem, which lpOk relies on when it takes optimal to
    // mean feasible.
    sub.col_cost_.push_back(0);
    if (col_names) sub.col_names_.push_back(lp.col_names_[c]);
    const int bs = col_bound[k];
    sub.col_lower_.push_back(bs == kIisBoundStatusLower || bs == kIisBoundStatusBoxed ? lp.col_lower_[c] : -kHgInf);
    sub.col_upper_.push_back(bs == kIisBoundStatusUpper || bs == kIisBoundStatusBoxed ? lp.col_upper_[c] : kHgInf);
    if (colwise) {
      for (int p = a.start_[c]; p < a.start_[c + 1]; p++) {
        const int r = row_position[a.index_[p]];
        if (r < 0) continue;
        b.index_.push_back(r);
        b.value_.push_back(a.value_[p]);
      }
      b.start_.push_back(static_cast<int>(b.index_.size()));
    }
  }
  sub.num_col_ = n;
  sub.num_row_ = m;
  b.num_col_ = n;
  b.num_row_ = m;
  sub.model_name_ = lp.model_name_ + "_IIS";
}

// Checks the stored LP against the index and bound vectors and the full LP. The comparisons are
// exact, with no tolerance, because setLp copies values and does no arithmetic on them.
bool HgIis::lpDataOk(const HgLp& lp, const HgOptions&) const {
  const HgLp& sub = model.lp_;
  const int n = static_cast<int>(col_index.size()), m = static_cast<int>(row_index.size());
  if (sub.num_col_ != n || sub.num_row_ != m) return false;
  for (int k = 0; k < m; k++) {
    const int r = row_index[k], bs = row_bound[k];
    const double lo = bs == kIisBoundStatusLower || bs == kIisBoundStatusBoxed ? lp.row_lower_[r] : -kHgInf;
    const double up = bs == kIisBoundStatusUpper || bs == kIisBoundStatusBoxed ? lp.row_upper_[r] : kHgInf;
    if (sub.row_lower_[k] != lo || sub.row_upper_[k] != up) return false;
  }
  for (int k = 0; k < n; k++) {
    const int c = col_index[k], bs = col_bound[k];
    const double lo = bs == kIisBoundStatusLower || bs == kIisBoundStatusBoxed ? lp.col_lower_[c] : -kHgInf;
    const double up = bs == kIisBoundStatusUpper || bs == kIisBoundStatusBoxed ? lp.col_upper_[c] : kHgInf;
    if (sub.col_lower_[k] != lo || sub.col_upper_[k] != up || sub.col_cost_[k] != 0) return false;
  }
  // The matrix restricted to the subsystem, compared both ways on column-wise copies.
  HgSparseMatrix a = lp.a_matrix_, b = sub.a_matrix_;
  // Converts the copies and leaves both originals in the format they had.
  a.ensureColwise();
  b.ensureColwise();
  std::vector<int> row_position(lp.num_row_, -1);
  for (int k = 0; k < m; k++) row_position[row_index[k]] = k;
  std::vector<double> dense(m, 0.0);
  for (int k = 0; k < n; k++) {
    const int c = col_index[k];
    int count = 0;
    for (int p = a.start_[c]; p < a.start_[c + 1]; p++) {
      const int r = row_position[a.index_[p]];
      if (r < 0) continue;
      // Spreads the LP's column over a dense vector by subsystem row, so that the stored column
      // can be compared in whatever order its entries come.
      dense[r] = a.value_[p];
      count++;
    }
    int sub_count = 0;
    bool same = true;
    for (int p = b.start_[k]; p < b.start_[k + 1]; p++) {
      // An entry the LP lacks meets a 0 here and fails. An entry missing from the stored column is
      // caught by the counts instead: with LP rows 0 and 2 but just row 0 stored, the values agree
      // and 2 against 1 does not.
      if (dense[b.index_[p]] != b.value_[p]) same = false;
      sub_count++;
    }
    // Resets only the places that were filled, so the clearing costs no more than the column
    // itself. Left-over values would spoil the next comparison.
    for (int p = a.start_[c]; p < a.start_[c + 1]; p++) {
      const int r = row_position[a.index_[p]];
      if (r >= 0) dense[r] = 0;
    }
    if (!same || count != sub_count) return false;
  }
  return true;
}

// Tests the claim by solving: the subsystem must be infeasible, and if it is called irreducible,
// relaxing any single Lower or Upper bound must make it feasible. setLp must have run before, as
// model.lp_ is what gets solved.
bool HgIis::lpOk(const HgOptions& options) {
  // Nothing is solved without a column: a lone row was already settled by the tests in trivial.
  if (!valid || col_index.empty()) return true;
  vavo_solver test;
  test.passOptions(options);
  test.setOptionValue("output_flag", false);
  test.passModel(model.lp_);
  test.writeModel("");
  // Solves alone: the caller's options name its own files, and a run would read them into the IIS
  // LP or, writing the IIS model file, search for this LP's IIS once more without end.
  if (test.optimizeModel() != HgStatus::Ok || test.getModelStatus() != HgModelStatus::kInfeasible) {
    hgLogUser(options.log_options, HgLogType::kWarning, "HgIis: Failed to prove infeasibility for IIS LP\n");
    return false;
  }
  // A subsystem that is not called irreducible may hold bounds it does not need, so infeasibility
  // is all there is to prove.
  if (status != kIisModelStatusIrreducible) return true;
  const HgLp& sub = model.lp_;
  auto check = [&](bool is_col, int k, int bs, int lp_index) -> bool {
    const bool lower = bs == kIisBoundStatusLower;
    // Free items have nothing to relax, and Boxed is left alone: in an irreducible result it comes
    // from trivial, where the two sides conflict with each other.
    if (bs != kIisBoundStatusLower && bs != kIisBoundStatusUpper) return true;
    const double l = is_col ? sub.col_lower_[k] : sub.row_lower_[k];
    const double u = is_col ? sub.col_upper_[k] : sub.row_upper_[k];
    if (is_col)
      test.changeColBounds(k, lower ? -kHgInf : l, lower ? u : kHgInf);
    else
      test.changeRowBounds(k, lower ? -kHgInf : l, lower ? u : kHgInf);
    if (options.log_dev_level > 0) test.writeModel("");
    test.optimizeModel();
    const HgModelStatus st = test.getModelStatus();
    // The bounds go back before the verdict, so each check starts from the complete subsystem. The
    // values come from sub, which the changes to the test solver do not touch.
    if (is_col)
      test.changeColBounds(k, l, u);
    else
      test.changeRowBounds(k, l, u);
    if (st == HgModelStatus::kOptimal) return true;
    hgLogUser(options.log_options, is_col ? HgLogType::kWarning : HgLogType::kError,
              "HgIis: IIS %s %d (LP %s %d): relaxing %s bound of %g yield IIS LP with status %s\n",
              is_col ? "column" : "row", k, is_col ? "column" : "row", lp_index, lower ? "lower" : "upper",
              lower ? l : u, test.modelStatusToString(st).c_str());
    return false;
  };
  for (size_t k = 0; k < col_index.size(); k++)
    if (!check(true, static_cast<int>(k), col_bound[k], col_index[k])) return false;
  for (size_t k = 0; k < row_index.size(); k++)
    if (!check(false, static_cast<int>(k), row_bound[k], row_index[k])) return false;
  return true;
}

// Spreads the index lists into one status per LP column and row. Irreducible gives 1 inside and -1
// outside; other statuses give 0 inside, meaning possibly needed. With empty lists everything is
// -1 if the model is feasible and 0 if the outcome is unknown.
void HgIis::setStatus(const HgLp& lp) {
  if (!valid) return;
  const int f = nonIsStatus();
  col_status.assign(lp.num_col_, f);
  row_status.assign(lp.num_row_, f);
  const int in = status == kIisModelStatusIrreducible ? 1 : 0;
  for (int j : col_index) col_status[j] = in;
  for (int i : row_index) row_status[i] = in;
}

// Checks that the lists and the status vectors tell the same story. Vectors of the wrong size fail
// at once, as they do when setStatus has not yet filled them.
bool HgIis::indexStatusOk(const HgLp& lp) const {
  if (static_cast<int>(col_status.size()) != lp.num_col_ || static_cast<int>(row_status.size()) != lp.num_row_)
    return false;
  // The value expected of members is read from the vectors: 1 if a 1 occurs anywhere, else 0. A
  // stray 1 outside the lists then fails in the last loops, where -1 or 0 is expected.
  int mark = 0;
  for (int v : col_status)
    if (v == 1) mark = 1;
  for (int v : row_status)
    if (v == 1) mark = 1;
  const int other = nonIsStatus();
  std::vector<bool> col_in(lp.num_col_, false), row_in(lp.num_row_, false);
  for (int j : col_index) {
    if (col_status[j] != mark) return false;
    col_in[j] = true;
  }
  for (int i : row_index) {
    if (row_status[i] != mark) return false;
    row_in[i] = true;
  }
  for (int j = 0; j < lp.num_col_; j++)
    if (!col_in[j] && col_status[j] != other) return false;
  for (int i = 0; i < lp.num_row_; i++)
    if (!row_in[i] && row_status[i] != other) return false;
  return true;
}

void HgIis::reportIteration(const HgOptions& options, int iteration, int num_row, bool force) {
  if (!options.output_flag) return;
  // The clock is the summed solve time, not the time of day. After a line at 12 seconds the next
  // unforced one comes at 17 or later.
  if (!force && last_report_time > -kHgInf && sum_lp_time < last_report_time + 5) return;
  last_report_time = sum_lp_time;
  if (num_report_lines % 20 == 0)
    hgLogUser(options.log_options, HgLogType::kInfo, "%*s%*s%*s\n", 11, "Iteration", 21, "Rows", 24, "Runtime");
  num_report_lines++;
  const std::string runtime = hgFormatToString("%.2fs", sum_lp_time);
  hgLogUser(options.log_options, HgLogType::kInfo, "%*d%*d%*s\n", 11, iteration, 21, num_row, 24, runtime.c_str());
}

void HgIis::reportFinal(const HgOptions& options) const {
  if (!options.output_flag) return;
  hgLogUser(options.log_options, HgLogType::kInfo, "%-*s : %s\n", 19, "IIS status", iisModelStatusToString(status).c_str());
  hgLogUser(options.log_options, HgLogType::kInfo, "%-*s : %d\n", 19, "Rows", static_cast<int>(row_index.size()));
  hgLogUser(options.log_options, HgLogType::kInfo, "%-*s : %d\n", 19, "Columns", static_cast<int>(col_index.size()));
  hgLogUser(options.log_options, HgLogType::kInfo, "%-*s : %.3f sec\n", 19, "VEravud run time", sum_lp_time);
}

// Prints a table for subsystems of at most ten rows and ten columns. Bounds are read from lp by
// position k and not through the index vectors, so they match the statuses when lp is the LP built
// by setLp.
void HgIis::report(const HgOptions& options, const std::string& title, const HgLp& lp) const {
  const int n = static_cast<int>(col_index.size()), m = static_cast<int>(row_index.size());
  if (n > 10 || m > 10) return;
  const HgLogOptions& lo = options.log_options;
  hgLogUser(lo, HgLogType::kInfo, "IIS %s:\n", title.c_str());
  std::string line = "Column: ";
  for (int k = 0; k < n; k++) line += hgFormatToString("%9d ", k);
  hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  line = "Status: ";
  for (int k = 0; k < n; k++) line += hgFormatToString("%9s ", iisBoundStatusToString(col_bound[k]).c_str());
  hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  line = "Lower:  ";
  for (int k = 0; k < n && k < lp.num_col_; k++) line += hgFormatToString("%9.2g ", lp.col_lower_[k]);
  hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  line = "Upper:  ";
  for (int k = 0; k < n && k < lp.num_col_; k++) line += hgFormatToString("%9.2g ", lp.col_upper_[k]);
  hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  hgLogUser(lo, HgLogType::kInfo, "Row:    Status     Lower     Upper\n");
  for (int k = 0; k < m && k < lp.num_row_; k++)
    hgLogUser(lo, HgLogType::kInfo, "%2d   %9s %9.2g %9.2g\n", k, iisBoundStatusToString(row_bound[k]).c_str(),
              lp.row_lower_[k], lp.row_upper_[k]);
  hgLogUser(lo, HgLogType::kInfo, "============================================\n");
}

// ---- The solver's IIS operations.

HgStatus vavo_solver::getIis(HgIis& iis) {
  const HgStatus status = getIisInterface();
  iis = iis_;
  return status;
}

// Reads the stored result and starts no search. Null arrays are skipped while the counts are
// always set, so a first call with null arrays gives the sizes for the second. Arrays that are
// passed must have room for those counts.
HgStatus vavo_solver::extractIis(int& num_iis_col, int& num_iis_row, int* iis_col_index, int* iis_row_index,
                                 int* iis_col_bound, int* iis_row_bound) {
  num_iis_col = static_cast<int>(iis_.col_index.size());
  num_iis_row = static_cast<int>(iis_.row_index.size());
  for (int k = 0; k < num_iis_col; k++) {
    if (iis_col_index) iis_col_index[k] = iis_.col_index[k];
    if (iis_col_bound) iis_col_bound[k] = iis_.col_bound[k];
  }
  for (int k = 0; k < num_iis_row; k++) {
    if (iis_row_index) iis_row_index[k] = iis_.row_index[k];
    if (iis_row_bound) iis_row_bound[k] = iis_.row_bound[k];
  }
  return HgStatus::Ok;
}

// Tries the cheap answers first: a model known to be feasible, a result already held, a single
// conflicting item, then row activity. Only after these does it solve. The exits go through
// getIisInterfaceReturn, which restores the settings and checks the result.
HgStatus vavo_solver::getIisInterface() {
  HgLp& lp = model_.lp_;
  if (model_status_ == HgModelStatus::kOptimal || model_status_ == HgModelStatus::kUnbounded) {
    hgLogUser(options_.log_options, HgLogType::kInfo,
              "Calling vavo_solver::getIis for a model that is known to be feasible\n");
    iis_.clear();
    iis_.valid = true;
    iis_.status = kIisModelStatusFeasible;
    // Nothing has been changed yet, so the live options and flags are passed themselves; the
    // return step sees the same address and skips restoring the options.
    return getIisInterfaceReturn(HgStatus::Ok, options_, callback_.active);
  }
  if (iis_.valid) return getIisInterfaceReturn(HgStatus::Ok, options_, callback_.active);
  iis_.clear();
  if (iis_.trivial(lp, options_)) return getIisInterfaceReturn(HgStatus::Ok, options_, callback_.active);
  if (lp.num_row_ == 0) {
    iis_.valid = true;
    return getIisInterfaceReturn(HgStatus::Ok, options_, callback_.active);
  }
  if (iis_.rowValueBounds(lp, options_) || options_.iis_strategy == 0)
    return getIisInterfaceReturn(HgStatus::Ok, options_, callback_.active);
  // rowValueBounds set valid although it found nothing. Without this reset the deletion filter
  // below would take the empty row list for a set of candidates.
  iis_.clear();
  const HgOptions saved_options = options_;
  // Taken before the loop below switches flags off, so that the return step can start the same
  // callbacks again.
  const std::vector<bool> saved_active = callback_.active;
  for (int type = kCallbackIpmInterrupt; type <= kCallbackMax; type++)
    if (callback_.active[type]) stopCallback(type);
  // Clears the solver's clocks, so that the time limit set below is not used up by earlier solves.
  for (int i = 0; i < timer_.clock_count; i++) {
    timer_.call_counts[i] = 0;
    timer_.total_times[i] = 0;
    timer_.start_times[i] = timer_.initial_start;
  }
  setOptionValue("time_limit", options_.iis_time_limit);
  // Limits on iterations or objective could stop a solve before infeasibility is proven, so they
  // are lifted for the search. The last setting asks the solver to tell infeasible from unbounded,
  // because the switch below has no use for a status that leaves it open.
  setOptionValue("simplex_iteration_limit", std::numeric_limits<int>::max());
  setOptionValue("objective_bound", kHgInf);
  setOptionValue("allow_unbounded_or_infeasible", false);
  const HgModelStatus ms = model_status_;
  // These statuses leave feasibility open, so the model is solved again. A model already known to
  // be infeasible goes straight to the search. The solve is recorded in iis_, and its time counts
  // against the budget compute works with.
  if (ms == HgModelStatus::kNotset || ms == HgModelStatus::kUnboundedOrInfeasible ||
      ms == HgModelStatus::kObjectiveBound || ms == HgModelStatus::kTimeLimit ||
      ms == HgModelStatus::kIterationLimit || ms == HgModelStatus::kInterrupt) {
    hgLogUser(options_.log_options, HgLogType::kInfo,
              "Model status is %s. Resolving to establish infeasibility before computing IIS\n",
              modelStatusToString(ms).c_str());
    recordedSolve(iis_, *this);
  }
  switch (model_status_) {
    case HgModelStatus::kOptimal:
    case HgModelStatus::kUnbounded:
      hgLogUser(options_.log_options, HgLogType::kInfo, "Model became feasible\n");
      iis_.valid = true;
      iis_.status = kIisModelStatusFeasible;
      iis_.strategy = options_.iis_strategy;
      return getIisInterfaceReturn(HgStatus::Ok, saved_options, saved_active);
    case HgModelStatus::kTimeLimit:
      hgLogUser(options_.log_options, HgLogType::kError, "Time limit reached prior to establishing infeasibility\n");
      iis_.status = kIisModelStatusTimeLimit;
      iis_.strategy = options_.iis_strategy;
      return getIisInterfaceReturn(HgStatus::Error, saved_options, saved_active);
    case HgModelStatus::kInfeasible: {
      HgStatus status = HgStatus::Ok;
      // Bit 2 asks for the elasticity filter. The negative column penalties keep the column bounds
      // hard and the row penalty of 1 lets rows be violated, so the filter picks out rows.
      if (options_.iis_strategy & 2) status = elasticityFilter(-1.0, -1.0, 1.0, nullptr, nullptr, nullptr, true);
      // Bit 4 asks for the deletion filter, which starts from the rows the elasticity filter left.
      // With both bits set the two run in turn; after a time limit the second is skipped.
      if ((options_.iis_strategy & 4) && iis_.status != kIisModelStatusTimeLimit) {
        // If the elasticity filter did not run there is no row list yet, so all rows become
        // candidates.
        if (!iis_.valid) {
          iis_.valid = true;
          iis_.status = kIisModelStatusReducible;
          iis_.row_index.clear();
          iis_.row_bound.clear();
          for (int i = 0; i < lp.num_row_; i++) iis_.row_index.push_back(i);
        }
        lp.a_matrix_.ensureColwise();
        status = iis_.deduce(lp, options_, callback_, basis_);
      }
      return getIisInterfaceReturn(status, saved_options, saved_active);
    }
    default:
      hgLogUser(options_.log_options, HgLogType::kError, "Can not compute IIS for a model with status %s\n",
                modelStatusToString(model_status_).c_str());
      iis_.strategy = options_.iis_strategy;
      return getIisInterfaceReturn(HgStatus::Error, saved_options, saved_active);
  }
}

HgStatus vavo_solver::getIisInterfaceReturn(HgStatus return_status, const HgOptions& saved_options,
                                            const std::vector<bool>& saved_callback_active) {
  // The same address means that the caller changed no options. Otherwise the saved copy goes back,
  // and setLogOptions runs after it, as the assignment replaced the log settings as well.
  if (&saved_options != &options_) {
    options_ = saved_options;
    options_.setLogOptions();
  }
  // Copied because the argument can be callback_.active itself, which startCallback may change
  // while the loop reads it.
  const std::vector<bool> flags = saved_callback_active;
  for (int type = 0; type < kNumCallbackType && type < static_cast<int>(flags.size()); type++)
    if (flags[type]) startCallback(type);
  if (return_status == HgStatus::Error) {
    iis_.reportFinal(options_);
    return HgStatus::Error;
  }
  if (iis_.status > kIisModelStatusUnknown) model_status_ = HgModelStatus::kInfeasible;
  // The checks below get the caller's options without limits on iterations, time or objective, so
  // that a proof is not cut short.
  HgOptions check = options_;
  check.simplex_iteration_limit = std::numeric_limits<int>::max();
  check.time_limit = kHgInf;
  check.objective_bound = kHgInf;
  HgLp& lp = model_.lp_;
  if (!iis_.col_index.empty() || !iis_.row_index.empty()) {
    // Builds, compares, then solves: lpOk is worth running only on an LP that matches the lists.
    iis_.setLp(lp);
    if (!iis_.lpDataOk(lp, check)) {
      iis_.reportFinal(options_);
      return HgStatus::Error;
    }
    if (!iis_.lpOk(check)) {
      // The solves did not bear out the result, so it is withdrawn and a later call searches
      // again. A time-limit status is kept, since it explains the outcome.
      iis_.valid = false;
      if (iis_.status != kIisModelStatusTimeLimit) iis_.status = kIisModelStatusUnknown;
      iis_.reportFinal(options_);
      return HgStatus::Warning;
    }
  }
  iis_.setStatus(lp);
  iis_.reportFinal(options_);
  return iis_.indexStatusOk(lp) ? return_status : HgStatus::Error;
}

// ---- Elasticity filter and feasibility relaxation.

HgStatus vavo_solver::feasibilityRelaxation(double global_lower_penalty, double global_upper_penalty,
                                            double global_rhs_penalty, const double* local_lower_penalty,
                                            const double* local_upper_penalty, const double* local_rhs_penalty) {
  // A negative penalty keeps a bound hard, and a local array replaces the matching global value
  // where it is given. The final false stops the filter after its first solve.
  return elasticityFilter(global_lower_penalty, global_upper_penalty, global_rhs_penalty, local_lower_penalty,
                          local_upper_penalty, local_rhs_penalty, false);
}

// Lets chosen bounds be violated at a price and solves for the cheapest violation. For a
// feasibility relaxation that one solve is the answer. To find infeasible rows, each violated
// bound is then made hard and the solve repeated until the LP turns infeasible; the hardened rows
// hold the conflict. The model is altered in place, so every exit after the changes must go
// through finish.
HgStatus vavo_solver::elasticityFilter(double lower_penalty, double upper_penalty, double row_penalty,
                                       const double* lower_penalties, const double* upper_penalties,
                                       const double* row_penalties, bool find_infeasible_rows) {
  HgLp& lp = model_.lp_;
  const std::string original_name = lp.model_name_;
  const HgModelStatus original_status = model_status_;
  const int n0 = lp.num_col_, m0 = lp.num_row_;
  const std::vector<double> cost0 = lp.col_cost_, lower0 = lp.col_lower_, upper0 = lp.col_upper_;
  const std::vector<HgVarType> integrality0 = lp.integrality_;
  // Results are built in this copy and assigned to iis_ at the exits, so they do not depend on
  // what the model changes below do to iis_. The copy also carries the solve statistics on.
  HgIis work = iis_;
  invalidateSolverData();
  auto finish = [&](HgStatus status) {
    return elasticityFilterReturn(status, original_name, original_status, n0, m0, cost0, lower0, upper0,
                                  integrality0);
  };
  passModelName(original_name + "_elastic");
  if (n0 > 0) {
    std::vector<double> zeros(n0, 0.0);
    changeColsCost(0, n0 - 1, zeros.data());
  }
  if (find_infeasible_rows && lp.isMip() && (options_.iis_strategy & 16)) {
    std::vector<HgVarType> continuous(n0, HgVarType::kContinuous);
    changeColsIntegrality(0, n0 - 1, continuous.data());
  }
  // An array or a global penalty of zero or more turns a kind elastic.
  const bool elastic_cols = lower_penalties || upper_penalties || lower_penalty >= 0 || upper_penalty >= 0;
  const bool elastic_rows = row_penalties || row_penalty >= 0;
  const bool col_names = static_cast<int>(lp.col_names_.size()) == n0;
  const bool row_names = static_cast<int>(lp.row_names_.size()) == m0;
  // Entry k of these lists belongs to one elastic column: for column bounds it is LP column n0 +
  // k, for rows row_offset + k. Despite its name, erow_col holds original row numbers.
  std::vector<int> erow_col, ecol_col;
  std::vector<bool> erow_lower, ecol_lower;
  int next_col = n0;
  if (elastic_cols) {
    std::vector<double> lower = lp.col_lower_, upper = lp.col_upper_;
    std::vector<double> new_cost;
    std::vector<std::string> new_col_names, new_row_names;
    std::vector<double> row_lo, row_up;
    std::vector<int> starts, indices;
    std::vector<double> values;
    for (int c = 0; c < n0; c++) {
      const double l = lp.col_lower_[c], u = lp.col_upper_[c];
      // Skips columns with no side to relax: those without finite bounds, and those whose one
      // finite bound has a negative penalty.
      if (!finite(l) && !finite(u)) continue;
      const double pl = lower_penalties ? lower_penalties[c] : lower_penalty;
      if (pl < 0 && !finite(u)) continue;
      const double pu = upper_penalties ? upper_penalties[c] : upper_penalty;
      if (!finite(l) && pu < 0) continue;
      // The column's bounds move into a new row with elastic columns. For x in [2, 5] with
      // penalties 1 and 3, x is freed and 2 <= x + a - b <= 5 is added, where a costs 1 and b
      // costs 3 per unit. Then x = 0 needs a = 2 and costs 2.
      starts.push_back(static_cast<int>(indices.size()));
      row_lo.push_back(l);
      row_up.push_back(u);
      indices.push_back(c);
      values.push_back(1.0);
      const std::string name = col_names ? lp.col_names_[c] : std::string();
      if (col_names) new_row_names.push_back("row_" + std::to_string(c) + "_" + name + "_erow");
      if (finite(l) && pl >= 0) {
        ecol_col.push_back(c);
        ecol_lower.push_back(true);
        lower[c] = -kHgInf;
        indices.push_back(next_col++);
        values.push_back(1.0);
        new_cost.push_back(pl);
        if (col_names) new_col_names.push_back("col_" + std::to_string(c) + "_" + name + "_lower");
      }
      if (finite(u) && pu >= 0) {
        ecol_col.push_back(c);
        ecol_lower.push_back(false);
        upper[c] = kHgInf;
        indices.push_back(next_col++);
        values.push_back(-1.0);
        new_cost.push_back(pu);
        if (col_names) new_col_names.push_back("col_" + std::to_string(c) + "_" + name + "_upper");
      }
    }
    // The new columns must exist before the new rows, whose entries refer to them by the numbers
    // handed out through next_col. The columns are therefore added without entries and get them
    // from addRows.
    if (n0 > 0) changeColsBounds(0, n0 - 1, lower.data(), upper.data());
    const int num_new = static_cast<int>(new_cost.size());
    std::vector<double> zero(num_new, 0.0), inf(num_new, kHgInf);
    if (num_new > 0) addCols(num_new, new_cost.data(), zero.data(), inf.data(), 0, nullptr, nullptr, nullptr);
    const int num_new_rows = static_cast<int>(row_lo.size());
    if (num_new_rows > 0)
      addRows(num_new_rows, row_lo.data(), row_up.data(), static_cast<int>(indices.size()), starts.data(),
              indices.data(), values.data());
    if (col_names) {
      for (int k = 0; k < num_new; k++) passColName(n0 + k, new_col_names[k]);
      for (int k = 0; k < num_new_rows; k++) passRowName(m0 + k, new_row_names[k]);
    }
  }
  // The first elastic column for rows. With 5 original columns and 3 elastic column sides this is
  // 8; it has to be read before more columns are added.
  const int row_offset = lp.num_col_;
  if (elastic_rows) {
    std::vector<double> new_cost;
    std::vector<int> starts, indices;
    std::vector<double> values;
    std::vector<std::string> names;
    for (int r = 0; r < m0; r++) {
      const double p = row_penalties ? row_penalties[r] : row_penalty;
      if (p < 0) continue;
      const std::string name = row_names ? lp.row_names_[r] : std::string();
      // One elastic column for each finite side, +1 to lift the row to its lower bound and -1 to
      // bring it down to its upper. A row that needs 10 but reaches 7 takes 3 from its lower
      // column. The two sides of a row are neighbours in erow_col, which the collection of rows
      // below relies on.
      for (int side = 0; side < 2; side++) {
        const bool lower_side = side == 0;
        if (!finite(lower_side ? lp.row_lower_[r] : lp.row_upper_[r])) continue;
        erow_col.push_back(r);
        erow_lower.push_back(lower_side);
        starts.push_back(static_cast<int>(indices.size()));
        indices.push_back(r);
        values.push_back(lower_side ? 1.0 : -1.0);
        new_cost.push_back(p);
        if (row_names) names.push_back("row_" + std::to_string(r) + "_" + name + (lower_side ? "_lower" : "_upper"));
      }
    }
    const int num_new = static_cast<int>(new_cost.size());
    std::vector<double> zero(num_new, 0.0), inf(num_new, kHgInf);
    if (num_new > 0)
      addCols(num_new, new_cost.data(), zero.data(), inf.data(), static_cast<int>(indices.size()), starts.data(),
              indices.data(), values.data());
    if (row_names)
      for (int k = 0; k < num_new; k++) passColName(row_offset + k, names[k]);
  }
  if (find_infeasible_rows) {
    hgLogUser(options_.log_options, HgLogType::kInfo,
              "Running elasticity filter to identify an infeasible subset of rows\n");
    iis_.clear();
  }
  auto quiet_solve = [&]() {
    // Output is off just for the solve and then set back to what it was, so the filter's own
    // progress lines still appear.
    const bool output_flag = options_.output_flag;
    options_.output_flag = false;
    const HgStatus status = recordedSolve(work, *this);
    options_.output_flag = output_flag;
    return status;
  };
  auto failed = [&]() {
    const bool time = model_status_ == HgModelStatus::kTimeLimit;
    work.status = time ? kIisModelStatusTimeLimit : kIisModelStatusUnknown;
    hgLogUser(options_.log_options, HgLogType::kError,
              time ? "Elasticity filter failed because time limit was reached\n"
                   : "Elasticity filter failed because it encountered an unknown model status\n");
    work.valid = false;
    iis_ = work;
    return finish(HgStatus::Error);
  };
  if (quiet_solve() != HgStatus::Ok) {
    if (!find_infeasible_rows) {
      work.status = model_status_ == HgModelStatus::kTimeLimit ? kIisModelStatusTimeLimit : kIisModelStatusUnknown;
      work.valid = false;
      iis_ = work;
      return finish(HgStatus::Error);
    }
    return failed();
  }
  work.valid = true;
  // The original costs were zeroed, so the objective prices the violations. A positive value means
  // that some bound had to give way, while zero means that the model holds without that.
  work.status = info_.objective_function_value > 0 ? kIisModelStatusReducible : kIisModelStatusFeasible;
  if (!find_infeasible_rows) {
    iis_ = work;
    return finish(HgStatus::Ok);
  }
  const double t = options_.primal_feasibility_tolerance;
  std::unordered_set<int> fixed_rows;
  int pass = 0;
  // Each pass fixes at 0 the elastic columns in use, which makes their bounds hard again, and
  // re-solves. For x >= 5 and x <= 3, the first solve may violate the lower row by 2; with that
  // fixed, the next violates the upper row, and with both fixed the LP is infeasible after two
  // passes. A pass that fixes nothing ends the loop, so it cannot run on for ever.
  for (;;) {
    pass++;
    int num_fixed = 0;
    for (size_t k = 0; k < ecol_col.size(); k++) {
      const int col = n0 + static_cast<int>(k);
      if (solution_.col_value[col] > t) {
        changeColBounds(col, 0, 0);
        num_fixed++;
      }
    }
    for (size_t k = 0; k < erow_col.size(); k++) {
      const int col = row_offset + static_cast<int>(k);
      if (solution_.col_value[col] > t) {
        changeColBounds(col, 0, 0);
        num_fixed++;
        fixed_rows.insert(erow_col[k]);
      }
    }
    work.reportIteration(options_, pass, static_cast<int>(fixed_rows.size()), pass == 1);
    // No elastic column is in use, so all the relaxed bounds hold within the tolerance and the
    // model is feasible after all.
    if (num_fixed == 0) {
      work.status = kIisModelStatusFeasible;
      break;
    }
    if (quiet_solve() != HgStatus::Ok) return failed();
    if (model_status_ == HgModelStatus::kInfeasible) break;
  }
  work.reportIteration(options_, pass, static_cast<int>(fixed_rows.size()), true);
  work.row_index.clear();
  work.row_bound.clear();
  work.col_index.clear();
  work.col_bound.clear();
  for (size_t k = 0; k < erow_col.size(); k++) {
    const int col = row_offset + static_cast<int>(k);
    // An elastic column starts with an infinite upper bound, so an upper bound of 0 marks one that
    // the loop fixed.
    if (lp.col_upper_[col] != 0) continue;
    // Both sides of a row may have been fixed. They lie next to each other, so comparing with the
    // last row added is enough to list the row once.
    if (!work.row_index.empty() && work.row_index.back() == erow_col[k]) continue;
    work.row_index.push_back(erow_col[k]);
  }
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "Elasticity filter after %d passes found an infeasible subset of %d rows\n", pass,
            static_cast<int>(fixed_rows.size()));
  work.valid = true;
  work.strategy = options_.iis_strategy;
  if (work.status == kIisModelStatusFeasible) {
    iis_ = work;
    return finish(HgStatus::Ok);
  }
  std::vector<int> position(m0, -1);
  for (size_t k = 0; k < work.row_index.size(); k++) position[work.row_index[k]] = static_cast<int>(k);
  HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  for (int j = 0; j < n0; j++) {
    bool in = false;
    // The rows added for elastic column bounds have numbers from m0 up and no place in position,
    // so the test against m0 must come before the lookup.
    for (int p = a.start_[j]; p < a.start_[j + 1] && !in; p++) in = a.index_[p] < m0 && position[a.index_[p]] >= 0;
    if (!in) continue;
    work.col_index.push_back(j);
    work.col_bound.push_back(seedStatus(lp.col_lower_[j], lp.col_upper_[j], false));
  }
  // Dropped serves here as "no side seen yet". The first fixed side of a row sets Lower or Upper,
  // and a second one makes it Boxed.
  work.row_bound.assign(work.row_index.size(), kIisBoundStatusDropped);
  for (size_t k = 0; k < erow_col.size(); k++) {
    const int col = row_offset + static_cast<int>(k);
    if (lp.col_upper_[col] != 0) continue;
    const int p = position[erow_col[k]];
    if (p < 0) continue;
    int& bs = work.row_bound[p];
    bs = bs == kIisBoundStatusDropped ? (erow_lower[k] ? kIisBoundStatusLower : kIisBoundStatusUpper)
                                      : kIisBoundStatusBoxed;
  }
  iis_ = work;
  return finish(HgStatus::Ok);
}

// Brings the altered model back to its original size, costs, bounds and name, whatever the
// outcome. Elastic rows and columns were appended at the end, so deleting from the original counts
// on removes just those.
HgStatus vavo_solver::elasticityFilterReturn(HgStatus return_status, const std::string& original_model_name,
                                             HgModelStatus original_model_status, int original_num_col,
                                             int original_num_row, const std::vector<double>& original_col_cost,
                                             const std::vector<double>& original_col_lower,
                                             const std::vector<double>& original_col_upper,
                                             const std::vector<HgVarType>& original_integrality) {
  // The result, objective and column values are saved first, because the changes to the model and
  // invalidateSolverData can discard them.
  const HgIis iis = iis_;
  const double objective = info_.objective_function_value;
  const std::vector<double> col_value = solution_.col_value;
  HgLp& lp = model_.lp_;
  if (lp.num_row_ > original_num_row) deleteRows(original_num_row, lp.num_row_ - 1);
  if (lp.num_col_ > original_num_col) deleteCols(original_num_col, lp.num_col_ - 1);
  // The basis belonged to the larger elastic LP and does not fit the restored one.
  basis_.valid = false;
  if (original_num_col > 0) {
    changeColsCost(0, original_num_col - 1, original_col_cost.data());
    changeColsBounds(0, original_num_col - 1, original_col_lower.data(), original_col_upper.data());
    if ((options_.iis_strategy & 16) && !original_integrality.empty())
      changeColsIntegrality(0, original_num_col - 1, original_integrality.data());
  }
  // Set directly: an empty original name is refused by passModelName but must come back too.
  lp.model_name_ = original_model_name;
  invalidateSolverData();
  if (return_status == HgStatus::Ok && static_cast<int>(col_value.size()) >= original_num_col) {
    // The relaxation's primal values stay, with row values to match.
    solution_.col_value.assign(col_value.begin(), col_value.begin() + original_num_col);
    lp.a_matrix_.ensureColwise();
    // Row values are computed afresh from the original matrix. Those of the elastic solve included
    // the elastic columns and would not match the values that are kept.
    lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
    solution_.value_valid = true;
    info_.objective_function_value = objective;
    getKktFailures(options_, model_, solution_, basis_, info_);
    info_.valid = true;
  }
  // Set after invalidateSolverData, so that the status from before the filter is what the caller
  // finds. The outcome of the elastic solves is reported through iis_ instead.
  model_status_ = original_model_status;
  iis_ = iis;
  return return_status;
}

}  // namespace vavo
