// Ill-conditioning of the basis matrix: an auxiliary LP finds multipliers y with e^T y = 1 that make
// B^T y (constraint view) or B y (column view) small, and names the rows or basic variables involved.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// M = B (column view) or B^T (constraint view), column by column, from the basic-variable list.
// B's column is column j of A for a basic column j and -e_i for a basic row i.
std::vector<std::vector<std::pair<int, double>>> basisColumns(const HgLp& lp, const std::vector<int>& basic,
                                                             bool constraint_view) {
  // The loops read start_ by column and index basic up to m - 1, so the matrix must be column-wise
  // and the list must hold m entries. Both LP builders call ensureColwise and basicList first.
  const int m = lp.num_row_, n = lp.num_col_;
  const HgSparseMatrix& a = lp.a_matrix_;
  std::vector<std::vector<std::pair<int, double>>> b(m);
  for (int k = 0; k < m; k++) {
    const int v = basic[k];
    if (v < n) {
      for (int p = a.start_[v]; p < a.start_[v + 1]; p++) b[k].push_back({a.index_[p], a.value_[p]});
    } else {
      b[k].push_back({v - n, -1.0});
    }
  }
  if (!constraint_view) return b;
  // Transposes by scattering: entry (i, v) of column k becomes entry (k, v) of column i. Since k
  // rises, each new column comes out sorted by index.
  std::vector<std::vector<std::pair<int, double>>> t(m);
  for (int k = 0; k < m; k++)
    for (auto [i, v] : b[k]) t[i].push_back({k, v});
  return t;
}

// The order fixed here defines the columns of B: basic columns first, then basic rows shifted by
// num_col_. With 3 columns, row 1 is stored as 4. The report later decodes positions with this
// same list, so the order must not change in between.
void basicList(const HgLp& lp, const HgBasis& basis, std::vector<int>& basic) {
  basic.clear();
  for (int j = 0; j < lp.num_col_; j++)
    if (basis.col_status[j] == HgBasisStatus::kBasic) basic.push_back(j);
  for (int i = 0; i < lp.num_row_; i++)
    if (basis.row_status[i] == HgBasisStatus::kBasic) basic.push_back(lp.num_col_ + i);
}

// Needs the leading 0 that startLp puts in start_; each call then appends only the end of its own
// column, which is also the start of the next one.
void addColumn(HgLp& lp, double cost, double lower, double upper, const std::vector<std::pair<int, double>>& entries) {
  lp.col_cost_.push_back(cost);
  lp.col_lower_.push_back(lower);
  lp.col_upper_.push_back(upper);
  for (auto [i, v] : entries) {
    lp.a_matrix_.index_.push_back(i);
    lp.a_matrix_.value_.push_back(v);
  }
  lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  lp.num_col_++;
}

void startLp(HgLp& lp, int num_row) {
  lp.clear();
  lp.num_row_ = num_row;
  lp.a_matrix_.format_ = MatrixFormat::kColwise;
  lp.a_matrix_.start_.assign(1, 0);
  lp.a_matrix_.index_.clear();
  lp.a_matrix_.value_.clear();
}

void finishLp(HgLp& lp) {
  lp.a_matrix_.num_col_ = lp.num_col_;
  lp.a_matrix_.num_row_ = lp.num_row_;
}

}  // namespace

// Minimises the 1-norm of M y, where M is the chosen view of the basis. Rows 0 to m - 1 say M y +
// p - q = 0 with p, q >= 0 at cost 1 each, so a component of -0.2 is balanced by p = 0.2 and costs
// 0.2. The last row forces the entries of y to sum to 1, which rules out y = 0.
void vavo_solver::formIllConditioningLp0(HgLp& lp, std::vector<int>& basic, bool constraint_view) {
  HgLp& model_lp = model_.lp_;
  model_lp.a_matrix_.ensureColwise();
  basicList(model_lp, basis_, basic);
  const int m = model_lp.num_row_;
  const auto columns = basisColumns(model_lp, basic, constraint_view);
  startLp(lp, m + 1);
  lp.row_lower_.assign(m, 0.0);
  lp.row_upper_.assign(m, 0.0);
  lp.row_lower_.push_back(1.0);
  lp.row_upper_.push_back(1.0);
  // The multipliers must be the first m columns, because the analysis reads y from col_value[0] to
  // col_value[m - 1]. They are free, as y may have either sign.
  for (int k = 0; k < m; k++) {
    auto entries = columns[k];
    entries.push_back({m, 1.0});
    addColumn(lp, 0, -kHgInf, kHgInf, entries);
  }
  for (int i = 0; i < m; i++) {
    addColumn(lp, 1, 0, kHgInf, {{i, 1.0}});
    addColumn(lp, 1, 0, kHgInf, {{i, -1.0}});
  }
  finishLp(lp);
}

// Swaps goal and limit compared with the other LP: it minimises the 1-norm of y while bound caps
// that of M y. The rows are, in blocks of m, M y - s + t = 0, y - u + w = 0 and u + w - IfsPlus +
// IfsMinus = 0, then the sum of y equal to 1, then the sum of s + t at most bound. For y_k = -2, w
// = 2 and IfsPlus = 2, giving cost 2.
void vavo_solver::formIllConditioningLp1(HgLp& lp, std::vector<int>& basic, bool constraint_view, double bound) {
  HgLp& model_lp = model_.lp_;
  model_lp.a_matrix_.ensureColwise();
  basicList(model_lp, basis_, basic);
  const int m = model_lp.num_row_;
  const auto columns = basisColumns(model_lp, basic, constraint_view);
  startLp(lp, 3 * m + 2);
  lp.row_lower_.assign(3 * m, 0.0);
  lp.row_upper_.assign(3 * m, 0.0);
  lp.row_lower_.push_back(1.0);
  lp.row_upper_.push_back(1.0);
  // This row has to stay last, since the analysis reads its activity with row_value.back().
  lp.row_lower_.push_back(-kHgInf);
  lp.row_upper_.push_back(bound);
  // Names are matched to columns by position, so each addColumn here is followed by exactly one
  // call to this.
  auto named = [&](const std::string& name) { lp.col_names_.push_back(name); };
  for (int k = 0; k < m; k++) {
    auto entries = columns[k];
    entries.push_back({m + k, 1.0});
    entries.push_back({3 * m, 1.0});
    addColumn(lp, 0, -kHgInf, kHgInf, entries);
    named("y_" + std::to_string(k));
  }
  for (int i = 0; i < m; i++) {
    addColumn(lp, 0, 0, kHgInf, {{m + i, -1.0}, {2 * m + i, 1.0}});
    named("u_" + std::to_string(i));
    addColumn(lp, 0, 0, kHgInf, {{m + i, 1.0}, {2 * m + i, 1.0}});
    named("w_" + std::to_string(i));
  }
  for (int i = 0; i < m; i++) {
    addColumn(lp, 0, 0, kHgInf, {{i, -1.0}, {3 * m + 1, 1.0}});
    named("s_" + std::to_string(i));
    addColumn(lp, 0, 0, kHgInf, {{i, 1.0}, {3 * m + 1, 1.0}});
    named("t_" + std::to_string(i));
  }
  for (int i = 0; i < m; i++) {
    addColumn(lp, 1, 0, kHgInf, {{2 * m + i, -1.0}});
    named("IfsPlus_" + std::to_string(i));
    addColumn(lp, 1, 0, kHgInf, {{2 * m + i, 1.0}});
    named("IfsMinus_" + std::to_string(i));
  }
  finishLp(lp);
}

// The validity check is made here only; computeIllConditioning assumes a basis that is already
// valid.
HgStatus vavo_solver::getIllConditioning(HgIllConditioning& ill_conditioning, bool constraint_view, int method,
                                         double ill_conditioning_bound) {
  if (!basis_.valid) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot get ill-conditioning without a valid basis\n");
    return HgStatus::Error;
  }
  return computeIllConditioning(ill_conditioning, constraint_view, method, ill_conditioning_bound);
}

HgStatus vavo_solver::computeIllConditioning(HgIllConditioning& ill_conditioning, bool constraint_view, int method,
                                             double bound) {
  ill_conditioning.clear();
  const HgLogOptions& log_options = options_.log_options;
  const HgLp& lp = model_.lp_;
  const int m = lp.num_row_;
  // The auxiliary LP is solved in a separate, silent solver, so this solver's own basis and
  // solution are not overwritten.
  vavo_solver local;
  local.setOptionValue("output_flag", false);
  std::vector<int> basic;
  HgLp aux;
  if (method == 0)
    formIllConditioningLp0(aux, basic, constraint_view);
  else
    formIllConditioningLp1(aux, basic, constraint_view, bound);
  const char* view = constraint_view ? "Constraint" : "Column";
  HgStatus status = local.passModel(std::move(aux));
  if (status != HgStatus::Error) status = local.run();
  const HgModelStatus ms = local.getModelStatus();
  // Infeasibility is accepted for method 1 because its cap on M y can be too tight for any y that
  // sums to 1; it is handled separately below.
  const bool usable = method == 0   ? ms == HgModelStatus::kOptimal
                      : method == 1 ? (ms == HgModelStatus::kOptimal || ms == HgModelStatus::kInfeasible)
                                    : true;
  // Anything but Ok counts as failure here, a warning included.
  if (status != HgStatus::Ok || !usable) {
    hgLogUser(log_options, HgLogType::kInfo, "\n%s view ill-conditioning analysis has failed\n", view);
    return HgStatus::Error;
  }
  // Returns Ok with an empty record, so a caller must not take Ok to mean that multipliers were
  // found. A bound of 0.001 leads to the suggestion 0.01.
  if (method == 1 && ms == HgModelStatus::kInfeasible) {
    hgLogUser(log_options, HgLogType::kInfo,
              "\n%s view ill-conditioning bound of %g is insufficient for analysis: try %g\n", view, bound, 10 * bound);
    return HgStatus::Ok;
  }
  const HgSolution& solution = local.getSolution();
  // Because the entries of y sum to 1, this norm is at least 1 up to solver tolerance, which keeps
  // the divisions below away from zero.
  double y_norm = 0;
  for (int k = 0; k < m; k++) y_norm += std::fabs(solution.col_value[k]);
  // The size of M y is the objective for method 0 and the activity of the capped last row
  // otherwise. Dividing by the norm of y removes its scale: 0.002 with a norm of 4 reports 0.0005.
  const double product_norm = method == 0 ? local.getInfo().objective_function_value : solution.row_value.back();
  hgLogUser(log_options, HgLogType::kInfo,
            "\n%s view ill-conditioning analysis: 1-norm distance of basis matrix from singularity is estimated to "
            "be %g\n",
            view, product_norm / y_norm);
  std::vector<std::pair<double, int>> share;
  for (int k = 0; k < m; k++) {
    // Shares of 1e-6 or less are dropped as negligible, so the recorded magnitudes may add up to
    // slightly under 1.
    const double v = std::fabs(solution.col_value[k]) / y_norm;
    if (v > 1e-6) share.push_back({v, k});
  }
  // Sorted ascending and then walked backwards, so the largest share comes first and ties go to
  // the higher index. Shares 0.25, 0.5, 0.25 are recorded in the order 1, 2, 0.
  std::sort(share.begin(), share.end());
  for (auto it = share.rbegin(); it != share.rend(); ++it)
    ill_conditioning.record.push_back({it->second, solution.col_value[it->second] / y_norm});

  // Readable report of the rows (constraint view) or basic variables (column view) involved.
  const bool row_names = static_cast<int>(lp.row_names_.size()) == m;
  // Names are used only when there is one for every column; otherwise column 3 prints as C3.
  const bool col_names = static_cast<int>(lp.col_names_.size()) == lp.num_col_;
  auto row_name = [&](int i) { return row_names ? lp.row_names_[i] : "R" + std::to_string(i); };
  auto col_name = [&](int j) { return col_names ? lp.col_names_[j] : "C" + std::to_string(j); };
  std::stringstream ss;
  // Logs the pending text, if there is any, and empties the stream so that the next piece starts a
  // fresh line.
  auto flush = [&]() {
    if (!ss.str().empty()) hgLogUser(log_options, HgLogType::kInfo, "%s\n", ss.str().c_str());
    ss.str("");
  };
  // Works on a copy, because converting the model's own matrix to row-wise would break the
  // column-wise access used elsewhere in this function.
  HgSparseMatrix rowwise = lp.a_matrix_;
  if (constraint_view) rowwise.ensureRowwise();
  const HgSparseMatrix& colwise = lp.a_matrix_;
  for (const auto& rec : ill_conditioning.record) {
    ss << "(Mu=" << rec.multiplier << ")";
    if (constraint_view) {
      const int r = rec.index;
      ss << row_name(r) << ": ";
      const double lower = lp.row_lower_[r], upper = lp.row_upper_[r];
      // An equality prints its value once, at the end, after "= ". Bounds 2 and 5 print as 2 <=
      // ... <= 5, and an infinite bound is left out.
      if (lower != upper && lower > -kHgInf) ss << lower << " <= ";
      const int begin = rowwise.start_[r], end = rowwise.start_[r + 1];
      for (int p = begin; p < end; p++) {
        // k is the position within the row, used to suppress a leading plus sign. Coefficients 1,
        // -1, 2.5 on the first three columns print as C0 - C1 + 2.5 C2.
        const int k = p - begin;
        const double v = rowwise.value_[p];
        if (std::fabs(v) < 1e-8) {
          ss << "+ 0";
        } else if (std::fabs(v - 1) < 1e-8) {
          if (k > 0) ss << "+ ";
        } else if (std::fabs(v + 1) < 1e-8) {
          ss << (k > 0 ? "- " : "-");
        } else if (v < 0) {
          ss << (k > 0 ? "- " : "-") << -v << " ";
        } else {
          if (k > 0) ss << "+ ";
          ss << v << " ";
        }
        ss << col_name(rowwise.index_[p]) << " ";
        // Wraps only when more terms follow, so a row never ends with an indented blank line.
        if (ss.str().size() > 72 && p + 1 < end) {
          flush();
          ss << "  ";
        }
      }
      if (upper < kHgInf) ss << (upper == lower ? "= " : "<= ") << upper;
      flush();
    } else {
      // The record holds a position in the basis, so it must go through basic to reach the actual
      // variable.
      const int v = basic[rec.index];
      if (v < lp.num_col_) {
        ss << col_name(v) << ": ";
        // Set after a wrap, when the separator already closes the previous line; the next entry
        // then gets plain indentation instead of a second bar.
        bool broken = false;
        const int begin = colwise.start_[v], end = colwise.start_[v + 1];
        for (int p = begin; p < end; p++) {
          if (p > begin) ss << (broken ? "  " : " | ");
          broken = false;
          const double value = colwise.value_[p];
          if (std::fabs(value) < 1e-8)
            ss << "+ 0";
          else if (std::fabs(value - 1) < 1e-8) {
          } else if (std::fabs(value + 1) < 1e-8)
            ss << "-";
          else if (value < 0)
            ss << "-" << -value << " ";
          else
            ss << value << " ";
          ss << row_name(colwise.index_[p]);
          if (ss.str().size() > 72 && p + 1 < end) {
            ss << " | ";
            flush();
            broken = true;
          }
        }
      } else {
        // A basic row contributes just one -1 entry to B, so its name says everything and no
        // coefficients are listed.
        ss << "Slack_" << row_name(v - lp.num_col_) << ": ";
      }
      flush();
    }
  }
  return HgStatus::Ok;
}

}  // namespace vavo
