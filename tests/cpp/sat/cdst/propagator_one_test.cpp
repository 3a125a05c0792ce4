// The linear-constraint propagator against brute force on random small PB constraints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"
#include "model/linear_expression.hpp"
#include "model/propagator_data.hpp"
#include "sat/cdst/propagator_one.hpp"

namespace sat_cdst_propagator_one_test {

namespace {

bool holds(const cdst::constraint_data& d, const std::vector<int8_t>& value) {
  double sum = 0;
  for (size_t i = 0; i < d.literals.size(); i++)
    if (value[size_t(d.literals[i])] > 0) sum += d.weights[i];
  if (d.comparison == 0) return sum <= d.bound;
  if (d.comparison == 1) return sum >= d.bound;
  return sum == d.bound;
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
    std::vector<double> w = r.weights;
    double b = r.bound;
    cdst::normalize_weights(w, b);
    EXPECT_EQ(w, r.want);
    EXPECT_DOUBLE_EQ(b, r.want_bound);
    const auto lines = cap.lines();
    EXPECT_TRUE(rt_test::contains(lines, r.text)) << r.text;
    char bound_text[64];
    std::snprintf(bound_text, sizeof bound_text, "bound = %f", r.want_bound);
    EXPECT_TRUE(rt_test::contains(lines, bound_text)) << bound_text;
  }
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

TEST(CdstPropagatorOne, LoadsLinearExpressions) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  struct row_case {
    std::vector<zr::lp::linear_expression> rows;
    bool ok;
    std::vector<double> bounds;  // of the normalised constraints
  };
  const std::vector<row_case> cases = {
      {{}, true, {}},
      // 2 x7 + 3 x9 + 1 >= 5 : -2 x7 - 3 x9 <= -4, i.e. 2 !x7 + 3 !x9 <= 1
      {{row({{7, 2}, {9, 3}}, ineq_type::greater_equal, 5, inf, 1)}, true, {1}},
      {{row({{1, 1}, {2, 1}}, ineq_type::equality, 1, 1)}, true, {1, 1}},
      {{row({{1, 1}}, ineq_type::less_equal, -inf, 1), row({{0, 1}}, ineq_type::less_equal, -inf, 1)}, false, {}},
      {{row({{1, 1}}, ineq_type::objective, -inf, inf)}, false, {}},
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
  }
}

}  // namespace

}  // namespace sat_cdst_propagator_one_test
