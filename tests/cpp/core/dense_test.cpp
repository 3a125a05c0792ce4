// Dense vector, dense matrix, n-dimensional shape/array and the number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/math/cells.hpp"
#include "core/math/mat.hpp"
#include "core/math/mdn_array.hpp"
#include "core/math/value_text.hpp"
#include "core/math/vec.hpp"

namespace core_dense_test {

using vecd = zr::math::vec_t<double>;
using vecf = zr::math::vec_t<float>;
using matd = zr::math::mat_t<double>;

namespace {
// Fills the item storage directly, so the tests don't depend on the vector's own insertion
// methods.
vecd make(std::initializer_list<double> items) {
  vecd v;
  v.values = items;
  return v;
}
const double nan_d = std::numeric_limits<double>::quiet_NaN();
const double inf_d = std::numeric_limits<double>::infinity();
}  // namespace

TEST(vec, tolerances_and_sums) {
  vecd e;
  // An empty vector is not equal even to itself, though the tests over its items hold because
  // there is no item to fail them.
  EXPECT_FALSE(e.is_equal(e));
  EXPECT_FALSE(e.is_normalized());
  EXPECT_TRUE(e.is_all_zero());
  EXPECT_TRUE(e.are_all_items_integers());
  EXPECT_EQ(e.length(), 0.0);
  EXPECT_EQ(e.dot(e), 0.0);

  vecd small = make({1e-16, 1e-16, 1});
  // A plain left-to-right sum gives 1 + 2^-52, because 2e-16 is more than half the gap between 1
  // and the next double. sum_positive_items must return that, sum_items exactly 1.
  EXPECT_EQ(small.sum_items(), 1.0);
  EXPECT_EQ(small.sum_positive_items(), (1e-16 + 1e-16) + 1.0);
  EXPECT_EQ(make({1, 1 + 0x1p-52, 0.999}).calc_1_item_count(), 2u);
  vecd ints = make({3.0, -3.0, 1 + 0x1p-52, 1 + 0x1p-51, -2.5, nan_d});
  // 3, -3 and 1 + 2^-52 count as integers; 1 + 2^-51 is already too far from 1, and NaN does not
  // count.
  EXPECT_EQ(ints.calc_integer_item_count(), 3u);
  EXPECT_EQ(make({nan_d, 0}).calc_nonzero_item_count(), 1u);
  EXPECT_FALSE(make({nan_d}).is_equal(make({nan_d})));
  EXPECT_TRUE(make({1, 2}).is_equal(make({1 + 0x1p-52, 2})));
  EXPECT_FALSE(make({1, 2}).is_equal(make({1, 2, 3})));
  vecf fv(3, 0.1f);
  EXPECT_EQ(fv.length_sq(), 0.1f * 0.1f + 0.1f * 0.1f + 0.1f * 0.1f);  // summed in float
}

TEST(dense, equality_bounds_are_formed_from_the_receiver) {
  // other equals this when other <= this + tol and other >= this - tol, rounded as written: 5 + 2^-51
  // rounds to 5, so the next double above 5 is not within the bounds of 5, while 5 is within the
  // bounds of that next double (its upper bound rounds up).
  const double above = 5 + 0x1p-50;
  EXPECT_FALSE(make({5}).is_equal(make({above})));
  // The lower bound, 5 + 2^-50 - 2^-51, lies halfway between two doubles and rounds to the even
  // one, 5, so 5 passes.
  EXPECT_TRUE(make({above}).is_equal(make({5})));
  matd a(1, 1, 5.0), b(1, 1, above);
  EXPECT_FALSE(a.is_equal(b));
  EXPECT_TRUE(b.is_equal(a));
}

TEST(vec, arithmetic_rules) {
  vecd v = make({3, 4});
  v.div_num(5);
  // The last digit shows a multiplication by the reciprocal: 3 * 0.2 gives 0.6000000000000001,
  // while 3 / 5 would give 0.6.
  EXPECT_EQ(v.values, (std::vector<double>{0.6000000000000001, 0.8}));
  vecd w = make({3, 4});
  // A divisor this close to zero is ignored and the items stay as they were.
  w.div_num(1e-17);
  EXPECT_EQ(w.values, (std::vector<double>{3, 4}));
  w.normalize();
  EXPECT_EQ(w.values, (std::vector<double>{0.6000000000000001, 0.8}));
  vecd tiny = make({1e-9, 0});
  // The squared length is only 1e-18, and normalize leaves such a vector alone instead of scaling
  // it up to length 1.
  tiny.normalize();
  EXPECT_EQ(tiny[0], 1e-9);
  vecd unit = make({1, 0});
  unit.normalize();
  EXPECT_EQ(unit[0], 1.0);
  vecd zeros = make({0, 0});
  zeros.normalize();
  EXPECT_EQ(zeros.values, (std::vector<double>{0, 0}));

  vecd r = make({1, 2, 3});
  r.add_num(r.get(0));  // the value is re-read after item 0 changed
  EXPECT_EQ(r.values, (std::vector<double>{2, 4, 5}));
  vecd z = make({0});
  z.minus();
  // -0.0 compares equal to 0.0, so only the sign bit can show that the zero was negated.
  EXPECT_TRUE(std::signbit(z[0]));

  vecd five = make({1, 1, 1, 1, 1});
  vecd three = make({1, 2, 3});
  // Sums and dot products run over the shorter length: add_new returns three items, while add
  // keeps the receiver's tail.
  EXPECT_EQ(five.add_new(three).size(), 3u);
  five.add(three);
  EXPECT_EQ(five.values, (std::vector<double>{2, 3, 4, 1, 1}));
  EXPECT_EQ(five.dot(three), 2 + 6 + 12);
  // A source longer than the receiver is refused; a shorter one overwrites the front and leaves
  // the rest.
  EXPECT_FALSE(three.fill_from(five));
  EXPECT_TRUE(five.fill_from(three));
  EXPECT_EQ(five.values, (std::vector<double>{1, 2, 3, 1, 1}));

  vecd self = make({1, 2});
  // Source and target are the same storage, which may move as it grows, so the append must not
  // read through stale positions.
  self.insert_to_end(self);
  EXPECT_EQ(self.values, (std::vector<double>{1, 2, 1, 2}));
  vecd overlap = make({1, 2, 3, 4, 5});
  // Copies three items from position 0 to position 1 of the same vector. A naive forward copy
  // would read items it had just overwritten and give 1, 1, 1, 1, 5. The next call overlaps in the
  // other direction.
  overlap.set_data_part(1, 3, overlap, 0);
  EXPECT_EQ(overlap.values, (std::vector<double>{1, 1, 2, 3, 5}));
  overlap.set_data_part(0, 3, overlap, 2);
  EXPECT_EQ(overlap.values, (std::vector<double>{2, 3, 5, 3, 5}));
  EXPECT_TRUE(overlap.get_part(2, 0).is_empty());
  EXPECT_EQ(overlap.get_part(1, 2).values, (std::vector<double>{3, 5}));
  // A position equal to the size is valid and appends.
  overlap.insert_at(5, 9.0);
  overlap.insert_at(0, 2, 7.0);
  EXPECT_EQ(overlap.values, (std::vector<double>{7, 7, 2, 3, 5, 3, 5, 9}));
  // Zero counts change nothing.
  overlap.expand(0, 1.0);
  overlap.insert_at(3, 0, 1.0);
  overlap.set_data_part(0, 0, three, 1);
  EXPECT_EQ(overlap.values, (std::vector<double>{7, 7, 2, 3, 5, 3, 5, 9}));
}

TEST(vec, text) {
  EXPECT_EQ(vecd().to_string(", ", 3), "{empty}");
  // The precision counts significant digits, as in %g, and the last item gets no delimiter.
  EXPECT_EQ(make({1, 2.5, 1.0 / 3}).to_string(", ", 3), "1, 2.5, 0.333");
  EXPECT_EQ(make({4}).to_string(", ", 3), "4");
  EXPECT_EQ(make({1, 2}).to_string(nullptr, 3), "12");
  EXPECT_EQ(make({1.5}).to_string(",", -3), "2");  // a negative precision counts as 0
  // The item format and each item's text hold 42 characters: "%.3g" keeps 38 of a 50-character
  // delimiter, and an item of 56 characters loses its tail and its delimiter (the text printf gives).
  EXPECT_EQ(make({1, 2}).to_string(std::string(50, '-').c_str(), 3), "1" + std::string(38, '-') + "2");
  EXPECT_EQ(make({1e300, 1}).to_string(",", 50), "1.0000000000000000525047602552044202487044" "1");
}

TEST(mat, element_wise_and_shape) {
  matd a(2, 3, 1.0), b(3, 2, 2.0);
  matd before = a;
  a.add(b);  // size mismatch: unchanged (an error line when a manager is alive)
  EXPECT_EQ(a.values, before.values);
  EXPECT_TRUE(a.add_new(b).is_empty());
  // Unlike add, add_ex accepts different shapes: of the 2x3 cells only the first two columns gain
  // 2, and column 2 keeps its 1.
  a.add_ex(b);  // common 2x2 block
  EXPECT_EQ(a.values, (std::vector<double>{3, 3, 1, 3, 3, 1}));
  // Cells keep their row and column, not their storage position: column 2 is dropped and the new
  // row is filled with zeros.
  a.resize(3, 2);
  EXPECT_EQ(a.values, (std::vector<double>{3, 3, 3, 3, 0, 0}));
  a.resize(1, 2);
  EXPECT_EQ(a.values, (std::vector<double>{3, 3}));

  matd z(0, 5, 0.0);
  // A 0x5 matrix has no cells but does have a shape, so it is not empty and passes the identity
  // test, unlike a default-made matrix.
  EXPECT_FALSE(z.is_empty());
  EXPECT_FALSE(z.is_square());
  EXPECT_TRUE(z.is_identity());
  EXPECT_FALSE(matd().is_identity());
  EXPECT_FALSE(matd().is_equal(matd()));
  matd id;
  id.init(2, 3);
  id.set(0, 0, 1);
  id.set(1, 1, 1);
  EXPECT_TRUE(id.is_identity());  // squareness is not tested
  EXPECT_FALSE(id.do_identity());
  matd m(2, 2, 4.0);
  m.div_num(0.0);
  EXPECT_EQ(m.get(0, 0), 4.0);
  m.div_num(m.get(0, 0));  // re-read: the first value becomes 1, the rest divide by 1
  EXPECT_EQ(m.values, (std::vector<double>{1, 4, 4, 4}));
}

TEST(mat, rows_columns_and_products) {
  matd a;
  a.init(2, 3);
  a.values = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(a.add_value_row(2, 1.0));
  // Writing starts at column 2, so only the 7 fits. The 8 and 9 must be dropped, not spill into
  // row 1, which comes next in storage; the products below still rely on 4 and 5 there.
  EXPECT_TRUE(a.set_values_row(0, 2, make({7, 8, 9})));
  EXPECT_EQ(a.get(0, 2), 7.0);
  EXPECT_FALSE(a.set_values_row(0, 3, make({7})));
  a.set(0, 2, 3);
  // The target starts too long on purpose: get_row_data has to cut it to the three columns.
  vecd v(10, 1.0);
  EXPECT_TRUE(a.get_row_data(0, v));
  EXPECT_EQ(v.values, (std::vector<double>{1, 2, 3}));
  vecd col;
  EXPECT_TRUE(a.get_column_data(1, col));
  EXPECT_EQ(col.values, (std::vector<double>{2, 5}));
  vecd c;
  EXPECT_TRUE(a.multv(c, make({1, 0, -1})));
  EXPECT_EQ(c.values, (std::vector<double>{-2, -2}));
  // Multiplies by the transposed matrix, so the operand has one item per row: 1 + 4 = 5, 2 + 5 =
  // 7, 3 + 6 = 9.
  EXPECT_TRUE(a.mult_tr(c, make({1, 1})));
  EXPECT_EQ(c.values, (std::vector<double>{5, 7, 9}));
  vecd same = make({1, 2, 3});
  // The result may not be the operand as well, since writing it would destroy items still to be
  // read; mult has the same rule for its receiver.
  EXPECT_FALSE(a.multv(same, same));
  EXPECT_FALSE(a.multv(c, make({1, 2})));

  matd p, q, r;
  p.init(2, 2);
  p.values = {1, 2, 3, 4};
  q.init(2, 2);
  q.values = {5, 6, 7, 8};
  r.init(5, 5);
  // The 5x5 target is reshaped to 2x2; its first cell is 1 * 5 + 2 * 7 = 19.
  EXPECT_TRUE(p.mult(r, q));
  EXPECT_EQ(r.values, (std::vector<double>{19, 22, 43, 50}));
  EXPECT_EQ(r.get_rows(), 2u);
  EXPECT_FALSE(p.mult(p, q));
  EXPECT_FALSE(p.mult(p, p));
  EXPECT_FALSE(matd().mult(r, matd()));
  matd t;
  EXPECT_TRUE(a.get_transposed(t));
  EXPECT_EQ(t.get_rows(), 3u);
  EXPECT_EQ(t.get(2, 1), a.get(1, 2));
  EXPECT_FALSE(matd().get_transposed(t));
  // A failed transpose leaves the target as it was.
  EXPECT_EQ(t.get_rows(), 3u);

  matd tall(3, 0, 0.0), wide(0, 2, 0.0);
  // The inner sizes are both 0 and therefore match, so the product is a 3x2 matrix with six cells.
  EXPECT_TRUE(tall.ability_multiplicated(wide));
  EXPECT_TRUE(tall.mult(r, wide));
  EXPECT_EQ(r.size(), 6u);
  matd colm;
  colm.init(3, 1);
  colm.values = {1, -1, 0};
  // Unlike div_num, the column division does not skip a zero divisor: 1 / 0 gives infinity and 0 /
  // 0 gives NaN.
  EXPECT_TRUE(colm.div_value_col(0, 0.0));
  EXPECT_EQ(colm.get(0, 0), inf_d);
  EXPECT_TRUE(std::isnan(colm.get(2, 0)));
  matd row4;
  row4.init(1, 4);
  row4.values = {0, 3e-16, -1, 2};
  // 3e-16 is within the tolerance and counts as zero, leaving -1 and 2.
  EXPECT_EQ(row4.get_nonzero_cell_count_in_row(0), 2u);
  EXPECT_EQ(row4.get_nonzero_cell_count_in_row(1), 0u);
}

TEST(mdn_shape, positions_and_strides) {
  using zr::math::mdn_shape;
  using zr::math::shape_t;
  mdn_shape s5(5);
  EXPECT_EQ(s5.get_dimension(), 1u);
  EXPECT_EQ(s5.get_strides()[0], 1u);
  EXPECT_TRUE(s5.get_strides_info().empty());
  EXPECT_EQ(s5.get_shape_info(), (zr::zr_vector<int>{5}));
  EXPECT_STREQ(s5.get_shape_info_str(", "), "[5]");

  mdn_shape s34(3, 4);
  EXPECT_EQ(s34.get_item_count(), 12u);
  // Row-major position: 2 * 4 + 3 = 11, the last of the 12. An index equal to its size, or more
  // indexes than dimensions, gives no_position.
  EXPECT_EQ(s34.get_pos(shape_t{2, 3}), 11u);
  EXPECT_EQ(s34.get_pos(shape_t{3, 0}), zr::math::no_position);
  EXPECT_EQ(s34.get_pos(shape_t{0, 0, 1}), zr::math::no_position);
  EXPECT_STREQ(s34.get_indexes_str(7, ", "), "[1, 3]");
  EXPECT_STREQ(s34.get_indexes_str(12, ", "), "");
  EXPECT_STREQ(s34.get_strides_info_str(", "), "[4, 1]");
  // The list leaves out the final stride of 1 that the text form shows.
  EXPECT_EQ(s34.get_strides_info(), (zr::zr_vector<int>{4}));

  mdn_shape s14(1, 4);
  EXPECT_EQ(s14.get_dimension(), 2u);
  // The shape list ends before the first size of 1, so (1, 4) gives nothing although the dimension
  // is 2, and (3, 1, 4) further down gives just 3.
  EXPECT_TRUE(s14.get_shape_info().empty());
  EXPECT_EQ(mdn_shape(3, 0, 4).get_item_count(), 0u);
  EXPECT_FALSE(s14.check_dim(9, 0));
  EXPECT_EQ(s14.get_dim(9), 0u);
  EXPECT_EQ(s14.get_max_dimension(), 9u);
}

TEST(mdn_shape, inner_size_one_gets_proper_strides) {
  using zr::math::shape_t;
  zr::math::mdn_shape s(3, 1, 4);
  EXPECT_EQ(s.get_dimension(), 3u);
  EXPECT_EQ(s.get_item_count(), 12u);
  // The middle size of 1 makes the first two strides equal, 1 * 4 = 4, and a position is 4 * i +
  // k.
  EXPECT_EQ(s.get_strides()[0], 4u);
  EXPECT_EQ(s.get_strides()[1], 4u);
  EXPECT_EQ(s.get_strides()[2], 1u);
  // every index tuple has its own position and comes back from it
  std::vector<bool> seen(12, false);
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned long pos = s.get_pos(shape_t{i, 0, k});
      ASSERT_LT(pos, 12u);
      EXPECT_FALSE(seen[pos]);
      seen[pos] = true;
      shape_t idx;
      ASSERT_TRUE(s.get_indexes(pos, idx));
      EXPECT_EQ(idx, (shape_t{i, 0, k}));
    }
  // 5 = 1 * 4 + 1. The middle index must stay 0 even though its stride also divides into 5.
  EXPECT_STREQ(s.get_indexes_str(5, ","), "[1,0,1]");
  EXPECT_EQ(s.get_shape_info(), (zr::zr_vector<int>{3}));
}

TEST(mdn_shape, stride_that_wraps_to_zero_gives_no_indexes) {
  // 65536 * 65536 wraps to a 32-bit stride of 0 for the first dimension: dividing by it
  // would stop the process, so such a position has no indexes.
  zr::math::mdn_shape s(2, 65536, 65536);
  // The checks below mean nothing unless the stride really wrapped, so the test stops here
  // otherwise.
  ASSERT_EQ(s.get_strides()[0], 0u);
  EXPECT_STREQ(s.get_indexes_str(0, ","), "");
  EXPECT_TRUE(s.get_indexes_info(5).empty());
}

TEST(mdn_array, items_and_arithmetic) {
  zr::math::mdn_array_t<double> a(zr::math::mdn_shape(2, 3));
  EXPECT_EQ(a.get_by_pos(6), 0.0);
  EXPECT_FALSE(a.set_by_pos(1.5, 6));
  // Indexes 1 and 2 map to position 1 * 3 + 2 = 5, the last item; reads outside the shape give 0
  // and writes there return false.
  EXPECT_TRUE(a.set(1.5, zr::math::shape_t{1, 2}));
  EXPECT_EQ(a.get_by_pos(5), 1.5);
  EXPECT_EQ(a.get_by_index(2, 0), 0.0);
  EXPECT_STREQ(a.to_string(),
               "{dimension = 2, item_size = 8, item_count = 6, full_size = 48, data_size = 6}; shape = [2, 3]; "
               "strides = [3, 1]");
  a.clear();
  EXPECT_EQ(a.get_data().size(), 6u);
  EXPECT_FALSE(a.swap(a));
  EXPECT_TRUE(a.copy_from(a));
  zr::math::mdn_array_t<double> b(zr::math::mdn_shape(3, 2));
  // Both arrays hold six items, but add compares the shapes, not the counts. swap accepts the
  // difference and exchanges the shapes too.
  EXPECT_FALSE(a.add(b));
  EXPECT_TRUE(a.swap(b));
  EXPECT_EQ(a.get_shape().get_dim(0), 3u);

  zr::math::mdn_array_t<signed char> c(zr::math::mdn_shape(1));
  c.set_by_pos(100, 0);
  c.mul(3);
  // The product is narrowed back to eight bits: 300 - 256 = 44.
  EXPECT_EQ(c.get_by_pos(0), 44);
  zr::math::mdn_array_t<int> i1(zr::math::mdn_shape(1)), i2(zr::math::mdn_shape(1));
  i1.set_by_pos(1, 0);
  i2.set_by_pos(2147483647, 0);
  EXPECT_TRUE(i2.add(i1));
  // Integer sums wrap around, which plain signed addition does not guarantee in C++. The minimum
  // is written as a difference because 2147483648 does not fit an int.
  EXPECT_EQ(i2.get_by_pos(0), -2147483647 - 1);
  zr::math::mdn_array_t<float> f(zr::math::mdn_shape(2));
  f.set_by_pos(std::numeric_limits<float>::quiet_NaN(), 0);
  zr::math::mdn_array_t<float> g(f);
  EXPECT_FALSE(f.is_equal(g));
}

TEST(value_text, formatters) {
  using zr::math::value_to_string;
  using zr::math::value_to_string_plus;
  struct case_t {
    double value;
    const char* format;
    const char* text;
  };
  // Values taken as integers ignore the format: 2^52 + 1 keeps all its digits where %g would round
  // it, and -0.0 loses its sign. The tolerance is one-sided here, as 3 + 2^-51 prints as 3 but 3 -
  // 2^-51 does not. 1e20 falls back to the format, and a null format gives an empty text for a
  // fraction but still names an infinity.
  const case_t cases[] = {
      {5.0, "%.9f", "5"},        {2.5, "%.9f", "2.500000000"}, {-7.0, "%g", "-7"},
      {-0.0, "%g", "0"},         {3 + 0x1p-51, "%.17g", "3"},  {3 - 0x1p-51, "%.17g", "2.9999999999999996"},
      {1e20, "%g", "1e+20"},     {0x1p52 + 1, "%g", "4503599627370497"},
      {inf_d, nullptr, "+inf"},  {-inf_d, "%g", "-inf"},       {0.5, nullptr, ""},
  };
  for (const case_t& c : cases) EXPECT_STREQ(value_to_string(c.value, c.format).c_str(), c.text) << c.value;
  const auto cut = value_to_string(0.5, "%.45f");
  // The full text would have 47 characters, a zero, the point and 45 decimals; 42 are kept.
  EXPECT_EQ(cut.size(), 42u);

  struct plus_t {
    double value;
    bool first, unit;
    const char* text;
  };
  // Texts for the terms of a sum. With unit set, a coefficient of 1 or -1 shrinks to its sign, and
  // the plus disappears for the first term. A later term that is not negative gets "+ " with a
  // space, while a minus stays attached to its number; -0.0 counts as not negative and gives "+
  // -0".
  const plus_t plus[] = {
      {1, true, true, ""},        {1, false, true, "+"},      {-1, true, true, "-"},    {-1, false, true, "-"},
      {1, false, false, "+ 1"},   {2.5, false, false, "+ 2.5"}, {-2.5, false, false, "-2.5"},
      {-4, false, false, "-4"},   {0, false, false, "+ 0"},   {-0.0, false, false, "+ -0"},
      {0, true, false, "0"},      {inf_d, false, true, "+inf"}, {1 + 0x1p-52, true, true, ""},
  };
  for (const plus_t& p : plus)
    EXPECT_STREQ(value_to_string_plus(p.value, p.first, p.unit).c_str(), p.text) << p.value << p.first << p.unit;
  EXPECT_EQ(zr::math::vector_to_string({4, -12, 0}), " 4 -12 0");
  EXPECT_EQ(zr::math::vector_to_string({}), "");

  zr::math::matrix_cell_t<double> cell(1, 2, 3.5);
  cell.reset();
  // A reset cell holds the largest size_t as row and column, since 0 is a valid index.
  EXPECT_EQ(cell.row, SIZE_MAX);
  EXPECT_EQ(cell.col, SIZE_MAX);
  zr::math::sparse_mcell_t<float> m(zr::math::sparse_cell_t<float>(7, 2.5f));
  EXPECT_EQ(m.row, 7u);
  EXPECT_STREQ(m.value_to_str().c_str(), "2.5");
}

}  // namespace core_dense_test
