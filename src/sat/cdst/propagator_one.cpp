#include "sat/cdst/propagator_one.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "core/log.hpp"
#include "model/linear_expression.hpp"
#include "model/propagator_data.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"

namespace cdst {

void normalize_weights(std::vector<double>& weights, double& bound) {
  std::string text;
  for (double& w : weights) {
    if (w < 0) {
      bound -= w;
      w = -w;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f ", w);
    text += buf;
  }
  ZR_LOGF(info, cdst, "normalize_weights", "after negation: %s", text.c_str());
  ZR_LOGF(info, cdst, "normalize_weights", "bound = %f", bound);
}

namespace {
// Model checks of all propagators of the process.
std::atomic<uint64_t> call_count{0};
}  // namespace

bool propagator_one::init(const zr::sat::propagator_data& data, bool adaptive, bool lazy, int frequency) {
  std::vector<constraint_data> records;
  size_t number = 0;
  for (const zr::lp::linear_expression& e : data.get_linear_expressions()) {
    ++number;
    constraint_data c;
    for (const auto& cell : e.get_linear_coefficients().cells) {
      if (cell.idx < 1 || cell.idx > static_cast<size_t>(External::max_external_var)) {
        c.literals.clear();
        break;
      }
      c.literals.push_back(static_cast<int>(cell.idx));
      c.weights.push_back(cell.value);
    }
    const double left = e.get_left_border(), right = e.get_right_border();
    switch (e.get_ineq_type()) {
      case zr::lp::ineq_type::equality:
        c.comparison = 2;
        c.bound = right - e.get_constant();
        break;
      case zr::lp::ineq_type::less_equal:
        c.comparison = 0;
        c.bound = right - e.get_constant();
        break;
      case zr::lp::ineq_type::greater_equal:
        // The lower border carries the bound of a >= row; the upper one is infinite there.
        c.comparison = 1;
        c.bound = (std::isfinite(left) ? left : right) - e.get_constant();
        break;
      default:
        ZR_LOGF(info, cdst, "init", "Unsupported comparison type(%d)!", static_cast<int>(e.get_ineq_type()));
        return false;
    }
    if (c.literals.empty() || !std::isfinite(c.bound)) {
      ZR_LOGF(warning, cdst, "init", "Failed to load constraint #%zu", number);
      return false;
    }
    records.push_back(std::move(c));
  }
  return init(records, adaptive, lazy, frequency);
}

bool propagator_one::init(const std::vector<constraint_data>& constraints, bool adaptive, bool lazy, int frequency) {
  m_adaptive = adaptive;
  m_lazy = lazy;
  m_frequency = frequency < 1 ? 1 : frequency;
  if (adaptive) ZR_LOGF(info, cdst, "init", "Propagator is working in adaptive mode");
  if (lazy) ZR_LOGF(info, cdst, "init", "Propagator is working in lazy mode");
  ZR_LOGF(info, cdst, "init", "Propagation frequency: %d", m_frequency);
  size_t shortest = std::numeric_limits<size_t>::max(), longest = 0;
  for (const constraint_data& d : constraints) {
    if (d.literals.empty() || d.weights.size() < d.literals.size()) {
      ZR_LOG(error, cdst, "Constraint with %zd literals and %zd weights refused", d.literals.size(), d.weights.size());
      return false;
    }
    std::vector<double> w(d.weights.begin(), d.weights.begin() + long(d.literals.size()));
    for (size_t i = 0; i < d.literals.size(); i++) {
      if (d.literals[i] <= 0) {
        ZR_LOG(error, cdst, "Variable (%d) is less than zero!", d.literals[i]);
        return false;
      }
      if (!std::isfinite(w[i])) {
        ZR_LOG(error, cdst, "Weight of variable %d is not a finite number", d.literals[i]);
        return false;
      }
    }
    if (d.comparison > 2) {
      ZR_LOGF(info, cdst, "init", "Unknown comparison type(%d)!", static_cast<int>(d.comparison));
      return false;
    }
    if (!std::isfinite(d.bound)) {
      ZR_LOG(error, cdst, "Constraint bound refused");
      return false;
    }
    shortest = std::min(shortest, d.literals.size());
    longest = std::max(longest, d.literals.size());
    if (d.comparison != 1 && !add_normalised(d.literals, w, d.bound)) return false;
    if (d.comparison != 0) {
      // sum >= b  is  sum of -w <= -b
      std::vector<double> neg(w);
      for (double& x : neg) x = -x;
      if (!add_normalised(d.literals, neg, -d.bound)) return false;
    }
  }
  std::sort(m_variables.begin(), m_variables.end());
  m_variables.erase(std::unique(m_variables.begin(), m_variables.end()), m_variables.end());
  int max_var = m_variables.empty() ? 0 : m_variables.back();
  m_values.assign(size_t(max_var) + 1, 0);
  m_reasons.assign(size_t(max_var) + 1, {});
  m_occurs.assign(2 * size_t(max_var) + 2, {});
  for (uint32_t ci = 0; ci < m_constraints.size(); ci++) {
    const linear_constraint& c = m_constraints[ci];
    for (uint32_t p = 0; p < c.m_lits.size(); p++) m_occurs[literal_index(c.m_lits[p])].push_back({ci, p});
  }
  // every constraint is examined once before anything is assigned
  m_dirty_mark.assign(m_constraints.size(), 1);
  m_dirty.clear();
  for (uint32_t ci = 0; ci < m_constraints.size(); ci++) m_dirty.push_back(ci);
  ZR_LOGF(info, cdst, "init", "Loaded %zu constraints with %zu literals", constraints.size(), m_variables.size());
  ZR_LOGF(info, cdst, "init", "Minimal constraint length %zu; maximum constraint length %zu", shortest, longest);
  return true;
}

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
  if (m_period_runs > 0)
    m_yield = static_cast<float>(m_period_implied) / static_cast<float>(m_period_runs);
  else if (m_yield / m_yield_decay == 0.0f)
    m_yield = 0.0f;
  else
    measured = false;
  m_rejections = m_rejections / m_rejection_decay + (accepted ? 0.0f : 1.0f);
  if (accepted && !m_disabled && measured && m_yield_threshold > m_yield) disable();
  if (!accepted && m_disabled && m_rejections > m_rejection_threshold) enable();
  m_period_implied = 0;
  m_period_runs = 0;
}

// Makes every weight positive over literals: w*x with w < 0 equals |w|*(not x) - |w|.
bool propagator_one::add_normalised(std::vector<int> lits, std::vector<double> weights, double bound) {
  std::map<int, double> merged;
  for (size_t i = 0; i < lits.size(); i++) merged[lits[i]] += weights[i];
  linear_constraint c;
  for (auto [v, w] : merged) {
    m_variables.push_back(v);
    if (w == 0) continue;
    if (w < 0) {
      c.m_lits.push_back(-v);
      c.m_weights.push_back(-w);
      bound -= w;
    } else {
      c.m_lits.push_back(v);
      c.m_weights.push_back(w);
    }
  }
  c.m_bound = bound;
  if (bound < 0) {
    // no assignment satisfies it
    m_pending_clauses.emplace_back();
    ZR_LOG(info, cdst, "Linear constraint %zd cannot be satisfied", m_constraints.size());
  }
  m_constraints.push_back(std::move(c));
  return true;
}

bool propagator_one::connect_solver(cd_solver* solver) {
  m_solver = solver;
  if (!solver) return false;
  ZR_LOGF(notice, cdst, "connect_solver", "%s()", "connect_solver");
  // 'this' is owned by a shared pointer of the caller, who connects it to the solver
  for (int v : m_variables) solver->add_observed_var(v);
  return true;
}

void propagator_one::assign(int lit) {
  int v = lit < 0 ? -lit : lit;
  if (size_t(v) >= m_values.size() || m_values[size_t(v)]) return;
  m_values[size_t(v)] = static_cast<int8_t>(lit < 0 ? -1 : 1);
  for (const occurrence& o : m_occurs[literal_index(lit)]) {
    linear_constraint& c = m_constraints[o.constraint];
    c.m_true_sum += c.m_weights[o.position];
    if (!m_dirty_mark[o.constraint]) {
      m_dirty_mark[o.constraint] = 1;
      m_dirty.push_back(o.constraint);
    }
  }
}

void propagator_one::unassign(int lit) {
  int v = lit < 0 ? -lit : lit;
  if (!m_values[size_t(v)]) return;
  m_values[size_t(v)] = 0;
  for (const occurrence& o : m_occurs[literal_index(lit)]) {
    linear_constraint& c = m_constraints[o.constraint];
    c.m_true_sum -= c.m_weights[o.position];
  }
  // literals the constraints implied from still-true literals may have to come back
  for (int l : {lit, -lit})
    for (const occurrence& o : m_occurs[literal_index(l)])
      if (!m_dirty_mark[o.constraint]) {
        m_dirty_mark[o.constraint] = 1;
        m_dirty.push_back(o.constraint);
      }
}

void propagator_one::notify_assignment(int lit, bool is_fixed) {
  if (is_fixed) {
    // root facts are never undone: drop a trail entry of the same variable first
    int v = lit < 0 ? -lit : lit;
    for (size_t i = 0; i < m_trail.size(); i++)
      if (m_trail[i] == lit) {
        m_trail.erase(m_trail.begin() + long(i));
        for (size_t& lim : m_trail_limits)
          if (lim > i) lim--;
        break;
      }
    if (size_t(v) < m_values.size() && m_values[size_t(v)]) return;
    assign(lit);
    m_assignment_calls++;
    return;
  }
  int v = lit < 0 ? -lit : lit;
  if (size_t(v) >= m_values.size() || m_values[size_t(v)]) return;
  m_trail.push_back(lit);
  assign(lit);
  m_assignment_calls++;
}

void propagator_one::notify_new_decision_level() {
  if (m_enable_pending && m_at_root) {
    m_disabled = false;
    m_enable_pending = false;
  }
  m_at_root = false;
  m_trail_limits.push_back(m_trail.size());
}

void propagator_one::notify_backtrack(int new_level) {
  if (new_level < 0) new_level = 0;
  m_running = false;
  m_at_root = new_level == 0;
  if (m_disable_pending && m_at_root) {
    m_disabled = true;
    m_disable_pending = false;
  }
  if (size_t(new_level) >= m_trail_limits.size()) return;
  size_t keep = m_trail_limits[size_t(new_level)];
  while (m_trail.size() > keep) {
    unassign(m_trail.back());
    m_trail.pop_back();
  }
  m_trail_limits.resize(size_t(new_level));
  if (m_conflict_ready && m_conflict_clause.empty()) m_conflict_ready = false;
}

void propagator_one::collect_reason(const linear_constraint& c, double limit, std::vector<int>& out) const {
  double sum = 0;
  for (size_t i = 0; i < c.m_lits.size() && !(sum > limit); i++) {
    if (value(c.m_lits[i]) <= 0) continue;
    out.push_back(-c.m_lits[i]);
    sum += c.m_weights[i];
  }
}

void propagator_one::queue_conflict(const linear_constraint& c) {
  std::vector<int> clause;
  collect_reason(c, c.m_bound, clause);
  m_conflict_clause.assign(clause.rbegin(), clause.rend());
  m_conflict_clause.insert(m_conflict_clause.begin(), 0);  // terminator, handed out last
  m_conflict_ready = true;
}

int propagator_one::cb_propagate() {
  if (m_lazy || m_conflict_ready || !m_pending_clauses.empty()) return 0;
  if (m_disabled && !m_at_root) return 0;
  if (!m_running) {
    if (m_dirty.empty()) return 0;
    // below the frequency the constraints wait; the model check still sees every violation
    if (m_frequency > 1 && m_assignment_calls / m_frequency == m_last_run_calls / m_frequency) return 0;
    m_running = true;
    m_last_run_calls = m_assignment_calls;
    if (m_adaptive) m_period_runs++;
  }
  while (!m_dirty.empty()) {
    uint32_t ci = m_dirty.back();
    const linear_constraint& c = m_constraints[ci];
    double slack = c.m_bound - c.m_true_sum;
    if (slack < 0) {
      queue_conflict(c);
      m_running = false;
      return 0;
    }
    for (size_t i = 0; i < c.m_lits.size(); i++) {
      int lit = c.m_lits[i];
      if (value(lit) || !(c.m_weights[i] > slack)) continue;
      // lit cannot become true: the true literals already use more than bound - weight
      std::vector<int>& reason = m_reasons[size_t(lit < 0 ? -lit : lit)];
      reason.assign(1, -lit);
      collect_reason(c, c.m_bound - c.m_weights[i], reason);
      if (m_adaptive) m_period_implied++;
      return -lit;
    }
    m_dirty.pop_back();
    m_dirty_mark[ci] = 0;
  }
  m_running = false;
  return 0;
}

int propagator_one::cb_add_reason_clause_lit(int propagated_lit) {
  if (m_reason_clause.empty()) {
    int v = propagated_lit < 0 ? -propagated_lit : propagated_lit;
    if (size_t(v) >= m_reasons.size() || m_reasons[size_t(v)].empty() || m_reasons[size_t(v)][0] != propagated_lit)
      return 0;
    const std::vector<int>& r = m_reasons[size_t(v)];
    m_reason_clause.push_back(0);
    m_reason_clause.insert(m_reason_clause.end(), r.rbegin(), r.rend());
  }
  int lit = m_reason_clause.back();
  m_reason_clause.pop_back();
  return lit;
}

bool propagator_one::cb_has_external_clause() { return !m_pending_clauses.empty() || m_conflict_ready; }

int propagator_one::cb_add_external_clause_lit() {
  if (!m_pending_clauses.empty()) {
    std::vector<int>& c = m_pending_clauses.back();
    if (c.empty()) {
      m_pending_clauses.pop_back();
      return 0;
    }
    int lit = c.back();
    c.pop_back();
    return lit;
  }
  if (m_conflict_clause.empty()) {
    m_conflict_ready = false;
    return 0;
  }
  int lit = m_conflict_clause.back();
  m_conflict_clause.pop_back();
  if (!lit) m_conflict_ready = false;
  return lit;
}

bool propagator_one::cb_check_found_model(const std::vector<int>& model) {
  const uint64_t calls = call_count.fetch_add(1, std::memory_order_relaxed) + 1;
  std::vector<int8_t> saved(m_values);
  std::fill(m_values.begin(), m_values.end(), 0);
  for (int lit : model) {
    int v = lit < 0 ? -lit : lit;
    if (size_t(v) < m_values.size()) m_values[size_t(v)] = static_cast<int8_t>(lit < 0 ? -1 : 1);
  }
  bool ok = true;
  for (size_t ci = 0; ci < m_constraints.size() && ok; ci++) {
    const linear_constraint& c = m_constraints[ci];
    double sum = 0;
    for (size_t i = 0; i < c.m_lits.size(); i++)
      if (value(c.m_lits[i]) > 0) sum += c.m_weights[i];
    if (sum > c.m_bound) {
      ok = false;
      m_failed_constraint = int(ci);
      queue_conflict(c);
      ZR_LOGF(debug, cdst, "check_model", "Constraint #%zd was violated", ci);
    }
  }
  m_values.swap(saved);
  if (m_adaptive) adaptive_update(ok);
  if (ok)
    ZR_LOGF(debug, cdst, "check_model", "check model was called by %zu times", static_cast<size_t>(calls));
  else if (calls % 1000 == 0)
    ZR_LOGF(debug, cdst, "check_model", "%zu-th call of check_model, result = ( %d ), model size = %zu",
            static_cast<size_t>(calls), 0, model.size());
  return ok;
}

}  // namespace cdst
