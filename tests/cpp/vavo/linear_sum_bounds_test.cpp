// Incremental activity bounds against a direct recomputation after random bound changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "vavo/util/HgLinearSumBounds.hpp"

namespace vavo_linear_sum_bounds_test {

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// One nonzero term: variable `var` appears in sum `sum` with coefficient `a`.
struct Entry {
  int sum, var;
  double a;
};

// Recomputes one side of sum `s` from scratch, leaving out variable `skip`. The upper side takes
// the upper bound for a positive coefficient and the lower bound for a negative one; the lower
// side does the reverse. With a = -1.5, lo = -4, up = 3, the upper side adds 6 and the lower side
// -4.5. One infinite bound makes the whole result infinite.
double direct(const std::vector<Entry>& entries, int s, int skip, const std::vector<double>& lo,
              const std::vector<double>& up, bool upper_side) {
  double total = 0;
  for (const Entry& e : entries) {
    if (e.sum != s || e.var == skip) continue;
    const double b = (e.a > 0) == upper_side ? up[e.var] : lo[e.var];
    if (std::isinf(b)) return upper_side ? kInf : -kInf;
    total += e.a * b;
  }
  return total;
}

// The fixed seed makes each run repeat the same steps. Every step changes one bound of one
// variable, notifies `b`, then compares all residuals.
TEST(VavoLinearSumBounds, IncrementalActivitiesMatchRecomputation) {
  std::mt19937 rng(9);
  const int num_sums = 6, num_vars = 10;
  std::vector<double> lo(num_vars), up(num_vars), ilo(num_vars), iup(num_vars);
  std::vector<int> ilo_src(num_vars, -1), iup_src(num_vars, -1);
  // Gives an infinite bound about one time in six, otherwise an integer from -10 to 10.
  auto bound = [&](bool lower) -> double {
    const int k = static_cast<int>(rng() % 6);
    if (k == 0) return lower ? -kInf : kInf;
    return static_cast<double>(static_cast<int>(rng() % 21) - 10);
  };
  for (int j = 0; j < num_vars; j++) {
    lo[j] = bound(true);
    // Clamping keeps lo <= up; the updates below preserve this. Implied bounds are drawn freely
    // and may cross.
    up[j] = std::max(lo[j], bound(false));
    ilo[j] = -kInf;
    iup[j] = kInf;
  }
  std::vector<Entry> entries;
  // Coefficients run from -3.5 to 4.5 and are never zero. With integer bounds, every product is a
  // multiple of 0.5, so sums are exact in double and ASSERT_EQ needs no tolerance.
  for (int s = 0; s < num_sums; s++)
    for (int j = 0; j < num_vars; j++)
      if (rng() % 2) entries.push_back({s, j, static_cast<double>(static_cast<int>(rng() % 9) - 4) + 0.5});
  vavo::HgLinearSumBounds b;
  b.setNumSums(num_sums);
  // Passed only once: the update calls carry just the old value, so new ones must be written into
  // these same vectors, which must not reallocate.
  b.setBoundArrays(lo.data(), up.data(), ilo.data(), iup.data(), ilo_src.data(), iup_src.data());
  for (const Entry& e : entries) b.add(e.sum, e.var, e.a);
  for (int step = 0; step < 300; step++) {
    const int j = static_cast<int>(rng() % num_vars);
    switch (rng() % 4) {
      case 0: {
        // Saved before the write, since `b` needs it to take out the old contribution.
        const double old = up[j];
        up[j] = std::max(lo[j], bound(false));
        for (const Entry& e : entries)
          if (e.var == j) b.updatedVarUpper(e.sum, j, e.a, old);
        break;
      }
      case 1: {
        const double old = lo[j];
        lo[j] = std::min(up[j], bound(true));
        for (const Entry& e : entries)
          if (e.var == j) b.updatedVarLower(e.sum, j, e.a, old);
        break;
      }
      case 2: {
        const double old = iup[j];
        const int old_src = iup_src[j];
        iup[j] = bound(false);
        // Ranges from -1, no source, to num_sums - 1.
        iup_src[j] = static_cast<int>(rng() % (num_sums + 1)) - 1;
        for (const Entry& e : entries)
          if (e.var == j) b.updatedImplVarUpper(e.sum, j, e.a, old, old_src);
        break;
      }
      default: {
        const double old = ilo[j];
        const int old_src = ilo_src[j];
        ilo[j] = bound(true);
        ilo_src[j] = static_cast<int>(rng() % (num_sums + 1)) - 1;
        for (const Entry& e : entries)
          if (e.var == j) b.updatedImplVarLower(e.sum, j, e.a, old, old_src);
      }
    }
    // Effective bounds per sum, then every residual query against a direct sum.
    for (const Entry& e : entries) {
      // Rebuilt per entry because the effective bounds depend on the sum asking.
      std::vector<double> elo(num_vars), eup(num_vars);
      for (int v = 0; v < num_vars; v++) {
        elo[v] = b.getImplVarLower(e.sum, v);
        eup[v] = b.getImplVarUpper(e.sum, v);
      }
      ASSERT_EQ(b.getResidualSumLowerOrig(e.sum, e.var, e.a), direct(entries, e.sum, e.var, lo, up, false));
      ASSERT_EQ(b.getResidualSumUpperOrig(e.sum, e.var, e.a), direct(entries, e.sum, e.var, lo, up, true));
      ASSERT_EQ(b.getResidualSumLower(e.sum, e.var, e.a), direct(entries, e.sum, e.var, elo, eup, false));
      ASSERT_EQ(b.getResidualSumUpper(e.sum, e.var, e.a), direct(entries, e.sum, e.var, elo, eup, true));
    }
  }
  // Removing every entry leaves nothing behind.
  for (const Entry& e : entries) b.remove(e.sum, e.var, e.a);
  for (int s = 0; s < num_sums; s++) {
    EXPECT_EQ(b.numInfSumLower[s] + b.numInfSumUpper[s] + b.numInfSumLowerOrig[s] + b.numInfSumUpperOrig[s], 0);
    EXPECT_EQ(b.getSumLower(s), 0.0);
    EXPECT_EQ(b.getSumUpperOrig(s), 0.0);
  }
  b.numInfSumLower[2] = 7;
  // Maps old indices to new ones, -1 meaning dropped: sum 0 stays, sum 2 becomes 1 and carries its
  // marker 7 along.
  b.shrink({0, -1, 1, -1, -1, -1}, 2);
  EXPECT_EQ(b.numInfSumLower.size(), 2u);
  EXPECT_EQ(b.numInfSumLower[1], 7);
}

}  // namespace

}  // namespace vavo_linear_sum_bounds_test
