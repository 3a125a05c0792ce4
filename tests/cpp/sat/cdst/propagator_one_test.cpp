// The linear-constraint propagator against brute force on random small PB constraints.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"
#include "model/linear_expression.hpp"
#include "model/propagator_data.hpp"
#include "sat/cdst/propagator_one.hpp"

namespace sat_cdst_propagator_one_test {

namespace {

// A variable given twice keeps the weight of its last occurrence.
bool holds(const cdst::constraint_data& d, const std::vector<int8_t>& value) {
  std::map<int, double> weight;
  for (size_t i = 0; i < d.literals.size(); i++) weight[d.literals[i]] = d.weights[i];
  double sum = 0;
  for (auto [v, w] : weight)
    if (value[size_t(v)] > 0) sum += w;
  if (d.comparison == 0) return sum <= d.bound;
  if (d.comparison == 1) return sum >= d.bound;
  return sum == d.bound;
}

// Every clause explain_failure gives is falsified by the model it explains and holds at every point
// that meets the constraint (else it would cut an answer), for weights of both signs, <= rows and
// equalities: checked over all points of 5 variables.
TEST(CdstLinearConstraint, ExplanationsAreSoundAgainstBruteForce) {
  std::mt19937 rng(7);
  const int n = 5;
  for (int round = 0; round < 200; ++round) {
    zr::zr_vector<int> lits;
    zr::zr_vector<double> weights;
    for (int v = 1; v <= n; ++v) {
      lits.push_back(v);
      weights.push_back(static_cast<double>(static_cast<int>(rng() % 9) - 4));
    }
    if (weights[0] == weights[1]) weights[1] += 1;  // keep the row weighted
    const double bound = static_cast<double>(static_cast<int>(rng() % 11) - 5);
    const bool equality = round % 3 == 0;
    cdst::linear_constraint c;
    ASSERT_TRUE(c.init(lits, weights, bound, equality));
    auto meets = [&](unsigned bits) {
      double sum = 0;
      for (int v = 1; v <= n; ++v)
        if (bits >> (v - 1) & 1u) sum += weights[size_t(v - 1)];
      return equality ? sum == bound : sum <= bound;
    };
    auto model = [&](unsigned bits) {
      zr::zr_vector<int> m;
      for (int v = 1; v <= n; ++v) m.push_back(bits >> (v - 1) & 1u ? v : -v);
      return m;
    };
    for (unsigned bits = 0; bits < (1u << n); ++bits) {
      ASSERT_EQ(c.falsified_by(model(bits)), !meets(bits)) << round << " " << bits;
      if (meets(bits)) continue;
      const zr::zr_vector<int> clause = c.explain_failure();
      auto clause_holds = [&](unsigned point) {
        for (int l : clause)
          if (((point >> ((l < 0 ? -l : l) - 1)) & 1u) == (l > 0 ? 1u : 0u)) return true;
        return false;
      };
      EXPECT_FALSE(clause_holds(bits)) << round << " " << bits;
      // and names only variables whose flip moves the sum toward the bound: a clause of the whole
      // assignment forbids one model at a time (5 rows took over 20 s). A row no point meets gets
      // the whole assignment, as its empty clause is not handed out.
      bool satisfiable = false;
      for (unsigned other = 0; other < (1u << n); ++other) satisfiable = satisfiable || meets(other);
      if (!satisfiable) continue;
      double sum = 0;
      for (int v = 1; v <= n; ++v)
        if (bits >> (v - 1) & 1u) sum += weights[size_t(v - 1)];
      for (int l : clause) {
        const int v = l < 0 ? -l : l;
        const double w = weights[size_t(v - 1)], flipped = (bits >> (v - 1) & 1u) ? sum - w : sum + w;
        EXPECT_TRUE(sum > bound ? flipped < sum : flipped > sum) << round << " " << bits << " literal " << l;
      }
      for (unsigned other = 0; other < (1u << n); ++other)
        if (meets(other)) ASSERT_TRUE(clause_holds(other)) << round << " " << bits << " cuts " << other;
    }
  }
}

TEST(CdstPropagatorOne, RandomConstraintsAgainstBruteForce) {
  std::mt19937 gen(161803);
  int sat = 0, unsat = 0;
  for (int round = 0; round < 300; round++) {
    int n = 4 + int(gen() % 7);
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, int(gen() % unsigned(2 * n)), 2, 3);
    std::vector<cdst::constraint_data> cs;
    int count = 1 + int(gen() % 3);
    for (int k = 0; k < count; k++) {
      cdst::constraint_data d;
      bool equal_weights = gen() % 2;
      int len = 2 + int(gen() % unsigned(n - 1));
      for (int i = 0; i < len; i++) {
        d.literals.push_back(1 + int(gen() % unsigned(n)));  // repeats allowed
        int w = equal_weights ? 1 : int(gen() % 7) - 2;     // negative and zero weights too
        d.weights.push_back(w);
      }
      d.comparison = uint8_t(gen() % 3);
      d.bound = double(int(gen() % 6) - 1);
      cs.push_back(d);
    }
    // the answer under some assumptions (none in the first solve), by brute force
    auto expected_under = [&](const std::vector<int>& assumed) {
      std::vector<int8_t> value(size_t(n) + 1);
      for (unsigned m = 0; m < (1u << n); m++) {
        for (int v = 1; v <= n; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
        bool all = cnf_oracle::satisfies(cnf.clauses, value);
        for (int a : assumed) all = all && value[size_t(a < 0 ? -a : a)] == (a > 0 ? 1 : -1);
        for (auto& d : cs) all = all && holds(d, value);
        if (all) return true;
      }
      return false;
    };
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(n);
    for (auto& c : cnf.clauses) s.add_clause(c);
    auto prop = std::make_shared<cdst::propagator_one>();
    // every mode: adaptive switching, lazy, running on every n-th assignment, switched off
    const bool adaptive = gen() % 2, lazy = gen() % 4 == 0;
    const int frequency = 1 + int(gen() % 4);
    ASSERT_TRUE(prop->init(cs, adaptive, lazy, frequency));
    if (gen() % 5 == 0) prop->disable();
    ASSERT_TRUE(s.connect_external_propagator(prop));
    ASSERT_TRUE(prop->connect_solver(&s));
    for (int call = 0; call < 2; call++) {
      std::vector<int> assumed;
      for (int k = 0; call > 0 && k < 2; k++) assumed.push_back((1 + int(gen() % unsigned(n))) * (gen() % 2 ? 1 : -1));
      for (int a : assumed) s.assume(a);
      const bool expected = expected_under(assumed);
      int res = s.solve();
      ASSERT_EQ(res, expected ? 10 : 20) << "round " << round << " call " << call << " frequency " << frequency;
      if (res == 10) {
        std::vector<int8_t> value(size_t(n) + 1);
        for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
        EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
        for (auto& d : cs) EXPECT_TRUE(holds(d, value)) << "round " << round;
        for (int a : assumed) EXPECT_EQ(value[size_t(a < 0 ? -a : a)], a > 0 ? 1 : -1);
        if (call == 0) sat++;
      } else if (call == 0) {
        unsat++;
      }
    }
  }
  EXPECT_GT(sat, 30);
  EXPECT_GT(unsat, 30);
}

// Linear expressions as the adapter hands them over, most with two finite borders: the activity
// (terms plus constant) of a model lies between the borders. Numbers are halves, so every sum is
// exact.
TEST(CdstPropagatorOne, TwoBorderedExpressionsAgainstBruteForce) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  std::mt19937 gen(271828);
  int sat = 0, unsat = 0, ranged = 0;
  for (int round = 0; round < 400; round++) {
    const int n = 3 + int(gen() % 8);
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, n, int(gen() % unsigned(n)), 1, 3);
    zr::sat::propagator_data data;
    struct expr {
      std::map<int, double> terms;
      double constant, left, right;
    };
    std::vector<expr> exprs;
    const int count = 1 + int(gen() % 3);
    for (int k = 0; k < count; k++) {
      expr x;
      const bool equal_weights = gen() % 3 == 0;
      const int len = 1 + int(gen() % unsigned(n));
      const double unit = 0.5 * double(1 + gen() % 4);
      for (int i = 0; i < len; i++)
        x.terms[1 + int(gen() % unsigned(n))] = equal_weights ? unit : 0.5 * (double(gen() % 11) - 4);
      x.constant = 0.5 * (double(gen() % 5) - 2);
      const double a = 0.5 * (double(gen() % 13) - 4), b = a + 0.5 * (double(gen() % 9) - 1);
      ineq_type type = std::array{ineq_type::less_equal, ineq_type::greater_equal, ineq_type::equality}[gen() % 3];
      switch (gen() % 5) {
        case 0: x.left = -inf, x.right = b, type = ineq_type::less_equal; break;
        case 1: x.left = a, x.right = inf, type = ineq_type::greater_equal; break;
        case 2: x.left = x.right = a; break;
        default: x.left = a, x.right = b, ranged++; break;  // b < a now and then: no model
      }
      zr::lp::linear_expression e(zr::lp::name_string("e"), type, x.left, x.right);
      for (auto [v, w] : x.terms) e.set_var(size_t(v), w);
      e.set_constant(x.constant);
      if (e.get_linear_coefficients().cells.empty()) continue;  // all weights 0: the data takes no such row
      ASSERT_TRUE(data.add_linear_expression(e)) << round;
      exprs.push_back(x);
    }
    auto holds = [&](const std::vector<int8_t>& value) {
      for (const expr& x : exprs) {
        double activity = x.constant;
        for (auto [v, w] : x.terms) activity += value[size_t(v)] > 0 ? w : 0.0;
        if (activity < x.left || activity > x.right) return false;
      }
      return true;
    };
    auto expected_under = [&](const std::vector<int>& assumed) {
      std::vector<int8_t> value(size_t(n) + 1);
      for (unsigned m = 0; m < (1u << n); m++) {
        for (int v = 1; v <= n; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
        bool all = cnf_oracle::satisfies(cnf.clauses, value) && holds(value);
        for (int a : assumed) all = all && value[size_t(a < 0 ? -a : a)] == (a > 0 ? 1 : -1);
        if (all) return true;
      }
      return false;
    };
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(n);
    for (auto& c : cnf.clauses) s.add_clause(c);
    auto prop = std::make_shared<cdst::propagator_one>();
    const bool lazy = gen() % 4 == 0;
    const int frequency = 1 + int(gen() % 3);
    ASSERT_TRUE(prop->init(data, true, lazy, frequency)) << round;
    ASSERT_TRUE(s.connect_external_propagator(prop));
    ASSERT_TRUE(prop->connect_solver(&s));
    for (int call = 0; call < 2; call++) {
      std::vector<int> assumed;
      for (int k = 0; call > 0 && k < 2; k++) assumed.push_back((1 + int(gen() % unsigned(n))) * (gen() % 2 ? 1 : -1));
      for (int a : assumed) s.assume(a);
      const bool expected = expected_under(assumed);
      const int res = s.solve();
      ASSERT_EQ(res, expected ? 10 : 20) << "round " << round << " call " << call;
      if (res != 10) {
        unsat += call == 0;
        continue;
      }
      std::vector<int8_t> value(size_t(n) + 1);
      for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value) && holds(value)) << "round " << round;
      for (int a : assumed) EXPECT_EQ(value[size_t(a < 0 ? -a : a)], a > 0 ? 1 : -1);
      sat += call == 0;
    }
  }
  EXPECT_GT(sat, 60);
  EXPECT_GT(unsat, 60);
  EXPECT_GT(ranged, 300);
}

class CdstNormalizeWeights : public rt_test::root_fixture {};

// Negative weights turn positive and raise the bound by their size; both results are logged.
TEST_F(CdstNormalizeWeights, NegatedWeightsRaiseTheBound) {
  log().set_console_output_level(zr::logs::level_type::info);
  struct row {
    std::vector<double> weights;
    double bound;
    std::vector<double> want;
    double want_bound;
    const char* text;
  };
  const row rows[] = {
      {{2, -3, 1}, 4, {2, 3, 1}, 7, "after negation: 2.000000 3.000000 1.000000 "},
      {{-1.5, -0.5}, -1, {1.5, 0.5}, 1, "after negation: 1.500000 0.500000 "},
      {{4}, 2, {4}, 2, "after negation: 4.000000 "},
  };
  for (const row& r : rows) {
    rt_test::stdout_capture cap;
    zr::zr_vector<double> w = r.weights;
    double b = r.bound;
    cdst::normalize_weights(w, b);
    EXPECT_EQ(static_cast<const std::vector<double>&>(w), r.want);
    EXPECT_DOUBLE_EQ(b, r.want_bound);
    const auto lines = cap.lines();
    EXPECT_TRUE(rt_test::contains(lines, r.text)) << r.text;
    char bound_text[64];
    std::snprintf(bound_text, sizeof bound_text, "bound = %f", r.want_bound);
    EXPECT_TRUE(rt_test::contains(lines, bound_text)) << bound_text;
  }
}

// One constraint on a value table of its own: the implication rules of both forms, reasons,
// the model check and its conflict clause.
TEST(CdstLinearConstraint, ImpliesJustifiesAndExplains) {
  constexpr int undef = cdst::c_undefined_lit;
  std::unordered_map<int, int> values;
  auto fresh = [&](const zr::zr_vector<int>& lits, const zr::zr_vector<double>& weights, double bound) {
    cdst::linear_constraint c;
    EXPECT_TRUE(c.init(lits, weights, bound, false));
    for (int v : lits) values[v] = undef;
    c.attach_values(&values);
    return c;
  };
  auto as_set = [](const zr::zr_vector<int>& v) { return std::set<int>(v.begin(), v.end()); };
  {
    cdst::linear_constraint c = fresh({1, 2, 3}, {1, 1, 1}, 2);  // unweighted
    EXPECT_FALSE(c.m_weighted);
    EXPECT_EQ(c.m_abs_weight_sum, 3);
    values[1] = 1;
    EXPECT_TRUE(c.propagate(1).empty());
    values[2] = 2;
    EXPECT_EQ(as_set(c.propagate(2)), (std::set<int>{-3}));
    EXPECT_EQ(as_set(c.justify(-3)), (std::set<int>{-1, -2}));
    EXPECT_TRUE(c.unassign(2));
    values[2] = 2;
    EXPECT_TRUE(c.propagate(2).empty());  // the reason is still held
    c.abandon(-3);
    EXPECT_TRUE(c.unassign(2));
    values[3] = -3;  // 3 false: the sum reaches 2 with nothing free
    EXPECT_TRUE(c.propagate(2).empty());
    EXPECT_TRUE(c.justify(-3).empty());
  }
  {
    values.clear();
    cdst::linear_constraint c = fresh({1, 2, 3, 4}, {3, 2, 2, 1}, 4);  // weighted
    values[1] = 1;
    EXPECT_EQ(as_set(c.propagate(1)), (std::set<int>{-2, -3}));  // 3 + 1 is not above 4
    EXPECT_EQ(c.justify(-2), (zr::zr_vector<int>{-1}));
    EXPECT_EQ(c.m_max_weight, 3);
    EXPECT_TRUE(c.propagate(1).empty());  // already counted: the sum stays
    EXPECT_EQ(c.m_weight_sum, 3);
    EXPECT_TRUE(c.unassign(4));           // never counted
    EXPECT_TRUE(c.unassign(1));
    EXPECT_EQ(c.m_weight_sum, 0);
    values[1] = 1;
    EXPECT_EQ(as_set(c.propagate(1)), (std::set<int>{}));  // both still hold their reasons
    c.abandon(-2);
    EXPECT_TRUE(c.unassign(1));
    EXPECT_EQ(as_set(c.propagate(1)), (std::set<int>{-2}));
  }
  {
    values.clear();
    cdst::linear_constraint c = fresh({1, 2}, {1, 5}, 10);
    values[1] = 1;
    EXPECT_TRUE(c.propagate(1).empty());  // 1 + 5 <= 10: skipped
    EXPECT_TRUE(c.explain_failure().empty());  // no model kept yet
    EXPECT_FALSE(c.falsified_by({1, 2}));       // 6 <= 10
  }
  {
    values.clear();
    cdst::linear_constraint c = fresh({1, 2, 3}, {1, 1, 1}, 1);
    EXPECT_FALSE(c.falsified_by({1, -2, -3}));  // exactly the bound
    EXPECT_TRUE(c.falsified_by({1, -2, 3}));
    EXPECT_EQ(c.explain_failure(), (zr::zr_vector<int>{-1, -3}));
    cdst::linear_constraint d = fresh({1, 2, 3}, {1, 1, 1}, -1);
    EXPECT_TRUE(d.falsified_by({-1, -2, -3}));
    EXPECT_EQ(d.explain_failure(), (zr::zr_vector<int>{1, 2, 3}));
    cdst::linear_constraint e;
    ASSERT_TRUE(e.init({1, 2}, {1, 2}, 2, true));
    EXPECT_FALSE(e.falsified_by({-1, 2}));
    EXPECT_TRUE(e.falsified_by({1, -2}));  // from below: a false variable of positive weight must turn true
    EXPECT_EQ(e.explain_failure(), (zr::zr_vector<int>{2}));
  }
  {
    cdst::linear_constraint c;
    EXPECT_FALSE(c.init({}, {1}, 1, false));
    EXPECT_FALSE(c.init({3, 0, 5}, {1, 1, 1}, 1, false));
    cdst::linear_constraint d;
    ASSERT_TRUE(d.init({4, 7, 4}, {1, 2, 3}, 1, false));
    EXPECT_EQ(d.m_weights.at(4), 3);  // the last occurrence counts
    EXPECT_EQ(d.m_weights.at(cdst::c_undefined_lit), 0);
    EXPECT_EQ(d.m_lits.size(), 2u);
    EXPECT_EQ(d.m_lit_set.size(), 3u);
    EXPECT_EQ(d.m_abs_weight_sum, 5);
    EXPECT_EQ(d.m_max_weight, 3);
    EXPECT_TRUE(d.m_weighted);
    EXPECT_EQ(d.m_prop_fail_stats, (std::vector<int>(6, 0)));
    std::map<int, std::vector<cdst::linear_constraint*>> watches;
    d.register_watched(watches);
    EXPECT_EQ(watches.size(), 2u);
    EXPECT_EQ(watches[7], (std::vector<cdst::linear_constraint*>{&d}));
  }
}

// The callbacks without a solver: literals, reasons and conflict clauses come out one per
// call from the back, then a 0.
TEST(CdstPropagatorOne, StreamsImplicationsReasonsAndConflicts) {
  cdst::propagator_one p;
  cdst::constraint_data d;
  d.literals = {1, 2, 3};
  d.weights = {1, 1, 1};
  d.bound = 1;
  ASSERT_TRUE(p.init({d}, false, false, 1));
  p.notify_new_decision_level();
  p.notify_assignment(1, false);
  std::set<int> implied;
  for (int lit; (lit = p.cb_propagate());) implied.insert(lit);
  EXPECT_EQ(implied, (std::set<int>{-2, -3}));
  EXPECT_EQ(p.cb_propagate(), 0);
  std::vector<int> reason;
  for (int lit; (lit = p.cb_add_reason_clause_lit(-2));) reason.push_back(lit);
  EXPECT_EQ(reason, (std::vector<int>{-1, -2}));
  p.notify_backtrack(0);
  EXPECT_FALSE(p.cb_has_external_clause());
  EXPECT_FALSE(p.cb_check_found_model({1, 2, -3}));
  EXPECT_EQ(p.failed_constraint(), 0);
  EXPECT_TRUE(p.cb_has_external_clause());
  std::vector<int> clause;
  for (int lit; (lit = p.cb_add_external_clause_lit());) clause.push_back(lit);
  EXPECT_EQ(clause, (std::vector<int>{-2, -1}));
  EXPECT_FALSE(p.cb_has_external_clause());
  EXPECT_TRUE(p.cb_check_found_model({1, -2, -3}));
  // after the backtrack the constraint implies again
  p.notify_new_decision_level();
  p.notify_assignment(2, false);
  implied.clear();
  for (int lit; (lit = p.cb_propagate());) implied.insert(lit);
  EXPECT_EQ(implied, (std::set<int>{-1, -3}));
}

TEST(CdstPropagatorOne, RefusesMalformedConstraints) {
  cdst::propagator_one p;
  cdst::constraint_data d;
  EXPECT_FALSE(p.init({d}, false, false, 1));
  d.literals = {3, 0, 5};
  d.weights = {1, 1, 1};
  EXPECT_FALSE(p.init({d}, false, false, 1));
  cdst::propagator_one q;
  d.literals = {3, 5};
  d.weights = {1, NAN};
  EXPECT_FALSE(q.init({d}, false, false, 1));
}

// The switch changes at once at the root and waits for it inside the search.
TEST(CdstPropagatorOne, EnableDisableAndAdaptiveRule) {
  cdst::propagator_one p;
  cdst::constraint_data d;
  d.literals = {1, 2, 3};
  d.weights = {1, 1, 1};
  d.bound = 1;
  ASSERT_TRUE(p.init({d}, true, false, 1));
  EXPECT_TRUE(p.is_active());
  p.disable();
  EXPECT_FALSE(p.is_active());
  p.enable();
  EXPECT_TRUE(p.is_active());
  p.notify_new_decision_level();
  p.disable();  // inside the search: waits for level 0
  EXPECT_TRUE(p.is_active());
  p.notify_backtrack(1);
  EXPECT_TRUE(p.is_active());
  p.notify_backtrack(0);
  EXPECT_FALSE(p.is_active());
  p.notify_new_decision_level();
  p.enable();  // suspended inside the search: waits for the next level opened from the root
  EXPECT_FALSE(p.is_active());
  p.notify_backtrack(0);
  p.notify_new_decision_level();
  EXPECT_TRUE(p.is_active());
  p.notify_backtrack(0);

  // a model accepted after runs that implied nothing switches propagation off
  EXPECT_TRUE(p.cb_check_found_model({-1, -2, -3}));
  EXPECT_FALSE(p.is_active());
  // with the default constants rejections never bring it back
  for (int k = 0; k < 50; k++) EXPECT_FALSE(p.cb_check_found_model({1, 2, 3}));
  while (p.cb_add_external_clause_lit()) {}
  EXPECT_FALSE(p.is_active());
  // looser constants do
  p.adaptive_constants(2.0f, 0.2f, 2.0f, 1.5f);
  EXPECT_FALSE(p.cb_check_found_model({1, 2, 3}));
  EXPECT_TRUE(p.is_active());
}

zr::lp::linear_expression row(const std::vector<std::pair<size_t, double>>& terms, zr::lp::ineq_type type,
                              double left, double right, double constant = 0) {
  zr::lp::linear_expression e(zr::lp::name_string("r"), type, left, right);
  for (auto [v, w] : terms) e.set_var(v, w);
  e.set_constant(constant);
  return e;
}

class CdstPropagatorRefusals : public rt_test::root_fixture {};

// A row that cannot be loaded is refused with an error line naming its cause: a variable beyond the
// solver's largest one (it was reported as "Variable (0) is less than zero!"), a coefficient or a
// constant or a border that is not finite, a border and a constant whose difference is not (only "Failed
// to load constraint #1" was written).
TEST_F(CdstPropagatorRefusals, RefusedRowsNameTheirCause) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  struct refusal {
    zr::lp::linear_expression row;
    const char* line;
  };
  const std::vector<refusal> cases = {
      {row({{size_t(1) << 31, 1}}, ineq_type::less_equal, 0, 4),
       "Linear expression #1 <r> names variable 2147483648, beyond the largest variable 67108863"},
      {row({{(size_t(1) << 32) + 1, 1}}, ineq_type::less_equal, 0, 4), "names variable 4294967297, beyond"},
      {row({{1, inf}}, ineq_type::less_equal, 0, 4), "Linear expression #1 <r> has the coefficient inf on variable 1"},
      {row({{1, std::nan("")}}, ineq_type::less_equal, 0, 4), "has the coefficient nan on variable 1"},
      {row({{1, 1}}, ineq_type::less_equal, 0, 4, inf), "Linear expression #1 <r> has the constant inf: not finite"},
      // a <= row whose only finite border is its left one
      {row({{1, 1}}, ineq_type::less_equal, 2, inf), "Linear expression #1 <r> has the right border inf: not finite"},
      {row({{1, 1}}, ineq_type::equality, 2, inf), "has the right border inf: not finite"},
      // a >= row whose borders are both at +inf holds nowhere: loaded, its bound -inf let the model
      // x1 = x2 = x3 = true through (10); no line named it
      {row({{1, 1}}, ineq_type::greater_equal, inf, inf), "Linear expression #1 <r> has the right border inf: not finite"},
      // finite numbers whose difference, the row's bound, overflows below every double (no line named
      // them)
      {row({{1, 1e308}, {2, 1e308}, {3, 1e308}}, ineq_type::less_equal, -inf, -1.5e308, 1e308),
       "Linear expression #1 <r> has the right border -1.5e+308 and the constant 1e+308: their difference is not finite"},
      {row({{1, 1e308}, {2, 1e308}, {3, 1e308}}, ineq_type::greater_equal, 1.5e308, inf, -1e308),
       "has the left border 1.5e+308 and the constant -1e+308: their difference is not finite"},
      // past the largest double, but so is the terms' largest sum: 2e308 > 1e308 at x1 = x2 = x3 = true
      {row({{1, 1e308}, {2, 1e308}, {3, 1e308}}, ineq_type::less_equal, -inf, 1e308, -1e308),
       "has the right border 1e+308 and the constant -1e+308: their difference is not finite"},
      {row({{1, -1e308}, {2, -1e308}, {3, -1e308}}, ineq_type::greater_equal, -1e308, inf, 1e308),
       "has the left border -1e+308 and the constant 1e+308: their difference is not finite"},
  };
  for (const refusal& c : cases) {
    zr::sat::propagator_data data;
    data.add_linear_expression(c.row);
    cdst::propagator_one p;
    rt_test::stdout_capture cap;
    log().set_console_output_level(zr::logs::level_type::warning);
    EXPECT_FALSE(p.init(data, true, false, 3)) << c.line;
    const std::vector<std::string> lines = cap.lines();
    bool named = false, misread = false;
    for (const std::string& l : lines) {
      named = named || l.find(c.line) != std::string::npos;
      misread = misread || l.find("Variable (0) is less than zero!") != std::string::npos;
    }
    EXPECT_TRUE(named) << c.line;
    EXPECT_FALSE(misread) << c.line;
  }
}

TEST(CdstPropagatorOne, LoadsLinearExpressions) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  struct row_case {
    std::vector<zr::lp::linear_expression> rows;
    bool ok;
    std::vector<double> bounds;  // of the loaded constraints
  };
  const std::vector<row_case> cases = {
      {{}, true, {}},
      // 2 x7 + 3 x9 + 1 >= 5 : -2 x7 - 3 x9 <= -4
      {{row({{7, 2}, {9, 3}}, ineq_type::greater_equal, 5, inf, 1)}, true, {-4}},
      {{row({{1, 1}, {2, 1}}, ineq_type::equality, 1, 1)}, true, {1}},
      {{row({{1, 1}}, ineq_type::less_equal, -inf, 1), row({{0, 1}}, ineq_type::less_equal, -inf, 1)}, false, {}},
      {{row({{1, 1}}, ineq_type::objective, -inf, inf)}, false, {}},
      // x(2^32 + 1) <= 0 would wrap to x1 <= 0, a constraint on another variable
      {{row({{(size_t(1) << 32) + 1, 1}}, ineq_type::less_equal, -inf, 0)}, false, {}},
      // two finite borders, whatever the type: 2 <= x1 + 1 <= 3 is x1 <= 2 and -x1 <= -1
      {{row({{1, 1}}, ineq_type::less_equal, 2, 3, 1)}, true, {2, -1}},
      {{row({{1, 1}}, ineq_type::greater_equal, 2, 3, 1)}, true, {2, -1}},
      {{row({{1, 1}, {2, 1}}, ineq_type::equality, 0.5, 1.5)}, true, {1.5, -0.5}},
      // an equality with equal borders stays one equality
      {{row({{1, 1}, {2, 1}}, ineq_type::equality, 1, 1)}, true, {1}},
      // rows that hold everywhere give no constraint: from -inf to +inf, and a >= row at -inf (its
      // bound, the right border negated, is +inf; it was refused)
      {{row({{1, 1}}, ineq_type::less_equal, -inf, inf), row({{1, 1}}, ineq_type::greater_equal, -inf, -inf)}, true, {}},
      // and rows whose bound overflows past +inf: x1 - 1e308 <= 1e308 and x1 + 1e308 >= -1e308 (refused)
      {{row({{1, 1}}, ineq_type::less_equal, -inf, 1e308, -1e308), row({{1, 1}}, ineq_type::greater_equal, -1e308, inf, 1e308)},
       true, {}},
      // a border that is not a number can be honoured by no model: refused
      {{row({{1, 1}}, ineq_type::less_equal, std::nan(""), 3)}, false, {}},
      {{row({{1, 1}}, ineq_type::greater_equal, 1, std::nan(""))}, false, {}},
  };
  for (size_t k = 0; k < cases.size(); k++) {
    zr::sat::propagator_data data;
    for (const auto& e : cases[k].rows) data.add_linear_expression(e);
    cdst::propagator_one p;
    ASSERT_EQ(p.init(data, true, false, 3), cases[k].ok) << k;
    if (!cases[k].ok) continue;
    EXPECT_EQ(p.frequency(), 3);
    EXPECT_TRUE(p.adaptive());
    ASSERT_EQ(p.constraints().size(), cases[k].bounds.size()) << k;
    for (size_t i = 0; i < cases[k].bounds.size(); i++) EXPECT_EQ(p.constraints()[i].m_bound, cases[k].bounds[i]) << k;
    if (k == 1) {
      const cdst::linear_constraint& c = p.constraints()[0];
      EXPECT_EQ(c.m_weights.at(7), -2);
      EXPECT_EQ(c.m_weights.at(9), -3);
      EXPECT_FALSE(c.m_equality);
      EXPECT_EQ(p.variables(), (std::vector<int>{7, 9}));
    }
    if (k == 2) EXPECT_TRUE(p.constraints()[0].m_equality);
  }
}

// A model may miss a border by the rounding of the row's own numbers, 4 ulp of the largest of its
// weights, its constant and that border, and by no more. The oracle judges every point in long
// double, where these sums are exact, against the ulp of that largest number.
TEST(CdstPropagatorOne, BordersNearTwoPow52HoldToFourUlpOfTheRowsLargestNumber) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  struct row_case {
    const char* what;
    int clause;  // a unit clause on x1
    std::map<int, double> terms;
    double constant, left, right;
    ineq_type type;
    int clause2 = 0;  // a unit clause on x2, if any
    int clause3 = 0;  // and on x3
  };
  const double p52 = 4503599627370496.0;
  const std::vector<row_case> cases = {
      {"x1 = 0 misses the lower border by 6 ulp", -1, {{1, 4503599627370491.0}}, -3, 0, 4503599627370490.0,
       ineq_type::less_equal},
      {"x1 = 0 misses the lower border by 3 ulp", -1, {{1, 4503599627370491.0}}, -1.5, 0, 4503599627370490.0,
       ineq_type::less_equal},
      {"a border beside a constant of 1e15, missed by 1 ulp", -1, {{1, 1}}, 1e15, 1e15 + 0.1, 1e15 + 0.5,
       ineq_type::equality},
      {"a border beside a constant of 1e15, missed by 8 ulp", -1, {{1, 1}}, 1e15, 1e15 + 1, 1e15 + 2,
       ineq_type::greater_equal},
      {"2^52 x1 + 5 <= 2^52 at x1 = 1, 5 ulp", 1, {{1, p52}}, 5, -inf, p52, ineq_type::less_equal},
      {"2^52 x1 + 3 <= 2^52 + x2 at x1 = 1, 3 ulp", 1, {{1, p52}, {2, -1}}, 3, -inf, p52, ineq_type::less_equal},
      {"-4503599627370491 x1 >= -4503599627370488 at x1 = 1, 6 ulp", 1, {{1, -4503599627370491.0}}, 0,
       -4503599627370488.0, inf, ineq_type::greater_equal},
      // one weight: the bound is counted in whole units of it, a count within the rounding among them
      {"-4503599627370498 - 639837850006329 x1 >= -5143437477376826 at x1 = 1, 1 ulp", 1, {{1, -639837850006329.0}},
       -4503599627370498.0, -5143437477376826.0, inf, ineq_type::greater_equal},
      {"639837850006329 x1 <= 639837850006325 at x1 = 1, 32 ulp", 1, {{1, 639837850006329.0}}, 0, -inf,
       639837850006325.0, ineq_type::less_equal},
      // a far border rounds nothing at the other one
      {"x1 in [0.5, 1e30] at x1 = 0", -1, {{1, 1}}, 0, 0.5, 1e30, ineq_type::less_equal},
      {"x1 in [-1e30, 0.5] at x1 = 1", 1, {{1, 1}}, 0, -1e30, 0.5, ineq_type::greater_equal},
      // border - constant in the binade above the numbers written: their ulp (1), not the bound's (2)
      {"3 2^51 x1 + (3 2^51 + 6) x2 - 3 2^51 <= 3 2^51 at x1 = x2 = 1, 6 ulp", 1,
       {{1, 3 * 0x1p51}, {2, 3 * 0x1p51 + 6}}, -3 * 0x1p51, -inf, 3 * 0x1p51, ineq_type::less_equal, 1},
      {"3 2^51 x1 + (3 2^51 + 4) x2 - 3 2^51 <= 3 2^51 at x1 = x2 = 1, 4 ulp", 1,
       {{1, 3 * 0x1p51}, {2, 3 * 0x1p51 + 4}}, -3 * 0x1p51, -inf, 3 * 0x1p51, ineq_type::less_equal, 1},
      {"3 2^51 (x1 + x2) - 3 2^51 <= 3 2^51 - 6 at x1 = x2 = 1, 6 ulp", 1, {{1, 3 * 0x1p51}, {2, 3 * 0x1p51}},
       -3 * 0x1p51, -inf, 3 * 0x1p51 - 6, ineq_type::less_equal, 1},
      // ... and where border - constant rounds there, from the exact bound
      {"3 2^51 x1 + (3 2^51 + 5) x2 - 3 2^51 <= 3 2^51 + 1 at x1 = x2 = 1, 4 ulp", 1,
       {{1, 3 * 0x1p51}, {2, 3 * 0x1p51 + 5}}, -3 * 0x1p51, -inf, 3 * 0x1p51 + 1, ineq_type::less_equal, 1},
      {"3 2^51 x1 + (3 2^51 + 8) x2 - 3 2^51 <= 3 2^51 + 3 at x1 = x2 = 1, 5 ulp", 1,
       {{1, 3 * 0x1p51}, {2, 3 * 0x1p51 + 8}}, -3 * 0x1p51, -inf, 3 * 0x1p51 + 3, ineq_type::less_equal, 1},
      {"3 2^51 (x1 + x2) - 3 2^51 <= 3 2^51 - 5 at x1 = x2 = 1, 5 ulp", 1, {{1, 3 * 0x1p51}, {2, 3 * 0x1p51}},
       -3 * 0x1p51, -inf, 3 * 0x1p51 - 5, ineq_type::less_equal, 1},
      {"-(3 2^51 + 8) x1 - 3 2^51 x2 + 3 2^51 >= -3 2^51 - 3 at x1 = x2 = 1, 5 ulp", 1,
       {{1, -3 * 0x1p51 - 8}, {2, -3 * 0x1p51}}, 3 * 0x1p51, -3 * 0x1p51 - 3, inf, ineq_type::greater_equal, 1},
      // one common weight other than 1: the border and the allowance are not divided by it
      {"-7 (x1 + x2) + 5056293198888960 <= 5056293198888942 at x1 = x2 = 1, 4 ulp", 1, {{1, -7}, {2, -7}},
       5056293198888960.0, -inf, 5056293198888942.0, ineq_type::less_equal, 1},
      {"-7 (x1 + x2) + 5056293198888960 <= 5056293198888941 at x1 = x2 = 1, 5 ulp", 1, {{1, -7}, {2, -7}},
       5056293198888960.0, -inf, 5056293198888941.0, ineq_type::less_equal, 1},
      {"-3 (x1 + x2) + 5056293198888960 <= 5056293198888950 at x1 = x2 = 1, 4 ulp", 1, {{1, -3}, {2, -3}},
       5056293198888960.0, -inf, 5056293198888950.0, ineq_type::less_equal, 1},
      {"-3 x1 + 5056293198888960 <= 5056293198888953 at x1 = 1, 4 ulp", 1, {{1, -3}}, 5056293198888960.0, -inf,
       5056293198888953.0, ineq_type::less_equal},
      {"-16105666659312138 (x1 + x2) - 2107918069388703.25 <= -34319251388012996 at x1 = x2 = 1, 4.1875 ulp", 1,
       {{1, -16105666659312138.0}, {2, -16105666659312138.0}}, -2107918069388703.25, -inf, -34319251388012996.0,
       ineq_type::less_equal, 1},
      // ... and the count at which the rest is implied false is the largest one within the allowance
      {"3 x1 + 3 x2 - 7160230173474816 = -7160230173474813 at x1 = x2 = 1, 3 ulp", 1, {{1, 3}, {2, 3}},
       -7160230173474816.0, -7160230173474813.0, -7160230173474813.0, ineq_type::equality, 1},
      {"3 x1 + 3 x2 - 7160230173474816 = -7160230173474815 at x1 = x2 = 1, 5 ulp", 1, {{1, 3}, {2, 3}},
       -7160230173474816.0, -7160230173474815.0, -7160230173474815.0, ineq_type::equality, 1},
      {"x1 + x2 - 2^52 <= -2^52 + 1 at x1 = x2 = 1, 1 ulp", 1, {{1, 1}, {2, 1}}, -p52, -inf, -p52 + 1,
       ineq_type::less_equal, 1},
      {"-x1 - x2 + 2^52 >= 2^52 - 1 at x1 = x2 = 1, 1 ulp", 1, {{1, -1}, {2, -1}}, p52, p52 - 1, inf,
       ineq_type::greater_equal, 1},
      // the implications of distinct weights wait for a running sum past the exact border and the
      // allowance both (the sum of the first two rounds up by 0.5, the bound 3 2^51 down by 0.5)
      {"(2^51 + 0.5) x1 + (2^51 + 1) x2 + (2^51 + 7) x3 + 2^51 + 1.5 <= 2^53 + 2 at x1 = x2 = x3 = 1, 4 ulp", 1,
       {{1, 0x1p51 + 0.5}, {2, 0x1p51 + 1}, {3, 0x1p51 + 7}}, 0x1p51 + 1.5, -inf, 0x1p53 + 2, ineq_type::less_equal, 1,
       1},
      {"(2^51 + 0.5) x1 + (2^51 + 1) x2 + (2^51 + 7.5) x3 + 2^51 + 1.5 <= 2^53 + 2 at x1 = x2 = x3 = 1, 4.25 ulp", 1,
       {{1, 0x1p51 + 0.5}, {2, 0x1p51 + 1}, {3, 0x1p51 + 7.5}}, 0x1p51 + 1.5, -inf, 0x1p53 + 2, ineq_type::less_equal,
       1, 1},
  };
  for (const row_case& c : cases) {
    auto tolerance = [&](double border) {
      long double largest =
          std::max(std::fabs(static_cast<long double>(c.constant)), std::fabs(static_cast<long double>(border)));
      for (auto [v, w] : c.terms) largest = std::max(largest, std::fabs(static_cast<long double>(w)));
      const double big = static_cast<double>(largest);
      return 4.0L * (std::nextafter(big, inf) - big);
    };
    bool answer_exists = false;
    for (int bits = 0; bits < 8; bits++) {
      const bool x1 = bits & 1, x2 = bits & 2, x3 = bits & 4;
      if (x1 != (c.clause > 0) || (c.clause2 != 0 && x2 != (c.clause2 > 0)) ||
          (c.clause3 != 0 && x3 != (c.clause3 > 0)))
        continue;
      long double activity = c.constant;
      for (auto [v, w] : c.terms) activity += (v == 1 ? x1 : v == 2 ? x2 : x3) ? static_cast<long double>(w) : 0.0L;
      const bool above = !std::isfinite(c.left) || c.left - activity <= tolerance(c.left);
      const bool below = !std::isfinite(c.right) || activity - c.right <= tolerance(c.right);
      answer_exists = answer_exists || (above && below);
    }
    zr::lp::linear_expression e(zr::lp::name_string("e"), c.type, c.left, c.right);
    for (auto [v, w] : c.terms) e.set_var(size_t(v), w);
    e.set_constant(c.constant);
    zr::sat::propagator_data data;
    ASSERT_TRUE(data.add_linear_expression(e)) << c.what;
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(3);
    s.add_clause({c.clause});
    if (c.clause2 != 0) s.add_clause({c.clause2 > 0 ? 2 : -2});
    if (c.clause3 != 0) s.add_clause({c.clause3 > 0 ? 3 : -3});
    auto prop = std::make_shared<cdst::propagator_one>();
    ASSERT_TRUE(prop->init(data, false, false, 1)) << c.what;
    ASSERT_TRUE(s.connect_external_propagator(prop));
    ASSERT_TRUE(prop->connect_solver(&s));
    EXPECT_EQ(s.solve(), answer_exists ? 10 : 20) << c.what;
  }
}

// 2 (x1 + ... + x10) - 2^53 <= -2^53 + 2, checked lazily (the model check alone judges): counted in
// whole units of 2, the bound 2 and 4 ulp of 2^53 (8) let 5 be true; 6 forced true are no answer. The
// allowance once in the whole-unit bound and again in the check let 9 be true, a miss of 8 ulp.
TEST(CdstPropagatorOne, AOneWeightRowTakesItsRoundingOnce) {
  const double p53 = 9007199254740992.0;
  for (const int forced : {5, 6}) {
    zr::lp::linear_expression e(zr::lp::name_string("e"), zr::lp::ineq_type::less_equal, -zr::lp::c_infinity,
                                -p53 + 2);
    for (int v = 1; v <= 10; v++) e.set_var(size_t(v), 2.0);
    e.set_constant(-p53);
    zr::sat::propagator_data data;
    ASSERT_TRUE(data.add_linear_expression(e));
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(10);
    s.add_clause({1});
    for (int v = 2; v <= forced; v++) s.add_clause({-1, v});
    auto prop = std::make_shared<cdst::propagator_one>();
    ASSERT_TRUE(prop->init(data, false, true, 1));
    ASSERT_TRUE(s.connect_external_propagator(prop));
    ASSERT_TRUE(prop->connect_solver(&s));
    EXPECT_EQ(s.solve(), forced <= 5 ? 10 : 20) << forced << " forced true";
  }
}

// A row of one weight implies its free variables false exactly when one more true one would miss
// the border by more than 4 ulp of the row's largest number, and not before: the oracle counts in
// long double, where these sums are exact. The bounds are border - constant without rounding.
TEST(CdstLinearConstraint, AOneWeightRowImpliesTheRestAtTheLargestCountWithinItsBorder) {
  constexpr int undef = cdst::c_undefined_lit;
  const double p52 = 4503599627370496.0;
  struct row_case {
    const char* what;
    double weight, bound, row_size;  // row_size: the larger of border and constant
    bool equality;
  };
  const row_case cases[] = {
      {"3 (x1 + ... + x4) + 2 = 10", 3, 8, 10, true},
      {"3 (x1 + ... + x4) - 2^52 = -2^52 + 5", 3, 5, p52, true},
      {"2 (x1 + ... + x4) - 2^52 <= -2^52 + 1", 2, 1, p52, false},
      {"(x1 + ... + x4) - 2^52 <= -2^52 + 1", 1, 1, p52, false},
      {"(x1 + ... + x4) <= 1.5", 1, 1.5, 0, false},
      {"0.75 (x1 + ... + x4) - 2^50 <= -2^50 + 0.5", 0.75, 0.5, 0x1p50, false},
      // every count meets it: met at a count of 1, it implied the rest false
      {"0 (x1 + ... + x4) <= 0", 0, 0, 0, false},
  };
  for (const row_case& c : cases) {
    const int n = 4;
    const long double largest = std::max({std::fabs(static_cast<long double>(c.weight)),
                                          std::fabs(static_cast<long double>(c.bound)),
                                          std::fabs(static_cast<long double>(c.row_size))});
    const double big = static_cast<double>(largest);
    const long double allowance = 4.0L * (std::nextafter(big, std::numeric_limits<double>::infinity()) - big);
    int most = -1;  // the largest count whose sum is within the allowance of the bound
    for (int k = 0; k <= n; k++)
      if (static_cast<long double>(k) * c.weight - c.bound <= allowance) most = k;
    zr::zr_vector<int> lits;
    zr::zr_vector<double> weights;
    std::unordered_map<int, int> values;
    for (int v = 1; v <= n; v++) lits.push_back(v), weights.push_back(c.weight), values[v] = undef;
    cdst::linear_constraint lc;
    ASSERT_TRUE(lc.init(lits, weights, c.bound, c.equality, c.row_size, 0)) << c.what;
    lc.attach_values(&values);
    for (int k = 1; k < n; k++) {
      values[k] = k;
      const zr::zr_vector<int> implied = lc.propagate(k);
      EXPECT_EQ(implied.size(), k == most ? size_t(n - k) : size_t(0)) << c.what << ", " << k << " true";
      if (!implied.empty()) break;
    }
  }
}

}  // namespace

}  // namespace sat_cdst_propagator_one_test
