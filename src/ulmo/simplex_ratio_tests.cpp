// The engine's ratio tests: how far an iteration moves and which variable gives way.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

namespace {

// Dual ratio test breakpoints in the order (t, larger w, j): the heap's "later" relation.
template <class B>
bool later_breakpoint(const B& u, const B& v) {
  if (u.t != v.t) return u.t > v.t;
  if (u.w != v.w) return u.w < v.w;
  return u.j > v.j;
}

// Only a candidate at least as good as the best so far tightens the relaxed bound: a smaller one
// passed on the way stays within the Harris relaxation of the last better one. Equal ones tie.
template <class B>
void take_candidate(const B& b, double h, double mu, double& bound2, double& best_w, double& best_t,
                    int32_t& result, std::vector<int32_t>& ties) {
  if (b.w < best_w) return;
  bound2 = std::min(bound2, std::max(b.t + h / b.w, mu / b.w));
  if (b.w == best_w && b.t == best_t) {
    ties.push_back(b.j);
  } else {
    ties.clear();
    best_w = b.w;
    best_t = b.t;
    result = b.j;
  }
}

}  // namespace

// How far entering column q can move in direction dir before it reaches its other bound.
double simplex_engine::entering_room(int32_t q, double dir) const {
  return dir > 0.0 ? up[q] - x[q] : x[q] - lo[q];
}

// Harris two-pass ratio test of phase two on the direction alpha = B^-1 a_q; x_B changes by
// -dir * theta * alpha and x_q may move by room before it reaches its other bound. Pass one
// finds the largest step T that keeps every basic value within its bound relaxed by the
// Harris tolerance; pass two takes, among the rows whose ratio lies within T, the one with
// the largest |alpha| (equal ones: at random or the smallest position). A degenerate step
// becomes the ministep. No row (leave -1, theta = room) when nothing blocks before room.
simplex_engine::primal_step simplex_engine::primal_ratio_test(const std::vector<double>& alpha, double dir,
                                                              double room, bool report) {
  const double ftol = opt.primal_tolerance;
  const double h = opt.harris_ratio * ftol, mu = opt.ministep_factor * ftol;
  if (report && !(room > 0.0)) ZR_LOG(error, ulmo, "Ratio for entering variable (%f) should be more than zero!", room);
  // On fresh factors an entry below the smallest acceptable pivot is round-off of the solve;
  // on updated ones only entries at the round-off of the ratio test are.
  const double ptol = lu.update_count() != 0 ? opt.ratio_test_zero : opt.min_acceptable_pivot;
  primal_step step;
  step.theta = room;
  double theta_max = room;
  double largest = 0.0;
  // Pass one keeps the rows it may choose from (their ratios are at most the bound so far).
  std::vector<row_breakpoint>& kept = rbps;
  kept.clear();
  for (int32_t r = 0; r < m; ++r) {
    const double al = alpha[r];
    const double w = std::fabs(al);
    largest = std::max(largest, w);
    if (w <= ptol) continue;
    const int32_t j = head[r];
    const double delta = -dir * al;
    const double bnd = delta > 0.0 ? up[j] : lo[j];
    if (!std::isfinite(bnd)) continue;
    const double ratio = (bnd - x[j]) / delta;
    if (ratio > theta_max) continue;
    kept.push_back({r, ratio, w, bnd});
    theta_max = std::min(theta_max, std::max(ratio + h / w, mu / w));
  }
  if (!(theta_max < room)) return step;
  double best = 0.0, best_r = room;
  int32_t result = -1;
  std::vector<int32_t>& tied = ties;
  tied.clear();
  for (const row_breakpoint& b : kept) {
    if (b.t > theta_max || b.w < best) continue;
    if (b.w == best && b.t == best_r) {
      tied.push_back(b.r);
      continue;
    }
    if (b.w == best && (best_r >= 0.0 ? !(b.t >= 0.0 && b.t <= best_r) : !(b.t >= best_r))) continue;
    tied.clear();
    result = b.r;
    best_r = b.t;
    best = b.w;
    step.bound = b.bound;
  }
  if (result < 0) {
    if (report) ZR_LOG(error, ulmo, "Leaving row should not be invalid!");
    return step;
  }
  if (!tied.empty()) {
    tied.push_back(result);
    result = opt.random_ties ? tied[random.pick_vector_index(tied.size())] : *std::min_element(tied.begin(), tied.end());
    step.bound = -dir * alpha[result] > 0.0 ? up[head[result]] : lo[head[result]];
  }
  step.leave = result;
  step.theta = best_r > 0.0 ? best_r : mu / best;
  if (report && largest * opt.primal_small_pivot > best) {
    if (lu.update_count() != 0) {
      ZR_LOG(info, ulmo, "Refactorizing to avoid small pivot.");
      step.refactor = true;
      return step;
    }
    ZR_LOG(info, ulmo, "Couldn't avoid small pivot.");
    if (opt.min_acceptable_pivot > std::fabs(alpha[result]))
      ZR_LOG(error, ulmo, "Direction coefficient for leaving row below minimum acceptable pivot!");
  }
  return step;
}

// Ratio test of phase one: the sum of infeasibilities falls along the direction with slope
// |dq| until a basic value crosses a bound (relaxed by the tolerance), and each crossing
// raises the slope by |alpha_r|. The walk passes the crossings in order while the slope stays negative and leaves
// on the one with the largest |alpha| among those passed. No row (leave -1, theta = room) when
// the entering column's own room comes first; refactor when nothing blocks on an updated basis.
simplex_engine::primal_step simplex_engine::primal_phase_one_ratio_test(const std::vector<double>& alpha, double dir,
                                                                        double room, double dq) {
  const double ftol = opt.primal_tolerance;
  if (!(room > 0.0)) ZR_LOG(error, ulmo, "Ratio for entering variable (%f) should be more than zero!", room);
  constexpr double zero = 0x1p-51;
  std::vector<row_breakpoint>& cross = rbps;
  cross.clear();
  double largest = 0.0;
  for (int32_t r = 0; r < m; ++r) {
    const double al = alpha[r];
    const double w = std::fabs(al);
    largest = std::max(largest, w);
    if (w <= zero) continue;
    const int32_t j = head[r];
    const double rate = -dir * al;  // of x_j per unit step
    // A value outside its box that moves through it crosses twice, coming in and going out,
    // and each crossing raises the slope: counting one would walk past the least sum of
    // infeasibilities, which then grows, and phase one may never end.
    const double near = rate > 0.0 ? lo[j] : up[j], far = rate > 0.0 ? up[j] : lo[j];
    const double sign = rate > 0.0 ? 1.0 : -1.0;
    if (std::isfinite(near)) {
      const double t = (near - sign * ftol - x[j]) / rate;
      if (t > 0.0 && t < room) cross.push_back({r, t, w, near});
    }
    if (std::isfinite(far)) {
      const double t = (far + sign * ftol - x[j]) / rate;
      if (t >= 0.0 && t < room) cross.push_back({r, t, w, far});
    }
  }
  primal_step step;
  step.theta = room;
  const auto later = [](const row_breakpoint& u, const row_breakpoint& v) {
    if (u.t != v.t) return u.t > v.t;
    if (u.w != v.w) return u.w < v.w;
    return u.r > v.r;
  };
  std::make_heap(cross.begin(), cross.end(), later);
  auto end = cross.end();
  double slope = std::fabs(dq), best = 0.0;
  while (end != cross.begin() && slope > 0.0) {
    std::pop_heap(cross.begin(), end, later);
    --end;
    if (end->w > best) {
      best = end->w;
      step.leave = end->r;
      step.bound = end->bound;
    }
    slope -= end->w;
  }
  if (step.leave < 0) {
    step.refactor = largest * opt.primal_small_pivot > 0.0 && lu.update_count() != 0;
    return step;
  }
  // The iteration moves the leaving value exactly onto its bound, not onto the relaxed one.
  const double rate = -dir * alpha[step.leave];
  step.theta = std::max(0.0, (step.bound - x[head[step.leave]]) / rate);
  return step;
}

// Bound-flipping Harris ratio test on the pivot row; d_j moves by t * s * alpha_j. Fills flips
// with the boxed columns passed on the way; -1 when no column can enter (entries at most the
// pivot tolerance do not count).
int32_t simplex_engine::dual_choose_entering_column2(double s, double delta, bool precise,
                                        const std::vector<int32_t>& excluded) {
  const double tol = opt.dual_tolerance;
  const double h = opt.harris_ratio * tol, mu = opt.ministep_factor * tol;
  const double p = precise ? opt.min_acceptable_pivot : opt.ratio_test_zero;
  const double slope0 = std::fabs(delta) - p;
  bps.clear();
  flips.clear();
  // Collection with a running Harris bound: a breakpoint beyond it can never be chosen, and a
  // boxed column that the remaining infeasibility can pass by a flip does not lower it.
  double bound = inf;
  const bool check_excluded = !excluded.empty();
  const double* rv = row_val.data();
  const double* lj = lo.data();
  const double* uj = up.data();
  const double* xj = x.data();
  const uint8_t* st = active_ok ? col_state.data() : nullptr;
  for (int32_t j : row_nz) {
    const double aj = s * rv[j];
    // A column at its upper bound keeps d_j <= 0 and limits the step when d_j rises; at its
    // lower bound d_j >= 0 limits it when d_j falls; a free column limits it either way.
    double w;
    if (aj > 0.0) {
      if (st != nullptr ? !(st[j] & enters_up) : std::isfinite(uj[j]) ? xj[j] != uj[j] : std::isfinite(lj[j])) continue;
      w = aj;
    } else if (aj < 0.0) {
      if (st != nullptr ? !(st[j] & enters_down) : std::isfinite(lj[j]) ? xj[j] != lj[j] : std::isfinite(uj[j]))
        continue;
      w = -aj;
    } else {
      continue;
    }
    if (check_excluded && std::find(excluded.begin(), excluded.end(), j) != excluded.end()) continue;
    if (w <= p) continue;
    // Most entries lie beyond the bound once it has come down: tell them by a product, with a
    // margin far above round-off so that exactly those the quotient would drop are dropped.
    const double dj = aj > 0.0 ? -d[j] : d[j];
    if (dj > bound * w * (1.0 + 1e-12)) continue;
    const double t = -d[j] / aj;
    if (t > bound) continue;
    const bool fl = std::isfinite(lj[j]), fu = std::isfinite(uj[j]);
    const double theta = std::max(t + h / w, mu / w);
    if (theta < bound && !(fl && fu && slope0 > w * (up[j] - lo[j]))) bound = theta;
    bps.push_back({j, t, w, fl && fu});
  }
  if (bps.empty()) return -1;
  // Breakpoints in the order (t, larger w, j). Breakpoints collected before the bound fell to
  // its final value lie beyond it: the walk stops before it reaches them (a column that set the
  // bound comes first and closes it), so only the others take part; the second look below
  // still sees every breakpoint.
  const auto later = later_breakpoint<breakpoint>;
  const auto walk_end = std::partition(bps.begin(), bps.end(), [bound](const breakpoint& b) { return b.t <= bound; });
  double slope = slope0;
  double bound2 = inf;
  int32_t result = -1;
  double best_w = -1.0, best_t = 0.0;
  ties.clear();
  // Only the flips need the breakpoints in order, one by one from a heap: the walk takes them
  // while the remaining infeasibility lasts and boxed breakpoints are left.
  size_t boxed_left = 0;
  if (slope > 0.0)
    for (auto it = bps.begin(); it != walk_end; ++it) boxed_left += it->boxed;
  auto end = walk_end;
  bool stopped = false;
  if (boxed_left > 0) {
    std::make_heap(bps.begin(), end, later);
    while (end != bps.begin() && slope > 0.0 && boxed_left > 0) {
      std::pop_heap(bps.begin(), end, later);
      --end;
      const breakpoint& b = *end;
      if (b.t > bound2) {
        stopped = true;
        break;
      }
      // The slope is the remaining infeasibility; a flip that would use it up makes the column
      // a candidate instead.
      if (b.boxed) {
        --boxed_left;
        slope -= b.w * (up[b.j] - lo[b.j]);
        if (slope > 0.0) {
          flips.push_back(b.j);
          continue;
        }
      }
      take_candidate(b, h, mu, bound2, best_w, best_t, result, ties);
    }
  }
  if (!stopped && end != bps.begin()) {
    // The rest of the walk without flips, in two passes: a smaller candidate met after a larger
    // one has the larger relaxed bound, so the walk would stop at the smallest relaxed bound of
    // them all and end with the largest |alpha| within it, the latest (largest ratio) of equal
    // ones, equal ratios too being ties.
    for (auto it = bps.begin(); it != end; ++it) bound2 = std::min(bound2, std::max(it->t + h / it->w, mu / it->w));
    double rest_w = -1.0, rest_t = 0.0;
    for (auto it = bps.begin(); it != end; ++it) {
      if (it->t > bound2 || it->w < rest_w) continue;
      if (it->w > rest_w || it->t > rest_t) {
        rest_w = it->w;
        rest_t = it->t;
      }
    }
    if (rest_w > best_w || (rest_w == best_w && rest_t != best_t)) {
      ties.clear();
      result = -1;
      best_w = rest_w;
      best_t = rest_t;
    }
    if (rest_w >= 0.0 && rest_w == best_w) {
      // Equal candidates come in column order after those taken from the heap.
      const size_t first = ties.size();
      for (auto it = bps.begin(); it != end; ++it)
        if (it->t == rest_t && it->w == rest_w) ties.push_back(it->j);
      std::sort(ties.begin() + static_cast<std::ptrdiff_t>(first), ties.end());
      if (result < 0) {
        result = ties[first];
        ties.erase(ties.begin() + static_cast<std::ptrdiff_t>(first));
      }
    }
  }
  if (!ties.empty()) {
    ties.push_back(result);
    if (opt.random_ties) {
      result = ties[random.pick_vector_index(ties.size())];
    } else {
      result = *std::min_element(ties.begin(), ties.end());
    }
  }
  if (result < 0) return -1;
  // A tiny pivot when a better one is at hand: a larger entry whose breakpoint lies within 5 %
  // of the chosen one, else the last flipped column with a safe entry (it enters instead of
  // flipping).
  const double thr = std::max(1e-4, opt.min_acceptable_pivot);
  if (best_w < thr) {
    const double reach = best_t + 0.05 * std::fabs(best_t) + h;
    for (const breakpoint& b : bps) {
      if (std::isfinite(lo[b.j]) && std::isfinite(up[b.j])) continue;
      if (b.t <= reach && b.w > best_w) {
        best_w = b.w;
        result = b.j;
      }
    }
    if (best_w >= thr) return result;
    for (size_t k = flips.size(); k-- > 0;) {
      const int32_t j = flips[k];
      if (std::fabs(row_val[j]) >= thr) {
        ZR_LOG(info, ulmo, "Used bound flip to avoid bad pivot. Before: %f now: %f", best_w, std::fabs(row_val[j]));
        return j;
      }
    }
  }
  return result;
}

int32_t simplex_engine::dual_choose_entering_column1(double s, double delta, bool precise,
                                                     const std::vector<int32_t>& excluded) {
  const double tol = opt.dual_tolerance;
  const double h = opt.harris_ratio * tol, mu = opt.ministep_factor * tol;
  const double p = precise ? opt.min_acceptable_pivot : opt.ratio_test_zero;
  const double slope0 = std::fabs(delta) - p;
  bps.clear();
  flips.clear();
  double bound = inf;
  for (int32_t j : row_nz) {
    const double aj = s * row_val[j];
    if (!(std::fabs(aj) > 0x1p-51)) continue;
    if (std::find(excluded.begin(), excluded.end(), j) != excluded.end()) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    const bool may_decrease = fu ? x[j] == up[j] : !fl, may_increase = fl ? x[j] == lo[j] : !fu;
    double t, w;
    if (may_decrease && aj > p) {
      if (-d[j] > bound * aj) continue;
      t = -d[j] / aj;
      w = aj;
    } else if (may_increase && aj < -p) {
      if (d[j] > bound * -aj) continue;
      t = -d[j] / aj;
      w = -aj;
    } else {
      continue;
    }
    const bool boxed = fl && fu;
    const double theta = std::max(t + h / w, mu / w);
    if (theta < bound && !(boxed && slope0 > w * (up[j] - lo[j]))) bound = theta;
    bps.push_back({j, t, w, boxed});
  }
  if (bps.empty()) return -1;
  const auto later = later_breakpoint<breakpoint>;
  std::make_heap(bps.begin(), bps.end(), later);
  auto end = bps.end();
  double slope = slope0, bound2 = inf, best_w = -1.0, best_t = 0.0;
  int32_t result = -1;
  ties.clear();
  while (end != bps.begin()) {
    std::pop_heap(bps.begin(), end, later);
    --end;
    const breakpoint b = *end;
    if (b.t > bound2) break;
    if (slope > 0.0 && b.boxed) {
      slope -= b.w * (up[b.j] - lo[b.j]);
      if (slope > 0.0) {
        flips.push_back(b.j);
        continue;
      }
    }
    take_candidate(b, h, mu, bound2, best_w, best_t, result, ties);
  }
  if (!ties.empty()) {
    ties.push_back(result);
    result = opt.random_ties ? ties[random.pick_vector_index(ties.size())] : *std::min_element(ties.begin(), ties.end());
  }
  if (result < 0) return -1;
  if (best_w < opt.min_acceptable_pivot)
    for (size_t k = flips.size(); k-- > 0;)
      if (std::fabs(row_val[flips[k]]) >= opt.min_acceptable_pivot) return flips[k];
  return result;
}

}  // namespace zr::ulmo::engine_internal
