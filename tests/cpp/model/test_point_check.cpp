// The check of an answer's point against the model as the user gave it: tolerances of the sides, the
// rounding a row of huge terms keeps, integer columns at their integers, semi-continuous zeros.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/lp_model.hpp"
#include "model/lp_storage.hpp"
#include "model/point_check.hpp"

namespace model_test_point_check {

using namespace zr::lp;

namespace {
constexpr double inf = c_infinity;

struct row {
  std::vector<std::pair<size_t, double>> cells;
  double left, right;
};

// Columns by their bounds and types, then the rows.
std::shared_ptr<lp_model> model(const std::vector<std::pair<double, double>>& bounds, const std::vector<var_type>& types,
                                const std::vector<row>& rows) {
  auto s = std::make_shared<lp_storage>();
  for (size_t j = 0; j < bounds.size(); ++j) {
    s->add_var(name_string(("x" + std::to_string(j)).c_str()));
    s->set_var_bound_info(j, bounds[j].first, bounds[j].second);
    if (types[j] != var_type::floating) s->set_spec_var_type(j, types[j]);
    s->add_objective_item(j, 1);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const ineq_type t = rows[i].left == rows[i].right ? ineq_type::equality
                        : rows[i].left == -inf        ? ineq_type::less_equal
                                                      : ineq_type::greater_equal;
    s->add_row(name_string(("r" + std::to_string(i)).c_str()), t, rows[i].left, rows[i].right);
    for (const auto& [j, v] : rows[i].cells) s->add_cell(i, j, v);
  }
  auto m = std::make_shared<lp_model>();
  EXPECT_TRUE(m->init_from_storage(s, false));
  return m;
}

zr::math::vec_t<double> at(std::initializer_list<double> x) {
  zr::math::vec_t<double> v;
  for (double d : x) v.resize(v.size() + 1, d);
  return v;
}
}  // namespace

TEST(point_check, a_row_of_cancelling_terms_allows_its_rounding_and_no_more) {
  // 1e15 x - 1e15 y + z = 0.5 over continuous x, y: at x = y = 1 the terms cancel exactly, and a unit
  // in the last place of 1e15 is 0.125: a point off by 0.2 is within two of them, one off by 0.3 is not
  // (a tolerance times the terms would allow 2e8).
  const auto m = model({{0, 1000}, {0, 1000}, {0, 1}}, {var_type::floating, var_type::floating, var_type::floating},
                       {{{{0, 1e15}, {1, -1e15}, {2, 1}}, 0.5, 0.5}});
  EXPECT_TRUE(check_point(*m, at({1, 1, 0.5}), 1e-7, 1e-6).ok);
  EXPECT_TRUE(check_point(*m, at({1, 1, 0.7}), 1e-7, 1e-6).ok);
  const point_check off = check_point(*m, at({1, 1, 0.8}), 1e-7, 1e-6);
  EXPECT_FALSE(off.ok);
  EXPECT_NEAR(off.worst, 0.3 / (1e-7 + 0.25), 1e-9);
  EXPECT_NE(off.culprit.find("row 0 <r0>"), std::string::npos) << off.culprit;
  // Small terms leave no rounding: 0.2 past the side is 0.2 past it.
  EXPECT_FALSE(check_point(*m, at({0, 0, 0.7}), 1e-7, 1e-6).ok);
  // Integer columns at integers with an integral coefficient give exact products: no rounding either.
  const auto mi = model({{0, 1000}, {0, 1000}, {0, 1}}, {var_type::integer, var_type::integer, var_type::floating},
                        {{{{0, 1e15}, {1, -1e15}, {2, 1}}, 0.5, 0.5}});
  EXPECT_TRUE(check_point(*mi, at({1, 1, 0.5}), 1e-7, 1e-6).ok);
  EXPECT_FALSE(check_point(*mi, at({1, 1, 0.7}), 1e-7, 1e-6).ok);
}

TEST(point_check, sides_allow_the_tolerance_times_their_size) {
  const auto m = model({{1, 2}, {-inf, inf}}, {var_type::floating, var_type::floating},
                       {{{{1, 1}}, -inf, 1e6}});
  EXPECT_TRUE(check_point(*m, at({1 - 1e-7, 0}), 1e-6, 1e-6).ok);
  EXPECT_FALSE(check_point(*m, at({1 - 1e-7, 0}), 1e-8, 1e-6).ok);
  EXPECT_TRUE(check_point(*m, at({1, 1e6 + 0.5}), 1e-6, 1e-6).ok);
  EXPECT_FALSE(check_point(*m, at({1, 1e6 + 2}), 1e-6, 1e-6).ok);
  EXPECT_FALSE(check_point(*m, at({1, inf}), 1e-6, 1e-6).ok);
  EXPECT_FALSE(check_point(*m, at({1}), 1e-6, 1e-6).ok);  // a value short
}

TEST(point_check, integers_enter_the_rows_at_their_integer) {
  // 5e9 x - y >= 0.5 with x integer: x = 1.5e-10 is integral within 1e-6, and meets the row only through
  // its fraction (0.75); at x = 0 the row is broken. The relaxation takes the point as it is.
  const auto m = model({{0, 1}, {0, 1}}, {var_type::integer, var_type::floating}, {{{{0, 5e9}, {1, -1}}, 0.5, inf}});
  const point_check c = check_point(*m, at({1.5e-10, 0}), 1e-6, 1e-6);
  EXPECT_FALSE(c.ok);
  EXPECT_NE(c.culprit.find("row 0"), std::string::npos) << c.culprit;
  EXPECT_TRUE(check_point(*m, at({1.5e-10, 0}), 1e-6, -1).ok);
  EXPECT_TRUE(check_point(*m, at({1 - 1e-7, 0}), 1e-6, 1e-6).ok);
  const point_check frac = check_point(*m, at({0.5, 0}), 1e-6, 1e-6);
  EXPECT_FALSE(frac.ok);
  EXPECT_NE(frac.culprit.find("integrality of column 0"), std::string::npos) << frac.culprit;
}

TEST(point_check, a_semi_continuous_column_may_be_zero) {
  const auto m = model({{2, 5}}, {var_type::semi}, {{{{0, 1}}, -inf, 10}});
  EXPECT_TRUE(check_point(*m, at({0}), 1e-6, 1e-6).ok);
  EXPECT_TRUE(check_point(*m, at({3}), 1e-6, 1e-6).ok);
  EXPECT_FALSE(check_point(*m, at({1}), 1e-6, 1e-6).ok);
  EXPECT_TRUE(check_point(*m, at({1}), 1e-6, -1).ok);  // the relaxation: anywhere in [0, 5]
}

}  // namespace model_test_point_check
