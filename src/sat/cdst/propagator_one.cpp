#include "sat/cdst/propagator_one.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>

#include "core/log.hpp"
#include "model/linear_expression.hpp"
#include "model/propagator_data.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"

namespace cdst {

namespace {

constexpr double c_epsilon = 4.440892098500626e-16;  // 2^-51

// Propagation calls of all constraints and model checks of all propagators of the process;
// both feed log lines only.
uint64_t prop_call_count = 0;
uint64_t call_count = 0;

// The sign of the sum of a few doubles, exactly: their sum as an expansion of non-overlapping
// parts (two-sums), whose largest part carries the sign. Long double where a part overflows.
int sign_of_sum(std::initializer_list<double> terms) {
  double part[8];
  size_t parts = 0;
  bool finite = true;
  for (double t : terms) {
    double sum = t;
    size_t kept = 0;
    for (size_t i = 0; i < parts; i++) {
      const double s = sum + part[i], bb = s - sum;
      const double err = (sum - (s - bb)) + (part[i] - bb);
      if (err != 0) part[kept++] = err;
      sum = s;
    }
    part[kept++] = sum;
    parts = kept;
    finite = finite && std::isfinite(sum);
  }
  if (!finite) {
    long double sum = 0;
    for (double t : terms) sum += t;
    return sum > 0 ? 1 : sum < 0 ? -1 : 0;
  }
  for (size_t i = parts; i-- > 0;)
    if (part[i] != 0) return part[i] > 0 ? 1 : -1;
  return 0;
}

// The largest count k in [0, n] with k w <= bound + bound_error + tol exactly, -1 when none (w >= 0).
double largest_count_within(double w, size_t n, double bound, double bound_error, double tol) {
  const auto within = [&](size_t k) {
    const double kk = static_cast<double>(k), product = kk * w;
    if (!std::isfinite(product))
      return static_cast<long double>(kk) * w <= static_cast<long double>(bound) + bound_error + tol;
    return sign_of_sum({product, std::fma(kk, w, -product), -bound, -bound_error, -tol}) <= 0;
  };
  if (!within(0)) return -1;
  size_t low = 0, high = n;  // within(low) holds
  while (low < high) {
    const size_t mid = low + (high - low + 1) / 2;
    if (within(mid)) low = mid;
    else high = mid - 1;
  }
  return static_cast<double>(low);
}

}  // namespace

// ------------------------------------------------------------------------------------------
// One constraint: loading

bool linear_constraint::init(const zr::zr_vector<int>& lits, const zr::zr_vector<double>& weights, double bound,
                             bool equality, double row_size, double bound_error) {
  if (lits.empty() || weights.empty()) return false;
  m_equality = equality;
  m_weights.reserve(lits.size());
  for (size_t i = 0; i < lits.size(); i++) {
    const int v = lits[i];
    if (v <= 0) {
      ZR_LOGF(error, cdst, "init", "Variable (%d) is less than zero!", v);
      return false;
    }
    m_weights[v] = weights[i];
    m_lit_set.insert(v);
  }
  double lo = weights[0], hi = weights[0];
  for (const auto& [v, w] : m_weights) {
    lo = std::min(lo, w);
    hi = std::max(hi, w);
    m_abs_weight_sum += std::fabs(w);
    if (w < 0) m_negative = true;
  }
  m_max_weight = hi;
  ZR_LOGF(info, cdst, "init", "min_weight = %f; max_weight = %f; m_abs_weight_sum = %f", lo, hi, m_abs_weight_sum);
  m_weighted = !(lo == hi);
  // The rounding a model may miss a border by: 4 ulp of the largest number of the row as written,
  // its weights and the border and constant the bound was made of (a border written beside a
  // constant of 1e15 is already rounded by an ulp of 1e15). 2^-50 times it would be up to 8 ulp.
  // border - constant can reach the binade above both when they have opposite signs: the numbers as
  // written are then the measure (3 2^51 x1 + (3 2^51 + 6) x2 - 3 2^51 <= 3 2^51 passed at x1 = x2 = 1,
  // a miss of 6 ulp, under 4 ulp of the bound 3 2^52).
  long double written = row_size > 0 ? std::fabs(static_cast<long double>(row_size))
                                     : std::fabs(static_cast<long double>(bound));
  for (const auto& [v, w] : m_weights) written = std::max(written, std::fabs(static_cast<long double>(w)));
  const bool measured = written > 0 && std::isfinite(written);
  const long double four_ulp_written = measured ? std::ldexp(4.0L, std::ilogb(written) - 52) : 0;
  // The model check works in the row's own units: a bound and an allowance divided by a common
  // weight round, so -7 (x1 + x2) + 5056293198888960 <= 5056293198888942 refused its point at a
  // miss of exactly 4 ulp.
  m_check_bound = static_cast<long double>(bound) + bound_error;
  m_bound = bound;
  if (!m_weighted && std::fabs(lo) != 1 && lo != 0) {
    // counted in units of |w|
    m_scale = std::fabs(lo);
    m_bound = bound / m_scale;
  }
  // A model is checked in long double, so the rounding that counts is that of the row's own numbers:
  // a few ulp (4) of its largest term. The implications work on a running sum in doubles, which
  // rounds by up to n units of 2^-53 of the magnitudes summed: they wait for a sum past that, and
  // the model check judges the rest. Long double, so that magnitudes near the largest double do
  // not overflow here.
  long double magnitude = std::fabs(static_cast<long double>(bound)), largest = magnitude;
  for (const auto& [v, w] : m_weights) {
    magnitude += std::fabs(static_cast<long double>(w));
    largest = std::max(largest, std::fabs(static_cast<long double>(w)));
  }
  const long double four_ulp = measured ? four_ulp_written : 0x1p-50L * largest;
  const auto capped = [](long double x) {
    return x > std::numeric_limits<double>::max() ? std::numeric_limits<double>::max() : static_cast<double>(x);
  };
  const long double n = static_cast<long double>(m_weights.size());
  // A long row's long-double sum rounds by up to n units of 2^-64 of the magnitudes summed, more
  // than 4 ulp of its largest term once it holds thousands of terms.
  m_tol = capped(std::max(four_ulp, (n + 1) * 0x1p-63L * magnitude));
  // The implications add the running sum's rounding to the border the check allows: the larger of
  // the two alone, from the rounded bound, implied x3 false in (2^51 + 0.5) x1 + (2^51 + 1) x2 +
  // (2^51 + 7) x3 + 2^51 + 1.5 <= 2^53 + 2 with x1 and x2 true, a point 4 ulp (8) above its border.
  const long double implied_past = m_check_bound + m_tol + (n + 1) * 0x1p-53L * magnitude;
  m_bound_tol = capped(implied_past);
  if (m_bound_tol < implied_past) m_bound_tol = std::nextafter(m_bound_tol, std::numeric_limits<double>::infinity());
  if (!m_weighted && lo >= 0) {
    // One weight: the count is whole, so the largest count the check accepts is found once, exactly.
    // Implying the rest false when the count met bound / w cut models within the allowance
    // (3 x1 + 3 x2 - 7160230173474816 = -7160230173474813 at x1 = x2 = 1, a miss of 3), and a
    // fractional bound / w was never met (3 (x1 + x2 + x3) + 2 = 10 implied nothing at a count of 2).
    m_count_limit = largest_count_within(lo, m_weights.size(), bound, bound_error, m_tol);
    // below an inequality's bound only whole units fit
    if (!equality && m_scale != 1) m_bound = m_count_limit;
  }
  m_lits.assign(m_lit_set.begin(), m_lit_set.end());
  m_lit_set.insert(c_undefined_lit);
  m_weights[c_undefined_lit] = 0.0;
  m_prop_fail_stats.resize(6, 0);
  return true;
}

void linear_constraint::attach_values(std::unordered_map<int, int>* values) {
  ZR_LOGF(notice, cdst, "attach_values", "%s(...)", "attach_values");
  m_lit_values = values;
}

void linear_constraint::register_watched(std::map<int, std::vector<linear_constraint*>>& watches) {
  ZR_LOGF(notice, cdst, "register_watched", "%s(...)", "register_watched");
  for (int v : m_lits) watches[v].push_back(this);
}

void normalize_weights(zr::zr_vector<double>& weights, double& bound) {
  std::string text;
  for (double& w : weights) {
    if (w < 0) {
      bound -= w;
      w = -w;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%f ", w);
    text += buf;
  }
  ZR_LOGF(info, cdst, "normalize_weights", "after negation: %s", text.c_str());
  ZR_LOGF(info, cdst, "normalize_weights", "bound = %f", bound);
}

// ------------------------------------------------------------------------------------------
// One constraint: propagation and explanation

void linear_constraint::report_inconsistency(const char* function, bool warning) const {
  const auto level = warning ? zr::logs::level_type::warning : zr::logs::level_type::info;
  for (const auto& [v, n] : m_assign_stat) ZR_LOGL(level, cdst, function, "%d: %d", v, n);
}

zr::zr_vector<int> linear_constraint::propagate(int lit) {
  ++prop_call_count;
  ZR_LOGF(notice, cdst, "propagate", "%zu-th cs.propagate call", size_t(prop_call_count));
  ZR_LOGF(notice, cdst, "propagate", "m_lits = %zu", m_lits.size());
  ZR_LOGF(notice, cdst, "propagate", "m_weights = %zu", m_weights.size());
  ZR_LOGF(notice, cdst, "propagate", "m_lit_set = %zu", m_lit_set.size());
  ZR_LOGF(notice, cdst, "propagate", "m_lit_values = %zu", m_lit_values ? m_lit_values->size() : size_t(0));
  ZR_LOGF(notice, cdst, "propagate", "m_false_model = %zu", m_false_model.size());
  ZR_LOGF(notice, cdst, "propagate", "m_reason_unweighted = %zu", m_reason_unweighted.size());
  ZR_LOGF(notice, cdst, "propagate", "m_reason_weighted = %zu", m_reason_weighted.size());
  ZR_LOGF(notice, cdst, "propagate", "m_assigns = %zu", m_assigns.size());
  ZR_LOGF(notice, cdst, "propagate", "m_unassigns = %zu", m_unassigns.size());
  ZR_LOGF(notice, cdst, "propagate", "m_prop_fail_stats = %zu", m_prop_fail_stats.size());
  ZR_LOGF(notice, cdst, "propagate", "m_expl = %zu", m_expl.size());
  ZR_LOGF(notice, cdst, "propagate", "m_to_entail = %zu", m_to_entail.size());
  ZR_LOGF(notice, cdst, "propagate", "m_assign_stat = %zu", m_assign_stat.size());
  if (m_negative) return {};
  return m_weighted ? propagate_weighted(lit) : propagate_unweighted(lit);
}

zr::zr_vector<int> linear_constraint::propagate_weighted(int lit) {
  ZR_LOGF(notice, cdst, "propagate_weighted", "%s( %d )", "propagate_weighted", lit);
  const int v = lit < 0 ? -lit : lit;
  if (m_saturated) return {};
  int& stat = m_assign_stat[v];
  if (stat) return {};
  stat = 1;
  const auto wi = m_weights.find(v);
  const double weight = wi == m_weights.end() ? 0.0 : wi->second;
  add_weight(weight);
  if (std::fabs(m_weight_sum) > m_abs_weight_sum) {
    ZR_LOGF(info, cdst, "propagate_weighted",
            "Something went wrong during propagation with lit %d weight %f m_weight_sum > m_abs_weight_sum: %f > %f",
            lit, weight, m_weight_sum, m_abs_weight_sum);
    report_inconsistency("propagate_weighted", false);
    return {};
  }
  if (m_weight_sum + m_max_weight <= m_bound_tol) {
    ZR_LOGF(notice, cdst, "propagate_weighted", "Skip propagation due to %f + %f <= %f", m_weight_sum, m_max_weight,
            m_bound);
    return {};
  }
  m_expl.clear();
  m_to_entail.clear();
  size_t free_vars = 0;
  for (int x : m_lits) {
    const auto vi = m_lit_values->find(x);
    if (vi == m_lit_values->end()) {
      ZR_LOGF(info, cdst, "propagate_weighted", "Lit %d was not found in global list of observed variables!", x);
      return {};
    }
    if (vi->second == x) m_expl.push_back(-x);
    const auto xw = m_weights.find(x);
    if (xw == m_weights.end()) {
      ZR_LOGF(info, cdst, "propagate_weighted", "Lit %d was not found in the list of weights!", x);
      return {};
    }
    if (vi->second != c_undefined_lit) continue;
    free_vars++;
    const double w = xw->second;
    if (m_weight_sum + w > m_bound_tol) {
      const auto held = m_reason_weighted.find(-x);
      if (held == m_reason_weighted.end() || held->second.empty()) m_to_entail.push_back(-x);
    }
    m_max_weight = std::max(m_max_weight, w);
  }
  if (free_vars == m_to_entail.size()) {
    m_saturated = true;
    m_max_weight = 0;
  }
  for (int e : m_to_entail) m_reason_weighted[e] = m_expl;
  return m_to_entail;
}

zr::zr_vector<int> linear_constraint::propagate_unweighted(int lit) {
  ZR_LOGF(notice, cdst, "propagate_unweighted", "%s( %d ), reason.size = %zu", "propagate_unweighted", lit,
          m_reason_unweighted.size());
  const int v = lit < 0 ? -lit : lit;
  if (!m_reason_unweighted.empty()) return {};
  int& stat = m_assign_stat[v];
  if (stat) return {};
  const auto wi = m_weights.find(v);
  const double weight = wi == m_weights.end() ? 0.0 : wi->second;
  add_weight(weight);
  stat = 1;
  if (std::fabs(m_weight_sum) > m_abs_weight_sum) {
    ZR_LOGF(warning, cdst, "propagate_unweighted",
            "Something went wrong during propagation lit %d with weight %f: m_weight_sum > m_abs_weight_sum: %f > %f",
            lit, weight, m_weight_sum, m_abs_weight_sum);
    report_inconsistency("propagate_unweighted", true);
    return {};
  }
  const double sum = m_weight_sum / m_scale;
  if (!(sum + c_epsilon >= m_count_limit) || !(m_count_limit >= sum - c_epsilon)) return {};
  m_to_entail.clear();
  for (int x : m_lits) {
    const auto vi = m_lit_values->find(x);
    if (vi == m_lit_values->end()) continue;
    if (vi->second == x) m_reason_unweighted.push_back(-x);
    else if (vi->second == c_undefined_lit) m_to_entail.push_back(-x);
  }
  if (m_to_entail.empty()) m_reason_unweighted.clear();
  return m_to_entail;
}

// Adds w to the running sum as a two-sum, keeping what the addition rounded away, so that the sum
// the implications test is the exact one rounded once (m_bound_tol lies past that rounding). A plain
// double drifted with every assignment and undo (2^53 + 2 + 1 is 2^53 + 4, and taking 2, 1 and 2^53
// back leaves 4, then 8): the row 2^53 x6 + x2 + 2 x1 + 2 x13 <= 2^53 + 4 implied variables false at
// points that met it, and the search answered 20 on a formula with 48 models.
void linear_constraint::add_weight(double w) {
  const double s = m_weight_sum + w, sb = s - m_weight_sum;
  const double low = m_weight_low + ((m_weight_sum - (s - sb)) + (w - sb));
  const double t = s + low, tb = t - s;
  m_weight_low = (s - (t - tb)) + (low - tb);
  m_weight_sum = t;
}

zr::zr_vector<int> linear_constraint::justify(int lit) {
  return m_weighted ? justify_weighted(lit) : justify_unweighted(lit);
}

void linear_constraint::abandon(int lit) {
  if (m_weighted) abandon_weighted(lit);
  else abandon_unweighted(lit);
}

zr::zr_vector<int> linear_constraint::justify_weighted(int lit) {
  const zr::zr_vector<int>& reason = m_reason_weighted[lit];
  ZR_LOGF(notice, cdst, "justify_weighted", "%s( %d ); reason.size = %zu", "justify_weighted", lit, reason.size());
  return reason;
}

zr::zr_vector<int> linear_constraint::justify_unweighted(int lit) {
  ZR_LOGF(notice, cdst, "justify_unweighted", "%s( %d ): reason.size = %zu", "justify_unweighted", lit,
          m_reason_unweighted.size());
  return m_reason_unweighted;
}

void linear_constraint::abandon_weighted(int lit) {
  zr::zr_vector<int>& reason = m_reason_weighted[lit];
  ZR_LOGF(notice, cdst, "abandon_weighted", "%s( %d ); reason.size = %zu", "abandon_weighted", lit, reason.size());
  reason.clear();
}

void linear_constraint::abandon_unweighted(int lit) {
  ZR_LOGF(notice, cdst, "abandon_unweighted", "%s( %d ): reason.size: %zu", "abandon_unweighted", lit,
          m_reason_unweighted.size());
  m_reason_unweighted.clear();
}

bool linear_constraint::unassign(int lit) {
  ZR_LOGF(notice, cdst, "unassign", "%s( %d )", "unassign", lit);
  const int v = lit < 0 ? -lit : lit;
  const auto wi = m_weights.find(v);
  if (wi == m_weights.end()) {
    ZR_LOGF(info, cdst, "unassign", "Lit %d is not found in m_weights during unassign", lit);
    return true;
  }
  int& stat = m_assign_stat[v];
  if (stat != 1) return true;
  const double w = wi->second;
  ZR_LOGF(notice, cdst, "unassign", "m_weight_sum -= m_wght_it->second, %f -= %f", m_weight_sum, w);
  stat = 0;
  add_weight(-w);
  if (std::fabs(m_weight_sum) > m_abs_weight_sum) {
    ZR_LOGF(info, cdst, "unassign",
            "Something went wrong during unassign of lit %d with weight %f m_weight_sum > m_abs_weight_sum: %f > %f", lit,
            w, m_weight_sum, m_abs_weight_sum);
    report_inconsistency("unassign", false);
    return false;
  }
  m_max_weight = std::max(m_max_weight, w);
  m_saturated = false;
  return true;
}

// The activity of a model's true variables, in the row's own units; long double keeps the partial
// sums of large weights finite (1e308 + 1e308 - 1e308) and their rounding within m_tol.
long double linear_constraint::activity(const zr::zr_vector<int>& model) {
  long double value = 0;
  for (int x : model)
    if (x >= 0 && m_lit_set.count(x)) value += m_weights[x];
  return value;
}

bool linear_constraint::violated(long double value) const {
  if (m_equality) {
    // epsilon counts in units of a common weight
    const long double tol = std::max(static_cast<long double>(c_epsilon) * m_scale, static_cast<long double>(m_tol));
    return value + tol < m_check_bound || m_check_bound < value - tol;
  }
  return value > m_check_bound + m_tol;
}

bool linear_constraint::falsified_by(const zr::zr_vector<int>& model) {
  const long double value = activity(model);
  if (!violated(value)) return false;
  ZR_LOGF(notice, cdst, "falsified_by", "falsified_by(): value vs bound: %f vs %f",
          static_cast<double>(value / m_scale), m_bound);
  m_false_model = model;
  return true;
}

zr::zr_vector<int> linear_constraint::explain_failure() {
  ZR_LOGF(notice, cdst, "explain_failure", "%s()", "explain_failure");
  m_conflict.clear();
  // The clause names only the variables whose values push the sum past the bound: above it, the
  // true ones of positive weight and the false ones of negative weight; below an equality's bound,
  // the reverse. Every model that keeps them keeps a sum as far out, so the clause is sound; the
  // whole assignment of the row's variables, forbidden one model at a time, took seconds for a
  // formula of 5 rows (>= rows reach here with negated, that is negative, weights).
  const long double value = activity(m_false_model);
  const bool from_above = !m_equality || value > m_check_bound;
  for (int x : m_false_model) {
    const int v = x < 0 ? -x : x;
    if (x == 0 || !m_lit_set.count(v)) continue;
    const double w = m_weights[v];
    if (w == 0) continue;
    if ((x > 0) == ((w > 0) == from_above)) m_conflict.push_back(-x);
  }
  if (!m_conflict.empty()) return m_conflict;
  if (from_above || m_false_model.empty()) ZR_LOGF(info, cdst, "explain_failure", "Empty conflict clause!");
  for (int x : m_false_model)
    if (m_lit_set.count(x < 0 ? -x : x)) m_conflict.push_back(-x);
  return m_conflict;
}

// ------------------------------------------------------------------------------------------
// The propagator: loading

bool propagator_one::load(const zr::zr_vector<int>& lits, const zr::zr_vector<double>& weights, double bound,
                          bool equality, double row_size, double bound_error) {
  linear_constraint c;
  if (!c.init(lits, weights, bound, equality, row_size, bound_error)) return false;
  m_constraints.push_back(std::move(c));
  return true;
}

void propagator_one::finish_loading(size_t shortest, size_t longest) {
  m_variables.assign(m_variable_set.begin(), m_variable_set.end());
  std::sort(m_variables.begin(), m_variables.end());
  for (int v : m_variables) {
    m_values[v] = c_undefined_lit;
    m_fixed[v] = false;
    m_level[v] = c_undefined_lit;
  }
  // the list is complete: the addresses stay valid from here on
  for (linear_constraint& c : m_constraints) {
    c.register_watched(m_watches_list);
    c.attach_values(&m_values);
  }
  ZR_LOGF(info, cdst, "init", "Loaded %zu constraints with %zu literals", m_constraints.size(), m_variables.size());
  ZR_LOGF(info, cdst, "init", "Minimal constraint length %zu; maximum constraint length %zu", shortest, longest);
}

static void log_modes(bool adaptive, bool lazy, int frequency) {
  if (adaptive) ZR_LOGF(info, cdst, "init", "Propagator is working in adaptive mode");
  if (lazy) ZR_LOGF(info, cdst, "init", "Propagator is working in lazy mode");
  ZR_LOGF(info, cdst, "init", "Propagation frequency: %d", frequency);
}

bool propagator_one::init(const zr::sat::propagator_data& data, bool adaptive, bool lazy, int frequency) {
  m_adaptive = adaptive;
  m_lazy = lazy;
  m_frequency = frequency < 1 ? 1 : frequency;
  log_modes(adaptive, lazy, m_frequency);
  size_t shortest = std::numeric_limits<size_t>::max(), longest = 0, number = 0;
  for (const zr::lp::linear_expression& e : data.get_linear_expressions()) {
    ++number;
    const auto& cells = e.get_linear_coefficients().cells;
    shortest = std::min(shortest, cells.size());
    longest = std::max(longest, cells.size());
    zr::zr_vector<int> lits;
    zr::zr_vector<double> weights;
    bool fits = true;
    for (const auto& cell : cells) {
      // an index beyond the solver's variables would wrap to a wrong literal
      if (fits && cell.idx > static_cast<size_t>(External::max_external_var))
        ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> names variable %zu, beyond the largest variable %d",
                number, e.get_name().c_str(), static_cast<size_t>(cell.idx), External::max_external_var);
      if (cell.idx > static_cast<size_t>(External::max_external_var)) fits = false;
      lits.push_back(fits ? static_cast<int>(cell.idx) : 0);
      weights.push_back(cell.value);
      if (!std::isfinite(cell.value))
        ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> has the coefficient %g on variable %zu: not finite",
                number, e.get_name().c_str(), cell.value, static_cast<size_t>(cell.idx));
    }
    // The activity lies between the two borders. A row with both borders finite is held as two
    // constraints, one per border, whatever its type: keeping only the border its type names let
    // models below a <= row's lower border through. A >= row with one finite border is bounded by
    // its lower border (its upper one is infinite).
    const double left = e.get_left_border(), right = e.get_right_border(), constant = e.get_constant();
    const auto type = e.get_ineq_type();
    if (type != zr::lp::ineq_type::equality && type != zr::lp::ineq_type::less_equal &&
        type != zr::lp::ineq_type::greater_equal) {
      ZR_LOGF(info, cdst, "init", "Unsupported comparison type(%d)!", static_cast<int>(type));
      return false;
    }
    if (!fits) {
      ZR_LOGF(warning, cdst, "init", "Failed to load constraint #%zu", number);
      return false;
    }
    if (!std::isfinite(e.get_constant()))
      ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> has the constant %g: not finite", number,
              e.get_name().c_str(), e.get_constant());
    if (std::isnan(left) || std::isnan(right)) {
      ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> has a %s border that is not a number", number,
              e.get_name().c_str(), std::isnan(left) ? "left" : "right");
      ZR_LOGF(warning, cdst, "init", "Failed to load constraint #%zu", number);
      return false;
    }
    const bool ranged = std::isfinite(left) && std::isfinite(right) &&
                        !(type == zr::lp::ineq_type::equality && left == right);
    const bool upper = ranged || type != zr::lp::ineq_type::greater_equal;
    const bool lower = ranged || type == zr::lp::ineq_type::greater_equal;
    const bool equality = !ranged && type == zr::lp::ineq_type::equality;
    bool finite = true;
    for (double w : weights) finite = finite && std::isfinite(w);
    // Both borders infinite: the row holds at every point and gives no constraint (its infinite
    // bound failed the load and with it the run). A row without terms or naming variable 0 is refused
    // by the load as any other.
    const bool named = !lits.empty() && std::all_of(lits.begin(), lits.end(), [](int v) { return v > 0; });
    if (named && finite && std::isfinite(constant) && left == -std::numeric_limits<double>::infinity() &&
        right == std::numeric_limits<double>::infinity())
      continue;
    // So does a >= row with both borders at -inf: its bound, the right border negated, is +inf
    if (named && finite && std::isfinite(constant) && type == zr::lp::ineq_type::greater_equal &&
        left == -std::numeric_limits<double>::infinity() && right == -std::numeric_limits<double>::infinity())
      continue;
    // the numbers a border's bound is made of: that border and the constant (a far border on the
    // other side rounds nothing here)
    const double constant_size = std::isfinite(constant) ? std::fabs(constant) : 0;
    // what a bound's subtraction rounds away (exact, as in a two-sum): border - constant a binade
    // above both rounds by an ulp of them. The larger number first: the two-sum's own sum - a then
    // stays within the numbers' range, where beside a constant of the largest double it overflowed
    // and the bound's error came out NaN, a check no model failed.
    const auto rounded_away = [](double a, double b, double sum) {
      if (std::fabs(a) < std::fabs(b)) std::swap(a, b);
      return b - (sum - a);
    };
    if (upper) {
      // a <= or = row bounds the sum by its right border: an infinite one leaves nothing to load
      if (!std::isfinite(right))
        ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> has the right border %g: not finite", number,
                e.get_name().c_str(), right);
      const double bound = right - constant;
      // Finite numbers whose difference overflows: past +inf the side holds at every point and bounds
      // nothing (x1 - 1e308 <= 1e308 was refused), but only where the terms' largest sum is a double
      // itself (1e308 (x1 + x2 + x3) - 1e308 <= 1e308 does not hold at x1 = x2 = x3 = true, 2e308); past
      // -inf, or as an equality, no double holds it.
      double largest_sum = 0;
      for (double w : weights) largest_sum += std::max(w, 0.0);
      const bool overflows = std::isfinite(right) && std::isfinite(constant) && !std::isfinite(bound);
      const bool holds_everywhere = overflows && bound > 0 && !equality && std::isfinite(largest_sum);
      if (overflows && !holds_everywhere)
        ZR_LOGF(error, cdst, "init",
                "Linear expression #%zu <%s> has the right border %g and the constant %g: their difference is not finite",
                number, e.get_name().c_str(), right, constant);
      if (!holds_everywhere) {
        finite = finite && std::isfinite(bound) &&
                 load(lits, weights, bound, equality, std::max(constant_size, std::fabs(right)),
                      std::isfinite(constant) ? rounded_away(right, -constant, bound) : 0.0);
        if (finite) for (int v : m_constraints.back().m_lits) m_variable_set.insert(v);
      }
    }
    if (lower && finite) {
      const bool by_left = ranged || std::isfinite(left);
      const double border = by_left ? left : right;
      // a >= row with both borders at one infinity: nothing finite bounds it from below
      if (!std::isfinite(border))
        ZR_LOGF(error, cdst, "init", "Linear expression #%zu <%s> has the %s border %g: not finite", number,
                e.get_name().c_str(), by_left ? "left" : "right", border);
      const double bound = -(border - constant);
      // the same past +inf, with the terms' least sum
      double least_sum = 0;
      for (double w : weights) least_sum += std::min(w, 0.0);
      const bool overflows = std::isfinite(border) && std::isfinite(constant) && !std::isfinite(bound);
      const bool holds_everywhere = overflows && bound > 0 && std::isfinite(least_sum);
      if (overflows && !holds_everywhere)
        ZR_LOGF(error, cdst, "init",
                "Linear expression #%zu <%s> has the %s border %g and the constant %g: their difference is not finite",
                number, e.get_name().c_str(), by_left ? "left" : "right", border, constant);
      if (!holds_everywhere) {
        for (double& w : weights) w = -w;
        finite = std::isfinite(bound) &&
                 load(lits, weights, bound, false, std::max(constant_size, std::fabs(border)),
                      std::isfinite(constant) ? -rounded_away(border, -constant, -bound) : 0.0);
        if (finite) for (int v : m_constraints.back().m_lits) m_variable_set.insert(v);
      }
    }
    if (!finite) {
      ZR_LOGF(warning, cdst, "init", "Failed to load constraint #%zu", number);
      return false;
    }
  }
  finish_loading(shortest, longest);
  return true;
}

bool propagator_one::init(const std::vector<constraint_data>& constraints, bool adaptive, bool lazy, int frequency) {
  m_adaptive = adaptive;
  m_lazy = lazy;
  m_frequency = frequency < 1 ? 1 : frequency;
  log_modes(adaptive, lazy, m_frequency);
  size_t shortest = std::numeric_limits<size_t>::max(), longest = 0;
  for (const constraint_data& d : constraints) {
    shortest = std::min(shortest, d.literals.size());
    longest = std::max(longest, d.literals.size());
    if (d.weights.size() < d.literals.size()) {
      ZR_LOG(error, cdst, "Constraint with %zd literals and %zd weights refused", d.literals.size(), d.weights.size());
      return false;
    }
    bool finite = std::isfinite(d.bound);
    for (double w : d.weights) finite = finite && std::isfinite(w);
    if (!finite) {
      // infinite or undefined numbers would let violating models through
      ZR_LOG(error, cdst, "Constraint with an infinite or undefined number refused");
      return false;
    }
    zr::zr_vector<int> lits(d.literals);
    zr::zr_vector<double> weights(d.weights);
    double bound = d.bound;
    bool equality = false;
    switch (d.comparison) {
      case 0: break;
      case 1:
        for (double& w : weights) w = -w;
        bound = -bound;
        break;
      case 2: equality = true; break;
      default:
        ZR_LOGF(info, cdst, "init", "Unknown comparison type(%d)!", static_cast<int>(d.comparison));
        return false;
    }
    // a constraint left out would change the problem: refused instead
    if (!load(lits, weights, bound, equality)) {
      ZR_LOGF(warning, cdst, "init", "Failed to load constraint #%zu", size_t(&d - constraints.data()) + 1);
      return false;
    }
    for (int v : m_constraints.back().m_lits) m_variable_set.insert(v);
  }
  finish_loading(shortest, longest);
  return true;
}

bool propagator_one::connect_solver(cd_solver* solver) {
  ZR_LOGF(notice, cdst, "connect_solver", "%s()", "connect_solver");
  m_solver = solver;
  if (!solver) return false;
  for (int v : m_variables) solver->add_observed_var(v);
  return true;
}

// ------------------------------------------------------------------------------------------
// Activity switch

void propagator_one::enable() {
  ZR_LOGF(info, cdst, "enable", "Propagator was enabled");
  if (m_at_root || !m_disabled) {
    m_disabled = false;
    m_enable_pending = false;
  } else {
    m_enable_pending = true;
  }
  m_disable_pending = false;
}

void propagator_one::disable() {
  ZR_LOGF(info, cdst, "disable", "Propagator was disabled");
  if (m_at_root || m_disabled) {
    m_disabled = true;
    m_disable_pending = false;
  } else {
    m_disable_pending = true;
  }
  m_enable_pending = false;
}

void propagator_one::adaptive_constants(float yield_decay, float yield_threshold, float rejection_decay,
                                        float rejection_threshold) {
  m_yield_decay = yield_decay;
  m_yield_threshold = yield_threshold;
  m_rejection_decay = rejection_decay;
  m_rejection_threshold = rejection_threshold;
}

void propagator_one::adaptive_update(bool accepted) {
  // a period without runs measures nothing: it keeps the last yield and switches nothing off
  bool measured = true;
  if (m_yield / m_yield_decay + float(m_period_runs) == 0.0f)
    m_yield = 0.0f;
  else if (m_period_runs > 0)
    m_yield = static_cast<float>(m_period_implied) / static_cast<float>(m_period_runs);
  else
    measured = false;
  m_rejections = m_rejections / m_rejection_decay + (accepted ? 0.0f : 1.0f);
  if (accepted && !m_disabled && measured && m_yield_threshold > m_yield) disable();
  if (!accepted && m_disabled && m_rejections > m_rejection_threshold) enable();
  m_period_implied = 0;
  m_period_runs = 0;
}

// ------------------------------------------------------------------------------------------
// Following the search

void propagator_one::notify_assignment(int lit, bool is_fixed) {
  if (!m_lazy) on_assignment(lit, is_fixed);
}

void propagator_one::notify_new_decision_level() {
  if (!m_lazy) on_new_level();
}

void propagator_one::notify_backtrack(int new_level) {
  if (!m_lazy) on_backtrack(new_level);
}

void propagator_one::on_assignment(int lit, bool is_fixed) {
  ZR_LOGF(notice, cdst, "on_assignment", "%s( %d , %d )", "on_assignment", lit, is_fixed ? 1 : 0);
  if (m_disabled && !m_at_root && !is_fixed) return;
  const int v = lit < 0 ? -lit : lit;
  m_level[v] = m_decision_level;
  if (m_trail_head == c_undefined_lit) m_trail_head = int(m_trail.size());
  m_trail.push_back(lit);
  if (is_fixed) m_fixed[v] = true;
  m_assignment_calls++;
  ZR_LOGF(notice, cdst, "on_assignment", "%d-th on_assignment call", m_assignment_calls);
  ZR_LOGF(notice, cdst, "on_assignment", "m_variables = %zu", m_variables.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_variable_set = %zu", m_variable_set.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_constraints = %zu", m_constraints.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_watches_list = %zu:", m_watches_list.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_trail = %zu", m_trail.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_trail_limits = %zu", m_trail_limits.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_propagations = %zu:", m_propagations.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_level = %zu", m_level.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_origin = %zu", m_origin.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_reason_clause = %zu", m_reason_clause.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_conflict_clause = %zu", m_conflict_clause.size());
  ZR_LOGF(notice, cdst, "on_assignment", "m_propagated_lits = %zu", m_propagated_lits.size());
  if (m_assignment_calls % m_frequency == 0 && m_propagated_lits.empty()) {
    const zr::zr_vector<int> implied = propagate();
    m_propagated_lits.insert(m_propagated_lits.end(), implied.begin(), implied.end());
  }
}

zr::zr_vector<int> propagator_one::propagate() {
  ZR_LOGF(notice, cdst, "propagate", "%s()", "propagate");
  zr::zr_vector<int> res;
  if ((m_disabled && !m_at_root) || m_trail_head == c_undefined_lit) return res;
  while (m_trail_head < int(m_trail.size())) {
    const int l = m_trail[size_t(m_trail_head)];
    if (m_origin[-l]) break;  // the solver took l against an implication still on its way
    const int v = l < 0 ? -l : l;
    int& value = m_values[v];
    if (value != c_undefined_lit) {
      ZR_LOGF(info, cdst, "propagate", "var = %d was already assigned with value %d", v, value);
    } else {
      value = l;
      for (linear_constraint* c : m_watches_list[l])
        for (int q : c->propagate(l)) {
          linear_constraint*& origin = m_origin[q];
          if (origin) continue;
          origin = c;
          res.push_back(q);
          m_propagations[l].push_back(q);
        }
    }
    m_trail_head++;
  }
  if (m_adaptive) {
    m_period_implied += int32_t(res.size());
    m_period_runs++;
  }
  return res;
}

void propagator_one::on_new_level() {
  ZR_LOGF(notice, cdst, "on_new_level", "%s( %d )", "on_new_level", m_decision_level);
  if (m_enable_pending && m_at_root) {
    m_disabled = false;
    m_enable_pending = false;
  }
  m_at_root = false;
  if (m_disabled) return;
  m_decision_level++;
  m_trail_limits.push_back(int(m_trail.size()));
}

void propagator_one::on_backtrack(int level) {
  ZR_LOGF(notice, cdst, "on_backtrack", "%s( %d )", "on_backtrack", level);
  if (!m_disabled) {
    m_propagated_lits.clear();
    while (level < int(m_trail_limits.size())) {
      while (int(m_trail.size()) > m_trail_limits.back()) {
        const int l = m_trail.back();
        m_trail.pop_back();
        undo(l);
      }
      m_trail_limits.pop_back();
    }
    m_decision_level = level;
    m_trail_head = c_undefined_lit;
  }
  m_at_root = level == 0;
  if (m_disable_pending && level == 0) {
    m_disabled = true;
    m_disable_pending = false;
  }
}

void propagator_one::undo(int l) {
  const int v = l < 0 ? -l : l;
  const auto vi = m_values.find(v);
  if (vi == m_values.end()) return;
  if (vi->second != c_undefined_lit && !m_fixed[v]) {
    for (linear_constraint* c : m_watches_list[l]) c->unassign(l);
    vi->second = c_undefined_lit;
  }
  m_level[v] = c_undefined_lit;
  const auto pi = m_propagations.find(l);
  if (pi == m_propagations.end()) return;
  for (int q : pi->second) {
    const auto oi = m_origin.find(q);
    if (oi == m_origin.end() || !oi->second) continue;
    linear_constraint* c = oi->second;
    if (c->m_weighted) c->abandon_weighted(q);
    else c->abandon_unweighted(q);
    oi->second = nullptr;
  }
  pi->second.clear();
}

// ------------------------------------------------------------------------------------------
// Handing out literals and clauses

int propagator_one::stream(std::vector<int>& buffer) {
  if (buffer.empty()) return 0;
  const int lit = buffer.back();
  buffer.pop_back();
  if (buffer.empty() && lit) buffer.push_back(0);
  return lit;
}

int propagator_one::cb_propagate() {
  ZR_LOGF(notice, cdst, "cb_propagate", "%s()", "cb_propagate");
  if (m_lazy) return 0;
  return stream(m_propagated_lits);
}

zr::zr_vector<int> propagator_one::provide_reason(int lit) {
  ZR_LOGF(notice, cdst, "provide_reason", "%s( %d )", "provide_reason", lit);
  zr::zr_vector<int> reason;
  if (m_disabled && !m_at_root) return reason;
  const auto oi = m_origin.find(lit);
  if (oi == m_origin.end() || !oi->second) {
    reason.push_back(lit);
    return reason;
  }
  linear_constraint* c = oi->second;
  reason = c->m_weighted ? c->justify_weighted(lit) : c->justify_unweighted(lit);
  reason.insert(reason.begin(), lit);
  return reason;
}

int propagator_one::cb_add_reason_clause_lit(int propagated_lit) {
  ZR_LOGF(notice, cdst, "cb_add_reason_clause_lit", "%s( %d )", "cb_add_reason_clause_lit", propagated_lit);
  if (m_lazy) return 0;
  if (m_reason_clause.empty()) {
    m_reason_clause = as_std(provide_reason(propagated_lit));
    if (m_reason_clause.empty()) return 0;
  }
  return stream(m_reason_clause);
}

bool propagator_one::cb_check_found_model(const zr::zr_vector<int>& model) { return check_model(model); }

bool propagator_one::check_model(const std::vector<int>& model) {
  ++call_count;
  ZR_LOGF(notice, cdst, "check_model", "%s: #%zu", "check_model", size_t(call_count));
  const zr::zr_vector<int> m(model);
  for (size_t i = 0; i < m_constraints.size(); i++) {
    if (!m_constraints[i].falsified_by(m)) continue;
    ZR_LOGF(notice, cdst, "check_model", "Constraint #%zd was violated", i);
    m_failed_constraint = int(i);
    if (m_adaptive) adaptive_update(false);
    if (call_count % 1000 == 0)
      ZR_LOGF(info, cdst, "check_model", "%zu-th call of check_model, result = ( %d ), model size = %zu",
              size_t(call_count), 0, model.size());
    return false;
  }
  if (m_adaptive) adaptive_update(true);
  ZR_LOGF(info, cdst, "check_model", "check model was called by %zu times", size_t(call_count));
  return true;
}

bool propagator_one::cb_has_external_clause() {
  ZR_LOGF(notice, cdst, "cb_has_external_clause", "cb_has_external_clause()");
  return m_failed_constraint != -1 || !m_conflict_clause.empty();
}

int propagator_one::cb_add_external_clause_lit() {
  ZR_LOGF(notice, cdst, "cb_add_external_clause_lit", "%s()", "cb_add_external_clause_lit");
  if (!m_conflict_clause.empty()) return stream(m_conflict_clause);
  if (m_failed_constraint == -1) return 0;
  m_conflict_clause = as_std(m_constraints[size_t(m_failed_constraint)].explain_failure());
  m_failed_constraint = -1;
  if (m_conflict_clause.empty()) {
    ZR_LOGF(info, cdst, "cb_add_external_clause_lit", "Empty conflict clause");
    return 0;
  }
  ZR_LOGF(notice, cdst, "cb_add_external_clause_lit", "Conflict clause size %zu", m_conflict_clause.size());
  return stream(m_conflict_clause);
}

}  // namespace cdst
