// The linear-constraint propagator against brute force on random small PB constraints.
#include <gtest/gtest.h>

#include <cmath>

#include "cnf_util.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/propagator_one.hpp"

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
    cdst_test::Cnf cnf = cdst_test::random_cnf(gen, n, int(gen() % unsigned(2 * n)), 2, 3);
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
    bool expected = false;
    std::vector<int8_t> value(size_t(n) + 1);
    for (unsigned m = 0; m < (1u << n) && !expected; m++) {
      for (int v = 1; v <= n; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
      if (!cdst_test::satisfies(cnf.clauses, value)) continue;
      bool all = true;
      for (auto& d : cs) all = all && holds(d, value);
      expected = all;
    }
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(n);
    for (auto& c : cnf.clauses) s.add_clause(c);
    auto prop = std::make_shared<cdst::propagator_one>();
    ASSERT_TRUE(prop->init(cs, false, gen() % 4 == 0, 1));
    ASSERT_TRUE(s.connect_external_propagator(prop));
    ASSERT_TRUE(prop->connect_solver(&s));
    int res = s.solve();
    ASSERT_EQ(res, expected ? 10 : 20) << "round " << round;
    if (res == 10) {
      for (int v = 1; v <= n; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
      EXPECT_TRUE(cdst_test::satisfies(cnf.clauses, value));
      for (auto& d : cs) EXPECT_TRUE(holds(d, value)) << "round " << round;
      sat++;
    } else {
      unsat++;
    }
  }
  EXPECT_GT(sat, 30);
  EXPECT_GT(unsat, 30);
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

}  // namespace
