// The compensated double's exact pairs and rounding functions, and the sparse work vector's list
// rules (density thresholds, cancellation placeholder, packing, comparison) for both element types.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "vavo/util/HVector.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo_work_vector_test {

namespace {

using vavo::HgCDouble;
using vavo::HVector;
using vavo::HVectorQuad;

const double kTiny60 = std::ldexp(1.0, -60);

void expectPair(const HgCDouble& x, double hi, double lo, const char* what) {
  EXPECT_EQ(x.hi, hi) << what;
  EXPECT_EQ(x.lo, lo) << what;
}

TEST(VavoCDouble, PairsOfTheElementaryOperations) {
  HgCDouble one(1.0);
  one += kTiny60;
  expectPair(one, 1.0, kTiny60, "1 + 2^-60");
  EXPECT_EQ(static_cast<double>(one), 1.0);
  const HgCDouble x(1.0, kTiny60);
  expectPair(x * x, 1.0, 2 * kTiny60, "square keeps both cross terms");
  struct Case {
    HgCDouble in;
    double floor_hi, ceil_hi;
  };
  const Case cases[] = {{HgCDouble(3.0, -kTiny60), 2.0, 3.0}, {HgCDouble(3.0, kTiny60), 3.0, 4.0},
                        {HgCDouble(-0.5), -1.0, 0.0},           {HgCDouble(0.5), 0.0, 1.0},
                        {HgCDouble(0.25), 0.0, 1.0},            {HgCDouble(0.0), 0.0, 0.0},
                        {HgCDouble(-3.0, kTiny60), -3.0, -2.0}, {HgCDouble(7.0), 7.0, 7.0}};
  for (const Case& c : cases) {
    expectPair(floor(c.in), c.floor_hi, 0.0, "floor");
    expectPair(ceil(c.in), c.ceil_hi, 0.0, "ceil");
  }
  expectPair(sqrt(HgCDouble(0.0)), 0.0, 0.0, "sqrt 0");
  expectPair(sqrt(HgCDouble(4.0)), 2.0, 0.0, "sqrt 4");
  const HgCDouble third = HgCDouble(1.0) / 3.0;
  EXPECT_EQ(static_cast<double>(third * 3.0), 1.0);
  EXPECT_TRUE(HgCDouble(2.0) < 3.0 && 1.0 < HgCDouble(2.0) && HgCDouble(-2.0) < HgCDouble(-1.0));
  expectPair(abs(HgCDouble(-2.0, -kTiny60)), 2.0, kTiny60, "abs");
}

// Double-double quotients, roots and products against long double on random operands.
TEST(VavoCDouble, QuotientsRootsAndProductsAreNearlyExact) {
  static_assert(std::numeric_limits<long double>::digits >= 64, "needs an extended long double");
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  for (int t = 0; t < 500; t++) {
    const HgCDouble a(u(rng), u(rng) * 1e-17), b(u(rng), u(rng) * 1e-17);
    const long double la = static_cast<long double>(a.hi) + a.lo, lb = static_cast<long double>(b.hi) + b.lo;
    auto val = [](const HgCDouble& x) { return static_cast<long double>(x.hi) + x.lo; };
    const double tol = 1e-18;  // far below the 1.1e-16 of a double
    EXPECT_NEAR(static_cast<double>((val(a / b) - la / lb) / (la / lb)), 0.0, tol);
    EXPECT_NEAR(static_cast<double>((val(a / b.hi) - la / b.hi) / (la / b.hi)), 0.0, tol);
    EXPECT_NEAR(static_cast<double>((val(sqrt(a)) - std::sqrt(la)) / std::sqrt(la)), 0.0, tol);
    EXPECT_NEAR(static_cast<double>((val(a * b) - la * lb) / (la * lb)), 0.0, tol);
  }
}

template <typename V>
double at(const V& v, int i) {
  return static_cast<double>(v.array[i]);
}

template <typename V>
void listAll(V& v, std::initializer_list<std::pair<int, double>> entries) {
  v.clear();
  for (const auto& [i, x] : entries) {
    v.index[v.count++] = i;
    v.array[i] = x;
  }
}

template <typename T>
class VavoWorkVector : public ::testing::Test {};
using ElementTypes = ::testing::Types<double, HgCDouble>;
TYPED_TEST_SUITE(VavoWorkVector, ElementTypes);

TYPED_TEST(VavoWorkVector, ListRulesAndDensityThresholds) {
  vavo::HVectorBase<TypeParam> v;
  v.setup(20);
  EXPECT_EQ(v.char_work.size(), 20u + 6400u);
  EXPECT_EQ(v.int_work.size(), 80u);
  // Clear: 6 listed of 20 (= 0.3 * size) zeroes only the listed entries; 7 sweeps the array.
  for (const int listed : {6, 7}) {
    v.clear();
    for (int k = 0; k < listed; k++) {
      v.index[v.count++] = k;
      v.array[k] = 1.0;
    }
    v.array[19] = 5.0;  // off the list: only a dense clear reaches it
    v.clear();
    EXPECT_EQ(at(v, 19), listed == 6 ? 5.0 : 0.0) << listed;
    v.array[19] = 0.0;
  }
  // Re-index: 2 listed (= 0.1 * size) stays as it is; 3 rebuilds in position order without zeros.
  listAll(v, {{5, 1.0}, {3, 2.0}});
  v.reIndex();
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(v.index[0], 5);
  listAll(v, {{9, 1.0}, {4, 0.0}, {2, 3.0}});
  v.reIndex();
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(v.index[0], 2);
  EXPECT_EQ(v.index[1], 9);

  // Saxpy: an exact cancellation keeps the position listed with 1e-50; a second saxpy does not
  // list it again; an old exact 0 is listed even when the new value is tiny; tight drops both.
  vavo::HVectorBase<TypeParam> other;
  other.setup(20);
  listAll(v, {{1, 2.0}});
  listAll(other, {{1, 1.0}, {4, 1e-20}});
  v.saxpy(-2.0, &other);
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(at(v, 1), 1e-50);
  EXPECT_EQ(at(v, 4), 1e-50);
  listAll(other, {{1, 3.0}});
  v.saxpy(1.0, &other);
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(at(v, 1), 3.0);
  v.saxpy(-1.0, &other);
  v.tight();
  EXPECT_EQ(v.count, 0);
  EXPECT_EQ(at(v, 1), 0.0);
  EXPECT_EQ(at(v, 4), 0.0);

  // Pack fills the buffers once per flag; clearScalars keeps values and packed entries.
  listAll(v, {{7, 4.0}, {2, 5.0}});
  v.pack();
  EXPECT_EQ(v.pack_count, 0);
  v.pack_flag = true;
  v.pack();
  ASSERT_EQ(v.pack_count, 2);
  EXPECT_EQ(v.pack_index[0], 7);
  EXPECT_EQ(static_cast<double>(v.pack_value[1]), 5.0);
  v.array[7] = 9.0;
  v.pack();
  EXPECT_EQ(static_cast<double>(v.pack_value[0]), 4.0);
  v.clearScalars();
  EXPECT_EQ(v.pack_count, 2);
  EXPECT_EQ(at(v, 7), 9.0);
  EXPECT_EQ(v.count, 0);

  // Equality covers the index storage beyond count and the work estimate.
  listAll(v, {{3, 1.0}});
  vavo::HVectorBase<TypeParam> w = v;
  EXPECT_TRUE(v.isEqual(w));
  w.index[5] = 11;
  EXPECT_FALSE(v.isEqual(w));
  w.index[5] = v.index[5];
  w.synthetic_tick = 1;
  EXPECT_FALSE(v.isEqual(w));
  w.synthetic_tick = v.synthetic_tick;
  w.array[3] = std::numeric_limits<double>::quiet_NaN();
  v.array[3] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(v.isEqual(w));
}

TEST(VavoWorkVector, CompensatedNormAndMixedTypeOperations) {
  HVectorQuad q;
  q.setup(4);
  q.index[q.count++] = 2;
  q.array[2] = HgCDouble(1.0, kTiny60);
  const HgCDouble n = q.norm2();
  expectPair(n, 1.0, 2 * kTiny60, "norm of (1, 2^-60)");
  // Copy between element types: high plus low one way, low part 0 the other.
  HVector d;
  d.setup(4);
  d.copy(&q);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.array[2], 1.0 + kTiny60);
  HVectorQuad back;
  back.setup(4);
  back.copy(&d);
  expectPair(back.array[2], d.array[2], 0.0, "double to pair");
  // A compensated sum below the zero tolerance becomes the placeholder and stays listed once.
  HVector ones;
  ones.setup(4);
  ones.index[ones.count++] = 2;
  ones.array[2] = 1.0;
  q.saxpy(-1.0, &ones);
  EXPECT_EQ(q.count, 1);
  expectPair(q.array[2], 1e-50, 0.0, "placeholder");
  HVectorQuad big;
  big.setup(4);
  big.index[big.count++] = 1;
  big.array[1] = HgCDouble(1.0, kTiny60);
  HVectorQuad acc;
  acc.setup(4);
  acc.index[acc.count++] = 1;
  acc.array[1] = 3.0;
  acc.saxpy(HgCDouble(2.0), &big);
  expectPair(acc.array[1], 5.0, 2 * kTiny60, "3 + 2 * (1, 2^-60)");
  HVector plain;
  plain.setup(4);
  plain.index[plain.count++] = 1;
  plain.array[1] = 3.0;
  plain.saxpy(HgCDouble(2.0), &big);
  EXPECT_EQ(plain.array[1], 5.0);
}

}  // namespace

}  // namespace vavo_work_vector_test
