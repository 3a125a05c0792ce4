#include "vavo/lp_data/HgResultCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "model/point_check.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

namespace {

using real = long double;

// A sum of terms in double is known only to this share of the sum of their magnitudes: values that
// are themselves rounded cannot place it closer.
constexpr real kDigitsLost = 1e-12L;

bool finiteValue(double v) { return std::isfinite(v); }

real allowance(double bound) { return std::max<real>(1.0L, std::fabs(static_cast<real>(bound))); }

// Adds coefficient v at the bound `at` to a row's reach: a fixed column's term is exact but for its
// rounding, any other moves by the column's tolerance through its coefficient. False at an infinite bound.
bool addReach(real v, double at, bool fixed, real& sum, real& slack, real& round) {
  if (!std::isfinite(at)) return false;
  sum += v * at;
  if (fixed)
    round += kDigitsLost * std::fabs(v * at);
  else
    slack += std::fabs(v) * allowance(at);
  return true;
}


// Whether row `second` is `ratio` times row `first` (the same columns, in order) but for round-off.
bool multipleOf(const std::vector<std::pair<int, double>>& first, const std::vector<std::pair<int, double>>& second,
                double& ratio) {
  if (first.empty() || first.size() != second.size()) return false;
  ratio = second[0].second / first[0].second;
  bool multiple = std::isfinite(ratio) && ratio != 0.0;
  for (size_t k = 0; k < first.size() && multiple; k++)
    multiple = first[k].first == second[k].first &&
               std::fabs(static_cast<real>(second[k].second) - static_cast<real>(ratio) * first[k].second) <=
                   kDigitsLost * std::fabs(second[k].second);
  return multiple;
}

// The certificate ratio on row s and -1 on row t = ratio * row s, or its negative, as the general
// check measures it: the multiple test leaves every column's sum within the share of its terms that
// the check takes for round-off, so no column counts and the two sides' gap against their tolerance
// is the whole proof. A multiplier whose side is infinite leaves one row, which the row test covers.
bool pairSeparates(const HgLp& lp, int s, int t, double ratio, double primal_tolerance) {
  for (const real sign : {1.0L, -1.0L}) {
    real low = 0.0L, slack = 0.0L, round = 0.0L;
    bool finite = true;
    for (const auto& [i, y] : {std::pair<int, real>{s, sign * ratio}, std::pair<int, real>{t, -sign}})
      finite = finite && addReach(-y, y > 0.0L ? lp.row_upper_[i] : lp.row_lower_[i], false, low, slack, round);
    if (finite && low > 0.0L && low / std::max<real>(slack * primal_tolerance + round, 1e-300L) > 1.0L) return true;
  }
  return false;
}

bool sizesOk(const HgLp& lp, const HgSparseMatrix& a) {
  return static_cast<int>(lp.col_cost_.size()) >= lp.num_col_ && static_cast<int>(lp.col_lower_.size()) >= lp.num_col_ &&
         static_cast<int>(lp.col_upper_.size()) >= lp.num_col_ && static_cast<int>(lp.row_lower_.size()) >= lp.num_row_ &&
         static_cast<int>(lp.row_upper_.size()) >= lp.num_row_ && a.num_col_ == lp.num_col_ &&
         static_cast<int>(a.start_.size()) > lp.num_col_;
}

// Worst violation of the bounds over its allowance; act receives A x, summed without loss. A row
// allows the tolerance of its side and the rounding of its own terms (a point in double places a
// sum no closer than a few units in the last place of its largest term).
real primalViolation(const HgLp& lp, const HgSparseMatrix& a, const std::vector<double>& x, double tolerance,
                     std::vector<real>& act) {
  act.assign(lp.num_row_, 0.0L);
  std::vector<zr::lp::exact_activity> sum(lp.num_row_);
  real worst = 0.0L;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = x[j];
    if (!finiteValue(v)) return INFINITY;
    worst = std::max<real>(worst, zr::lp::side_excess(v, lp.col_lower_[j], lp.col_upper_[j], tolerance, 0.0));
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) sum[a.index_[e]].add(a.value_[e], v);
  }
  for (int i = 0; i < lp.num_row_; i++) {
    act[i] = sum[i].value();
    worst = std::max<real>(worst, zr::lp::side_excess(sum[i].value(), lp.row_lower_[i], lp.row_upper_[i], tolerance,
                                                      zr::lp::term_rounding(sum[i].largest_term())));
  }
  return worst;
}

// The largest |a_ij| of each row, at least 1: the unit of a row in equilibrated terms.
std::vector<real> rowUnits(const HgLp& lp, const HgSparseMatrix& a) {
  std::vector<real> unit(lp.num_row_, 1.0L);
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++)
      unit[a.index_[e]] = std::max(unit[a.index_[e]], std::fabs(static_cast<real>(a.value_[e])));
  return unit;
}

// Rows with the same cells are one row to the duals: only the sum of their duals moves a reduced cost.
// An equation written as a <= row and a >= row carries its dual on either, and a solve may split it with
// the wrong sign on one of them; the sum goes to a row of the group whose side takes its sign (y > 0
// needs a finite lower side, y < 0 a finite upper one in the minimising form).
void gatherDualsOfEqualRows(const HgLp& lp, const HgSparseMatrix& a, std::vector<real>& y) {
  auto wrong = [&](int i) {
    return (y[i] > 0.0L && !std::isfinite(lp.row_lower_[i])) || (y[i] < 0.0L && !std::isfinite(lp.row_upper_[i]));
  };
  bool any = false;
  for (int i = 0; i < lp.num_row_ && !any; i++) any = wrong(i);
  if (!any) return;
  std::vector<std::vector<std::pair<int, double>>> cells(lp.num_row_);
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) cells[a.index_[e]].emplace_back(j, a.value_[e]);
  std::map<std::vector<std::pair<int, double>>, std::vector<int>> groups;
  for (int i = 0; i < lp.num_row_; i++)
    if (!cells[i].empty()) groups[cells[i]].push_back(i);
  for (const auto& [row_cells, rows] : groups) {
    if (rows.size() < 2) continue;
    bool split = false;
    real total = 0.0L;
    for (const int i : rows) {
      split = split || wrong(i);
      total += y[i];
    }
    if (!split) continue;
    for (const int i : rows) {
      if (total > 0.0L ? !std::isfinite(lp.row_lower_[i]) : !std::isfinite(lp.row_upper_[i])) continue;
      for (const int k : rows) y[k] = 0.0L;
      y[i] = total;
      break;
    }
  }
}


// ---- Certificates in exact terms

// A sum of products of doubles in double-double is exact but for a share of this size of its terms'
// magnitudes: a sign past it is the sign of the exact sum over the model's doubles.
constexpr double kExactShare = 1e-28;

// The multiplier or ray entry moved by `delta` and then a few units in its last place the same way:
// the move, itself rounded, lands on the side asked.
double movedPast(double value, double delta) {
  double moved = value + delta;
  for (int k = 0; k < 2; k++) moved = std::nextafter(moved, delta > 0 ? INFINITY : -INFINITY);
  return moved;
}

// Whether y, or -y, proves the model infeasible in exact terms: with g = A'y, the minimum of g.x - y.r
// over the boxes of x and r is positive. A multiplier towards an infinite side counts as zero. A
// column whose g faces an infinite bound has g of the wrong sign only by the round-off of the solve
// that left it; the multiplier of its largest entry takes that share, and the sums are formed again.
bool exactFarkasOneSign(const HgLp& lp, const HgSparseMatrix& a, std::vector<double> y) {
  for (int i = 0; i < lp.num_row_; i++)
    if ((y[i] > 0 && !std::isfinite(lp.row_upper_[i])) || (y[i] < 0 && !std::isfinite(lp.row_lower_[i]))) y[i] = 0;
  std::vector<HgCDouble> g(lp.num_col_);
  std::vector<double> scale(lp.num_col_);
  constexpr int kPasses = 4;
  for (int pass = 0;; pass++) {
    bool repaired = true;
    for (int j = 0; j < lp.num_col_; j++) {
      g[j] = 0.0;
      scale[j] = 0.0;
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
        g[j] += HgCDouble(a.value_[e]) * y[a.index_[e]];
        scale[j] += std::fabs(a.value_[e] * y[a.index_[e]]);
      }
      const double v = g[j].value();
      if (std::fabs(v) <= kExactShare * scale[j]) continue;
      if (std::isfinite(v > 0 ? lp.col_lower_[j] : lp.col_upper_[j])) continue;
      repaired = false;
      if (pass == kPasses) break;
      int best = -1;
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++)
        if (y[a.index_[e]] != 0 && (best < 0 || std::fabs(a.value_[e]) > std::fabs(a.value_[best]))) best = e;
      if (best < 0) return false;
      const int i = a.index_[best];
      const double moved = movedPast(y[i], -v / a.value_[best]);
      // The multiplier keeps its side and nearly its value: more is no round-off.
      if ((moved > 0) != (y[i] > 0) || std::fabs(moved - y[i]) > 1e-12 * std::fabs(y[i])) return false;
      y[i] = moved;
    }
    if (repaired) break;
    if (pass == kPasses) return false;
  }
  HgCDouble low = 0.0;
  double terms = 0.0;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = g[j].value();
    if (std::fabs(v) <= kExactShare * scale[j]) continue;
    const double at = v > 0 ? lp.col_lower_[j] : lp.col_upper_[j];
    if (!std::isfinite(at)) return false;
    low += g[j] * at;
    terms += std::fabs(v * at);
  }
  for (int i = 0; i < lp.num_row_; i++) {
    if (y[i] == 0) continue;
    const double at = y[i] > 0 ? lp.row_upper_[i] : lp.row_lower_[i];
    low -= HgCDouble(y[i]) * at;
    terms += std::fabs(y[i] * at);
  }
  return low.value() > kExactShare * std::max(terms, 1e-300);
}

bool exactFarkas(const HgLp& lp, const HgSparseMatrix& a, const std::vector<double>& y) {
  std::vector<double> negated(y.begin(), y.begin() + lp.num_row_);
  for (double& v : negated) v = -v;
  return exactFarkasOneSign(lp, a, std::vector<double>(y.begin(), y.begin() + lp.num_row_)) ||
         exactFarkasOneSign(lp, a, negated);
}

// Whether d is a ray of descent of the model in exact terms: every entry towards a finite column bound
// zero, every row moving only towards an infinite border, and c.d < 0. An entry that only its round-off
// moves towards a finite column bound is zero; a row that only round-off moves towards a finite border
// is kept by its largest entry free to move, and the sums are formed again.
bool exactRay(const HgLp& lp, const HgSparseMatrix& a, std::vector<double> d) {
  double largest = 0;
  for (int j = 0; j < lp.num_col_; j++) largest = std::max(largest, std::fabs(d[j]));
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  auto blocked = [&](int j, double v) {
    return (v > 0 && std::isfinite(lp.col_upper_[j])) || (v < 0 && std::isfinite(lp.col_lower_[j]));
  };
  for (int j = 0; j < lp.num_col_; j++)
    if (blocked(j, d[j])) {
      if (std::fabs(d[j]) > 1e-12 * largest) return false;
      d[j] = 0;
    }
  HgSparseMatrix rows = a;
  rows.ensureRowwise();
  std::vector<HgCDouble> ar(lp.num_row_);
  constexpr int kPasses = 4;
  for (int pass = 0;; pass++) {
    std::fill(ar.begin(), ar.end(), HgCDouble(0.0));
    std::vector<double> scale(lp.num_row_, 0.0);
    for (int j = 0; j < lp.num_col_; j++)
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
        ar[a.index_[e]] += HgCDouble(a.value_[e]) * d[j];
        scale[a.index_[e]] += std::fabs(a.value_[e] * d[j]);
      }
    bool kept = true;
    for (int i = 0; i < lp.num_row_; i++) {
      const double v = ar[i].value();
      if (std::fabs(v) <= kExactShare * scale[i]) continue;
      if (!std::isfinite(v > 0 ? lp.row_upper_[i] : lp.row_lower_[i])) continue;
      kept = false;
      if (pass == kPasses) break;
      int best = -1;
      for (int e = rows.start_[i]; e < rows.start_[i + 1]; e++) {
        const int k = rows.index_[e];
        if (blocked(k, -v / rows.value_[e]) || (best >= 0 && std::fabs(rows.value_[e]) <= std::fabs(rows.value_[best])))
          continue;
        best = e;
      }
      if (best < 0) return false;
      const int k = rows.index_[best];
      const double moved = movedPast(d[k], -v / rows.value_[best]);
      if (blocked(k, moved) || std::fabs(moved - d[k]) > 1e-12 * largest) return false;
      d[k] = moved;
    }
    if (kept) break;
    if (pass == kPasses) return false;
  }
  const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
  HgCDouble descent = 0.0;
  double terms = 0.0;
  for (int j = 0; j < lp.num_col_; j++) {
    descent += HgCDouble(sense * lp.col_cost_[j]) * d[j];
    terms += std::fabs(lp.col_cost_[j] * d[j]);
  }
  return descent.value() < -kExactShare * terms;
}

}  // namespace

const HgSparseMatrix& colwise(const HgLp& lp, HgSparseMatrix& copy) {
  if (lp.a_matrix_.isColwise()) return lp.a_matrix_;
  copy = lp.a_matrix_;
  copy.ensureColwise();
  return copy;
}

bool hasContradictoryBounds(const HgLp& lp, double primal_tolerance) {
  auto crossed = [&](double l, double u) { return l > u && l - u > primal_tolerance * std::max(1.0, std::min(std::fabs(l), std::fabs(u))); };
  for (int j = 0; j < lp.num_col_; j++)
    if (crossed(lp.col_lower_[j], lp.col_upper_[j])) return true;
  for (int i = 0; i < lp.num_row_; i++)
    if (crossed(lp.row_lower_[i], lp.row_upper_[i])) return true;
  // A row that its columns' bounds keep off a border is a certificate on its own (its multiplier alone),
  // measured as any other: the simplex may prove the model infeasible through another row instead, one
  // whose contradiction lies within the tolerance, and its certificate is refused. A fixed column sits on
  // its bound, so its term moves by its rounding only: 2e9 x <= -1 with x fixed at 0 misses by a whole
  // unit, which the tolerance of a free column (2e9 * 1e-7) would hide.
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a)) return false;
  const int m = lp.num_row_;
  std::vector<real> low(m, 0.0L), high(m, 0.0L), low_slack(m, 0.0L), high_slack(m, 0.0L), low_round(m, 0.0L),
      high_round(m, 0.0L);
  std::vector<char> low_finite(m, 1), high_finite(m, 1);
  auto reach = [](real v, double at, bool fixed, real& sum, real& slack, real& round, char& finite) {
    if (!addReach(v, at, fixed, sum, slack, round)) finite = 0;
  };
  for (int j = 0; j < lp.num_col_; j++) {
    const bool fixed = lp.col_lower_[j] == lp.col_upper_[j];
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const int i = a.index_[e];
      const real v = a.value_[e];
      if (v == 0.0L) continue;
      reach(v, v > 0.0L ? lp.col_lower_[j] : lp.col_upper_[j], fixed, low[i], low_slack[i], low_round[i],
            low_finite[i]);
      reach(v, v > 0.0L ? lp.col_upper_[j] : lp.col_lower_[j], fixed, high[i], high_slack[i], high_round[i],
            high_finite[i]);
    }
  }
  for (int i = 0; i < m; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    if (low_finite[i] && std::isfinite(u) &&
        low[i] - u > (low_slack[i] + allowance(u)) * primal_tolerance + low_round[i])
      return true;
    if (high_finite[i] && std::isfinite(l) &&
        l - high[i] > (high_slack[i] + allowance(l)) * primal_tolerance + high_round[i])
      return true;
  }
  // Two rows, one a multiple of the other, whose borders exclude each other are a certificate of their
  // own, measured as any other: the simplex may prove the model infeasible through rows of huge terms
  // instead (x2 + 2 x4 <= 1 beside x2 + 2 x4 >= 2, proved through rows of sides 1e9 and 4e9 whose
  // contradiction lies within their tolerance, solve after solve), and its certificate is refused.
  // Rows of the same columns fall into classes of multiples of the class's first row. In that row's
  // scale each member's sides, moved outwards by their tolerance, are a lower and an upper border, and
  // the measure of a pair is the gap of one member's lower border over another's upper one: only the
  // class's tightest lower and tightest upper border can exclude each other when any pair does. Testing
  // every pair of the class, each through a pass over the model, took minutes on 19,000 copies of rows.
  constexpr size_t kMaxClasses = 64;
  std::vector<std::vector<std::pair<int, double>>> by_row(m);
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++)
      if (a.value_[e] != 0.0) by_row[a.index_[e]].push_back({j, a.value_[e]});
  struct Multiples {
    int first;
    int lower_row = -1, upper_row = -1;
    real lower = -INFINITY, upper = INFINITY;
  };
  std::map<std::vector<int>, std::vector<Multiples>> same_columns;
  std::vector<int> columns;
  for (int i = 0; i < m; i++) {
    if (by_row[i].empty() || (!std::isfinite(lp.row_lower_[i]) && !std::isfinite(lp.row_upper_[i]))) continue;
    columns.clear();
    for (const auto& entry : by_row[i]) columns.push_back(entry.first);
    std::vector<Multiples>& classes = same_columns[columns];
    Multiples* mine = nullptr;
    double ratio = 1.0;
    for (Multiples& c : classes)
      if (multipleOf(by_row[c.first], by_row[i], ratio)) {
        mine = &c;
        break;
      }
    if (mine == nullptr) {
      if (classes.size() >= kMaxClasses) continue;
      classes.push_back({i});
      mine = &classes.back();
      ratio = 1.0;
    }
    // Row i is ratio times the class's first row: its sides divided by ratio are borders of that row,
    // moved outwards by the tolerance of each side in the same scale.
    const double lower = ratio > 0.0 ? lp.row_lower_[i] : lp.row_upper_[i];
    const double upper = ratio > 0.0 ? lp.row_upper_[i] : lp.row_lower_[i];
    if (std::isfinite(lower)) {
      const real border = lower / static_cast<real>(ratio) - primal_tolerance * allowance(lower) / std::fabs(ratio);
      if (border > mine->lower) mine->lower = border, mine->lower_row = i;
    }
    if (std::isfinite(upper)) {
      const real border = upper / static_cast<real>(ratio) + primal_tolerance * allowance(upper) / std::fabs(ratio);
      if (border < mine->upper) mine->upper = border, mine->upper_row = i;
    }
  }
  for (const auto& [cols, classes] : same_columns)
    for (const Multiples& c : classes) {
      if (c.lower_row < 0 || c.upper_row < 0 || c.lower_row == c.upper_row) continue;
      double ratio = 1.0;
      if (multipleOf(by_row[c.lower_row], by_row[c.upper_row], ratio) &&
          pairSeparates(lp, c.lower_row, c.upper_row, ratio, primal_tolerance))
        return true;
    }
  return false;
}

HgResultCheck checkLpOptimum(const HgLp& lp, const std::vector<double>& col_value, const std::vector<double>& row_dual,
                             const HgResultTolerances& tol, const std::vector<double>* row_dual_low) {
  HgResultCheck r;
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a)) {
    r.failed = "the model's arrays are inconsistent";
    return r;
  }
  if (static_cast<int>(col_value.size()) < lp.num_col_ || static_cast<int>(row_dual.size()) < lp.num_row_) {
    r.failed = "no point or no duals";
    return r;
  }
  std::vector<real> act;
  r.primal_violation = static_cast<double>(primalViolation(lp, a, col_value, tol.primal, act));
  // The minimising form: costs and duals times the sense.
  const real sense = lp.sense_ == ObjSense::kMaximize ? -1.0L : 1.0L;
  std::vector<real> y(lp.num_row_);
  for (int i = 0; i < lp.num_row_; i++) {
    if (!finiteValue(row_dual[i])) {
      r.failed = "a dual is not finite";
      return r;
    }
    y[i] = sense * row_dual[i];
    if (row_dual_low != nullptr && static_cast<int>(row_dual_low->size()) == lp.num_row_)
      y[i] += sense * static_cast<real>((*row_dual_low)[i]);
  }
  gatherDualsOfEqualRows(lp, a, y);
  // P - L for the objective P of the point and the bound L that the duals prove: the minimum of
  // the Lagrangian over the boxes of the columns and rows. A dual of the wrong sign beside a finite
  // bound only lowers L; beside an infinite one it is a dual infeasibility, priced at the point.
  // P - L is summed as its terms d (value - bound) of the columns and y (activity - border) of the
  // rows, which a column at its bound leaves exactly zero: formed as P and L apart, the terms d x of
  // a fixed column with a huge reduced cost (1.2e17 at -3) cancel only to their rounding.
  real objective = sense * static_cast<real>(lp.offset_), difference = 0.0L;
  real dual_worst = 0.0L;
  // A row dual moves the reduced costs of its columns by up to |y_i| times the row's largest
  // coefficient: that is the size of its infeasibility.
  const std::vector<real> row_unit = rowUnits(lp, a);
  std::vector<std::pair<real, int>> open;
  auto price = [&](int k, real d, real scale, double l, double u, real value, real allow) {
    if (std::fabs(d) <= kDigitsLost * scale) return;  // round-off of a zero reduced cost
    const double at = d > 0.0L ? l : u;
    if (std::isfinite(at)) {
      difference += d * (value - at);
    } else {
      dual_worst = std::max(dual_worst, std::fabs(d) * allow / tol.dual);
      open.emplace_back(d, k);
    }
  };
  for (int j = 0; j < lp.num_col_; j++) {
    const real c = sense * static_cast<real>(lp.col_cost_[j]);
    if (!std::isfinite(static_cast<double>(c))) {
      r.failed = "a cost is not finite";
      return r;
    }
    real d = c, scale = std::fabs(c);
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const real t = static_cast<real>(a.value_[e]) * y[a.index_[e]];
      d -= t;
      scale += std::fabs(t);
    }
    objective += c * static_cast<real>(col_value[j]);
    price(j, d, scale, lp.col_lower_[j], lp.col_upper_[j], col_value[j], 1.0L / allowance(lp.col_cost_[j]));
  }
  // A point in double knows its objective only to the rounding of its terms c x: with columns near 2^51
  // the objective of the double next to an optimum of 1382.4 sums terms of 4.5e15 and P - L came to 1.4.
  // The rows' rounding is no allowance here: times a dual of 1000 a unit of a cancelling row let a point
  // 90 above its optimum pass.
  real known = 0.0L;
  for (int i = 0; i < lp.num_row_; i++)
    price(lp.num_col_ + i, y[i], 0.0L, lp.row_lower_[i], lp.row_upper_[i], act[i], row_unit[i]);
  for (int j = 0; j < lp.num_col_; j++)
    known += zr::lp::term_rounding(std::fabs(static_cast<double>(lp.col_cost_[j]) * col_value[j]));
  std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return std::fabs(a.first) > std::fabs(b.first); });
  for (const auto& [d, k] : open) r.open_moves.emplace_back(k, d > 0.0L ? -1 : 1);
  r.dual_violation = static_cast<double>(dual_worst);
  r.gap = static_cast<double>(std::max<real>(0.0L, std::fabs(difference) - known) /
                              std::max<real>(1.0L, std::fabs(objective)));
  if (!(r.primal_violation <= 1.0))
    r.failed = "the point violates the model";
  else if (!(r.dual_violation <= 1.0))
    r.failed = "the duals are infeasible";
  else if (!(r.gap <= tol.gap))
    r.failed = "the objective differs from the bound the duals prove";
  else
    r.ok = true;
  return r;
}

HgResultCheck checkLpInfeasibility(const HgLp& lp, const std::vector<double>& row_ray, double primal_tolerance) {
  HgResultCheck r;
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a)) {
    r.failed = "the model's arrays are inconsistent";
    return r;
  }
  if (static_cast<int>(row_ray.size()) < lp.num_row_) {
    r.failed = "no certificate";
    return r;
  }
  for (int i = 0; i < lp.num_row_; i++)
    if (!finiteValue(row_ray[i])) {
      r.failed = "the certificate is not finite";
      return r;
    }
  // With g = A^T y, g.x - y.r vanishes wherever r = A x. The proof is that its minimum over the
  // boxes of x and r is positive by more than moving every bound by its tolerance could make up.
  // A multiplier whose border on the side it needs is infinite is dropped (round-off, mostly). A fixed
  // column does not move: its term allows only its rounding.
  real best = 0.0L;
  std::vector<real> y(lp.num_row_);
  for (const real sign : {1.0L, -1.0L}) {
    for (int i = 0; i < lp.num_row_; i++) {
      y[i] = sign * row_ray[i];
      if ((y[i] > 0.0L && !std::isfinite(lp.row_upper_[i])) || (y[i] < 0.0L && !std::isfinite(lp.row_lower_[i])))
        y[i] = 0.0L;
    }
    real low = 0.0L, slack = 0.0L, round = 0.0L;
    bool finite = true;
    auto add = [&](real coef, double l, double u, bool fixed) {
      if (coef == 0.0L) return;
      if (!addReach(coef, coef > 0.0L ? l : u, fixed, low, slack, round)) finite = false;
    };
    for (int j = 0; j < lp.num_col_ && finite; j++) {
      real g = 0.0L, scale = 0.0L;
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
        const real t = static_cast<real>(a.value_[e]) * y[a.index_[e]];
        g += t;
        scale += std::fabs(t);
      }
      if (std::fabs(g) <= kDigitsLost * scale) continue;
      add(g, lp.col_lower_[j], lp.col_upper_[j], lp.col_lower_[j] == lp.col_upper_[j]);
    }
    for (int i = 0; i < lp.num_row_ && finite; i++) add(-y[i], lp.row_lower_[i], lp.row_upper_[i], false);
    if (finite && low > 0.0L)
      best = std::max(best, low / std::max<real>(slack * primal_tolerance + round, 1e-300L));
  }
  r.separation = static_cast<double>(best);
  r.ok = r.separation > 1.0;
  if (!r.ok) r.failed = "the certificate does not separate the bounds";
  return r;
}

HgResultCheck checkLpPoint(const HgLp& lp, const std::vector<double>& col_value, double primal_tolerance) {
  HgResultCheck r;
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a)) {
    r.failed = "the model's arrays are inconsistent";
    return r;
  }
  if (static_cast<int>(col_value.size()) < lp.num_col_) {
    r.failed = "no point";
    return r;
  }
  std::vector<real> act;
  r.primal_violation = static_cast<double>(primalViolation(lp, a, col_value, primal_tolerance, act));
  r.ok = r.primal_violation <= 1.0;
  if (!r.ok) r.failed = "the point violates the model";
  return r;
}

bool lpPointMeetsRowsInTheirUnits(const HgLp& lp, const std::vector<double>& col_value, double primal_tolerance) {
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a) || static_cast<int>(col_value.size()) < lp.num_col_) return false;
  std::vector<zr::lp::exact_activity> sum(lp.num_row_);
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) sum[a.index_[e]].add(a.value_[e], col_value[j]);
  for (int i = 0; i < lp.num_row_; i++) {
    const double largest = sum[i].largest_term(), rounding = zr::lp::term_rounding(largest);
    auto allowed = [&](double side) {
      const double own = std::max(std::fabs(side), largest);
      return primal_tolerance * (own >= 1.0 ? std::max(1.0, std::fabs(side)) : own) + rounding;
    };
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    if ((std::isfinite(l) && -sum[i].minus(l) > allowed(l)) || (std::isfinite(u) && sum[i].minus(u) > allowed(u)))
      return false;
  }
  return true;
}

HgResultCheck checkLpRay(const HgLp& lp, const std::vector<double>& col_ray) {
  HgResultCheck r;
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a)) {
    r.failed = "the model's arrays are inconsistent";
    return r;
  }
  if (static_cast<int>(col_ray.size()) < lp.num_col_) {
    r.failed = "no ray";
    return r;
  }
  real largest = 0.0L;
  for (int j = 0; j < lp.num_col_; j++) {
    if (!finiteValue(col_ray[j])) {
      r.failed = "the ray is not finite";
      return r;
    }
    largest = std::max(largest, std::fabs(static_cast<real>(col_ray[j])));
  }
  if (largest == 0.0L) {
    r.failed = "the ray is zero";
    return r;
  }
  // The ray with largest entry 1. An entry towards a finite column bound blocks the ray however small
  // it is (a bounded model with a huge optimum has such almost-rays): it is left out, and the rest
  // must still be a ray. So is an entry within leak of the largest, which is zero but for the ray's
  // round-off: x2 and 2 x4 of 36 a unit in their last place apart left x7 = 2.4e-15 on the row they
  // keep with 3 x7, and the row 4 x7 in [-6, -3] seemed left by a ray that holds in exact terms.
  // Left out, its share in any other row is within leak of that row's coefficient. A row's change
  // below leak times its terms is round-off (a huge coefficient allows no more: a ray within its
  // rounding is one of the model).
  constexpr real zero = 1e-9L, leak = 1e-12L;
  const real sense = lp.sense_ == ObjSense::kMaximize ? -1.0L : 1.0L;
  std::vector<real> ar(lp.num_row_, 0.0L), ars(lp.num_row_, 0.0L);
  real descent = 0.0L, descent_scale = 0.0L;
  for (int j = 0; j < lp.num_col_; j++) {
    const real v = col_ray[j] / largest;
    if ((v > 0.0L && std::isfinite(lp.col_upper_[j])) || (v < 0.0L && std::isfinite(lp.col_lower_[j]))) continue;
    if (std::fabs(v) <= leak) continue;
    const real c = sense * static_cast<real>(lp.col_cost_[j]) * v;
    descent += c;
    descent_scale += std::fabs(c);
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const real t = static_cast<real>(a.value_[e]) * v;
      ar[a.index_[e]] += t;
      ars[a.index_[e]] += std::fabs(t);
    }
  }
  // A refusal names its row and figures: the measures of a point, duals and certificate are none of a ray's.
  char text[200];
  for (int i = 0; i < lp.num_row_; i++) {
    const real limit = leak * ars[i];
    const bool up = ar[i] > limit && std::isfinite(lp.row_upper_[i]);
    if (up || (ar[i] < -limit && std::isfinite(lp.row_lower_[i]))) {
      std::snprintf(text, sizeof text,
                    "the ray leaves a row border: row %d moves by %.3g towards its %s border %g per unit of the "
                    "ray's largest entry, beyond its round-off %.3g",
                    i, static_cast<double>(ar[i]), up ? "upper" : "lower", up ? lp.row_upper_[i] : lp.row_lower_[i],
                    static_cast<double>(limit));
      r.failed = text;
      return r;
    }
  }
  const real needed = zero * std::max<real>(1.0L, descent_scale);
  r.ok = descent < -needed;
  if (!r.ok) {
    std::snprintf(text, sizeof text,
                  "the ray does not improve the objective: it changes the minimised objective by %.3g per unit of "
                  "its largest entry, where a fall of more than %.3g is needed",
                  static_cast<double>(descent), static_cast<double>(needed));
    r.failed = text;
  }
  return r;
}

double lpFallAlong(const HgLp& lp, const std::vector<double>& col_value, const std::vector<double>& direction,
                   const std::vector<bool>& fixed_row, int moving_row, int moving_sign, double enough) {
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a) || static_cast<int>(col_value.size()) < lp.num_col_ ||
      static_cast<int>(direction.size()) < lp.num_col_ || static_cast<int>(fixed_row.size()) < lp.num_row_)
    return -1.0;
  // A row's change is round-off below kDigitsLost times its coefficients' sum times the largest
  // entry of the direction: a solve for the direction leaves entries of that size where zeros are.
  real largest = 0.0L;
  for (int j = 0; j < lp.num_col_; j++) largest = std::max(largest, std::fabs(static_cast<real>(direction[j])));
  std::vector<real> change(lp.num_row_, 0.0L), terms(lp.num_row_, 0.0L);
  for (int j = 0; j < lp.num_col_; j++) {
    if (direction[j] == 0.0) continue;
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const real t = static_cast<real>(a.value_[e]) * direction[j];
      change[a.index_[e]] += t;
      terms[a.index_[e]] += std::fabs(t);
    }
  }
  real unit = 1.0L;
  if (moving_row >= 0) {
    const real moved = change[moving_row];
    if (!(std::fabs(moved) > kDigitsLost * terms[moving_row])) return -1.0;
    unit = moving_sign / moved;
  }
  real rate = 0.0L;
  for (int j = 0; j < lp.num_col_; j++) rate += static_cast<real>(lp.col_cost_[j]) * direction[j] * unit;
  if (lp.sense_ == ObjSense::kMaximize) rate = -rate;
  if (!(rate < 0.0L)) return 0.0;
  // The longest step t >= 0 that keeps every bound the point keeps (one it violates blocks at once):
  // the columns' first; the rows can only shorten it.
  real step = INFINITY;
  auto limit = [&](real value, real move, double l, double u) {
    if (move > 0.0L && std::isfinite(u)) step = std::min(step, std::max(0.0L, (u - value) / move));
    if (move < 0.0L && std::isfinite(l)) step = std::min(step, std::max(0.0L, (l - value) / move));
  };
  for (int j = 0; j < lp.num_col_; j++)
    limit(col_value[j], direction[j] * unit, lp.col_lower_[j], lp.col_upper_[j]);
  if (-rate * step <= enough) return static_cast<double>(-rate * step);
  std::vector<real> act(lp.num_row_, 0.0L);
  std::fill(terms.begin(), terms.end(), 0.0L);
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      act[a.index_[e]] += static_cast<real>(a.value_[e]) * col_value[j];
      terms[a.index_[e]] += std::fabs(static_cast<real>(a.value_[e])) * largest;
    }
  for (int i = 0; i < lp.num_row_; i++) {
    if (std::fabs(change[i]) <= kDigitsLost * terms[i]) continue;
    if (fixed_row[i] && i != moving_row) return -1.0;
    limit(act[i], change[i] * unit, lp.row_lower_[i], lp.row_upper_[i]);
  }
  return static_cast<double>(-rate * step);
}

bool checkLpInfeasibilityExactly(const HgLp& lp, const std::vector<double>& row_ray) {
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a) || static_cast<int>(row_ray.size()) < lp.num_row_) return false;
  for (int i = 0; i < lp.num_row_; i++)
    if (!finiteValue(row_ray[i])) return false;
  return exactFarkas(lp, a, row_ray);
}

bool checkLpRayExactly(const HgLp& lp, const std::vector<double>& col_ray) {
  HgSparseMatrix copy;
  const HgSparseMatrix& a = colwise(lp, copy);
  if (!sizesOk(lp, a) || static_cast<int>(col_ray.size()) < lp.num_col_) return false;
  return exactRay(lp, a, std::vector<double>(col_ray.begin(), col_ray.begin() + lp.num_col_));
}

HgResultCheck checkLpUnboundedness(const HgLp& lp, const std::vector<double>& col_value,
                                   const std::vector<double>& col_ray, double primal_tolerance) {
  HgResultCheck r = checkLpRay(lp, col_ray);
  if (!r.ok) return r;
  return checkLpPoint(lp, col_value, primal_tolerance);
}

}  // namespace vavo
