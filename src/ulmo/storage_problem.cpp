/*
 * Copies an LP storage into the arrays the simplex works on, always as a minimisation, and turns
 * the resulting objective back into the storage's sense. Checking goes along with copying and
 * stops at the first bad value, so the output may be half filled when the conversion returns
 * false. Costs and variable bounds come first, then row borders, then the cells, which are sorted
 * by column and freed of repeats. The way back relies on the sense flag and offset that the
 * conversion left in the output.
 */
#include "ulmo/storage_problem.hpp"

#include <algorithm>
#include <cmath>

namespace zr::ulmo {

bool build_problem(const zr::lp::lp_storage& s, storage_problem& out, std::string& error) {
  const size_t m = s.get_row_count();
  const size_t n = s.get_col_count();
  // Half the int32_t range for each count, so that an index such as cols + i for the logical of
  // row i still fits.
  if (m > INT32_MAX / 2 || n > INT32_MAX / 2) {
    error = "model too large";
    return false;
  }
  lp_problem& p = out.problem;
  p.rows = static_cast<int32_t>(m);
  p.cols = static_cast<int32_t>(n);
  out.maximize = s.get_maximization();
  out.objective_offset = s.get_objective_offset();
  if (!std::isfinite(out.objective_offset)) {
    error = "objective offset is not finite";
    return false;
  }
  // Negated together with the costs: max 3x + 5 becomes min -3x - 5.
  p.objective_offset = out.maximize ? -out.objective_offset : out.objective_offset;
  p.summary = s.to_string();
  out.has_quadratic = s.is_objective_quadratic();
  out.has_integers = false;
  p.cost.assign(n, 0.0);
  p.col_lower.resize(n);
  p.col_upper.resize(n);
  for (size_t j = 0; j < n; ++j) {
    double c = s.get_objective_coef(j);
    if (std::isnan(c) || std::isinf(c)) {
      error = "objective coefficient is not finite";
      return false;
    }
    p.cost[j] = out.maximize ? -c : c;
    const zr::lp::var_type t = s.get_var_type(j);
    const bool semi = t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int;
    double lo = s.get_lower_var_bound(j), up = s.get_upper_var_bound(j);
    // A semi column with crossed bounds can only be 0.
    if (semi && lo > up) lo = up = 0.0;
    // A lower bound of plus infinity or an upper one of minus infinity admits no finite value; a
    // free column, infinite on both sides, passes.
    if (std::isnan(lo) || std::isnan(up) || lo > up || lo == zr::lp::c_infinity || up == -zr::lp::c_infinity) {
      error = "variable bounds are contradictory or not numbers";
      return false;
    }
    p.col_lower[j] = lo;
    p.col_upper[j] = up;
    if (t != zr::lp::var_type::floating) out.has_integers = true;
    // A semi-continuous column is 0 or within its bounds: its relaxation spans both.
    if (semi) {
      // Bounds [2, 5] become [0, 5], and [-4, -1] become [-4, 0].
      p.col_lower[j] = std::min(lo, 0.0);
      p.col_upper[j] = std::max(up, 0.0);
    }
  }
  p.row_lower.resize(m);
  p.row_upper.resize(m);
  for (size_t i = 0; i < m; ++i) {
    const double lo = s.get_row_left_border(i), up = s.get_row_right_border(i);
    if (std::isnan(lo) || std::isnan(up) || lo > up || lo == zr::lp::c_infinity || up == -zr::lp::c_infinity) {
      error = "row borders are contradictory or not numbers";
      return false;
    }
    p.row_lower[i] = lo;
    p.row_upper[i] = up;
  }
  // Cells by column; a repeated position keeps the value listed last, as the model does.
  const auto& cells = s.get_cells();
  // Counts are kept one place ahead, so the running sum turns count[j] into the start of column j:
  // columns with 2, 0 and 3 cells give 0, 2, 2, 5.
  std::vector<int32_t> count(n + 1, 0);
  for (const auto& c : cells) {
    if (c.row >= m || c.col >= n) {
      error = "matrix cell outside the model";
      return false;
    }
    if (!std::isfinite(c.value)) {
      error = "matrix cell is not finite";
      return false;
    }
    ++count[c.col + 1];
  }
  for (size_t j = 0; j < n; ++j) count[j + 1] += count[j];
  std::vector<int32_t> idx(cells.size());
  std::vector<double> val(cells.size());
  // The write positions move, while count must stay intact as the column limits for the pass
  // below. Cells keep their storage order within a column, which the rule for repeats needs.
  std::vector<int32_t> fill(count.begin(), count.end() - 1);
  for (const auto& c : cells) {
    const int32_t t = fill[c.col]++;
    idx[t] = static_cast<int32_t>(c.row);
    val[t] = c.value;
  }
  p.a.rows = p.rows;
  p.a.cols = p.cols;
  p.a.start.assign(1, 0);
  p.a.index.clear();
  p.a.value.clear();
  // Place of row i in p.a.index for the current column, or -1. Row 4 listed with 1.0 and then 3.0
  // leaves one entry, 3.0.
  std::vector<int32_t> where(m, -1);
  for (size_t j = 0; j < n; ++j) {
    const int32_t base = static_cast<int32_t>(p.a.index.size());
    for (int32_t t = count[j]; t < count[j + 1]; ++t) {
      const int32_t i = idx[t];
      if (where[i] >= 0) {
        p.a.value[where[i]] = val[t];  // the cell listed last wins
      } else {
        where[i] = static_cast<int32_t>(p.a.index.size());
        p.a.index.push_back(i);
        p.a.value.push_back(val[t]);
      }
    }
    // Only the rows touched are reset, which avoids a full sweep per column; a stale place would
    // make the next column overwrite this one's values.
    for (size_t t = base; t < p.a.index.size(); ++t) where[p.a.index[t]] = -1;
    p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
  }
  return true;
}

// With maximize set, r.objective = -6 and an offset of 5 give 11.
double storage_objective(const storage_problem& p, const simplex_result& r) {
  const double v = r.objective;
  return (p.maximize ? -v : v) + p.objective_offset;
}

}  // namespace zr::ulmo
