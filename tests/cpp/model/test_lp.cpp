// LP records, expressions, storage and the solver-side model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "model/linear_expression_array.hpp"
#include "model/lp_model.hpp"
#include "model/lp_storage.hpp"
#include "model/quad_expression.hpp"
#include "model/detail/services.hpp"
#include "common/huge_row_case.hpp"
#include "common/log_capture.hpp"

namespace model_test_lp {

using namespace zr::lp;
namespace fs = std::filesystem;

namespace {
constexpr double inf = c_infinity;

// Lets a test write a block shape as dims({2, 3}) in the vector type that create_variable_block
// takes.
zr::zr_vector<int> dims(std::initializer_list<int> d) { return zr::zr_vector<int>(d); }

// Reads the names in column index order, so comparing the whole vector checks the order in which a
// block lays out its columns as well as the spelling of the names.
std::vector<std::string> column_names(const lp_storage& s) {
  std::vector<std::string> v;
  for (size_t i = 0; i < s.get_col_count(); ++i) v.push_back(s.get_col_info(i).get_name().c_str());
  return v;
}

// The borders l and r apply to the linear part plus the constant k, so moving k over shifts them.
// The width vars is set on its own, before the coefficients, so an expression can be wider than
// its last coefficient; the width checks below depend on that.
linear_expression expr(size_t vars, std::initializer_list<std::pair<size_t, double>> coefs, ineq_type t, double l,
                       double r, double k = 0) {
  linear_expression e(name_string(""), t, l, r);
  e.set_var_count(vars);
  for (auto [i, v] : coefs) e.set_var(i, v);
  e.set_constant(k);
  return e;
}
}  // namespace

TEST(lp_records, scope_types_and_binary_integer_repairs) {
  struct scope_case {
    double l, u;
    var_scope_type expected;
  };
  // Zero is compared with a tolerance: an upper bound of 1e-16 counts as 0 and gives negative,
  // while 5 gives positive although the lower bound is open. Equal bounds are fixed even when both
  // are -inf, and the crossed pair (5, 1) reads as positive, not boxed.
  for (const auto& c : std::vector<scope_case>{{-inf, 0, var_scope_type::negative},
                                               {-inf, 1e-16, var_scope_type::negative},
                                               {-inf, 5, var_scope_type::positive},
                                               {3, inf, var_scope_type::positive},
                                               {2, 2, var_scope_type::fixed},
                                               {-inf, -inf, var_scope_type::fixed},
                                               {1, 5, var_scope_type::boxed},
                                               {5, 1, var_scope_type::positive},
                                               {-inf, inf, var_scope_type::free}}) {
    column_info col(name_string("c"), c.l, c.u, c_unknown_var_block, var_type::floating);
    EXPECT_EQ(col.get_var_scope_type(), c.expected) << c.l << " " << c.u;
  }
  // l and u go in, nl and nu are the bounds left after validate_binary, and ok is its return
  // value. A true result does not mean the bounds stayed: {0.5, 1} becomes {1, 1} and {-inf, inf}
  // becomes {0, 1}, both with true, whereas {0, 0.5} becomes {0, 0} with false.
  struct bin_case {
    double l, u, nl, nu;
    bool ok;
  };
  // A bound between 0 and 1 rounds inward (a binary of [0, 0.5] is 0), never outward past the user's bound;
  // one beyond the other end stays, crossed.
  for (const auto& c : std::vector<bin_case>{{0.5, 1, 1, 1, true},
                                             {0.5, inf, 1, 1, false},
                                             {-inf, inf, 0, 1, true},
                                             {0, 5, 0, 1, false},
                                             {1, 1, 1, 1, true},
                                             {0, 0.5, 0, 0, false},
                                             {-3, 0.25, 0, 0, false},
                                             {2, 5, 2, 1, false},
                                             {0, -1, 0, -1, false},
                                             {NAN, NAN, 0, 1, false}}) {
    column_info col;
    col.set_binary();
    // The bounds are set after set_binary, so the case's own pair is what validate_binary gets to
    // see.
    col.set_var_bound(c.l, c.u);
    EXPECT_EQ(col.validate_binary(), c.ok);
    EXPECT_EQ(col.get_lower_var_bound(), c.nl);
    EXPECT_EQ(col.get_upper_var_bound(), c.nu);
  }
  struct int_case {
    double l, u;
    bool binary;
    double nu;
  };
  // An integer column whose bounds lie within 0 and 1 turns binary, the pinned column {0, 0}
  // included. The crossed pair {1, 0} and the wider {0, 2} stay integer, and their upper bound is
  // not repaired here.
  for (const auto& c : std::vector<int_case>{{0, 1, true, 1}, {1, 0, false, 0}, {0, 2, false, 2}, {0, 0, true, 0}}) {
    column_info col(name_string("i"), c.l, c.u, 0, var_type::integer);
    col.validate_integer();
    EXPECT_EQ(col.is_binary(), c.binary);
    EXPECT_EQ(col.get_upper_var_bound(), c.nu);
  }
  // A default column is invalid but can still be printed: it carries the bounds [0, +inf) and
  // block -1, and a placeholder stands where the name would be.
  column_info d;
  EXPECT_FALSE(d.is_valid());
  EXPECT_STREQ(d.to_string(), "<invalid_column_name> (var_type=float) [lower=0, upper=+inf] {block=-1}");
  row_info r(name_string("c1"), ineq_type::greater_equal, 2.5, inf);
  EXPECT_STREQ(r.to_string(), "<c1>     2.5  >=    +inf");
  // Equal borders do not make a row fixed by themselves. With borders 3 and 3 the row counts as
  // border-fixed after its type becomes equality, and not while it is less_equal.
  row_info fixed(name_string("e"), ineq_type::less_equal, 3, 3);
  EXPECT_FALSE(fixed.is_border_fixed());
  fixed.set_ineq_type(ineq_type::equality);
  EXPECT_TRUE(fixed.is_border_fixed());
}

TEST(lp_records, block_positions_by_shape) {
  variable_block_info b(name_string("x"), zr::math::mdn_shape(3u, 4u), 0, 1, 0, var_type::floating);
  // The shape 3 by 4 has positions 0 to 11, and the shift is the column index of position 0.
  // Position 11 is therefore column 10 + 11 = 21, and position 12 is past the end.
  b.set_initial_shift(10);
  EXPECT_EQ(b.get_var_index_by_pos(11), 21u);
  EXPECT_EQ(b.get_var_index_by_pos(12), c_unknown_var_block);
  // The same cell by its indices: 2 * 4 + 3 = 11, plus the shift 10, is 21. The unused trailing
  // indices are zero.
  EXPECT_EQ(b.get_var_index_by_ushape({2, 3, 0, 0, 0, 0, 0, 0, 0}), 21u);
  // Each index is held to its own extent. Flattened without that check, (1, 4) would give 1 * 4 +
  // 4 = 8 and quietly name the cell (2, 0).
  EXPECT_EQ(b.get_var_index_by_ushape({1, 4, 0, 0, 0, 0, 0, 0, 0}), c_unknown_var_block);
  // The block has two dimensions, so a nonzero third index is refused instead of being dropped.
  EXPECT_EQ(b.get_var_index_by_ushape({1, 1, 1, 0, 0, 0, 0, 0, 0}), c_unknown_var_block);
}

TEST(lp_records, long_names_are_cut_between_characters) {
  // 249 ASCII bytes and a two-byte character: a byte cut at 250 would end inside the character.
  const std::string tail = std::string(249, 'a') + "\xc3\xa9";
  EXPECT_EQ(make_name(tail.c_str()).size(), 249u);
  EXPECT_EQ(make_name((std::string(248, 'a') + "\xc3\xa9").c_str()).size(), 250u);  // fits exactly
  std::string euros;
  // Each of these characters takes three bytes, 300 in total. Of the 250 bytes a name may hold, 83
  // whole characters fill 249, and the last byte stays unused because the next character does not
  // fit.
  for (int i = 0; i < 100; ++i) euros += "\xe2\x82\xac";
  EXPECT_EQ(make_name(euros.c_str()).to_std_string(), euros.substr(0, 249));
  EXPECT_EQ(make_name("x[1,2]").to_std_string(), "x[1,2]");
  EXPECT_TRUE(make_name(nullptr).empty());
  // The cut applies to the joined text: 240 + 3 bytes leave room for 7, which is two three-byte
  // characters, so the result has 249 bytes.
  const name_string joined = join_names(name_string(std::string(240, 'b').c_str()), " x ", make_name(euros.c_str()));
  EXPECT_EQ(joined.to_std_string(), std::string(240, 'b') + " x " + euros.substr(0, 6));
}

TEST(lp_storage, variable_blocks_and_names) {
  lp_storage s;
  EXPECT_EQ(s.create_variable_block(name_string("x"), dims({2, 3}), var_type::floating, 0, 10), 0u);
  // A binary block does not keep the wider bounds it is given: -3 and 7 end up as 0 and 1, as the
  // checks on column 7 show. Its shift is 6 because the block x already holds 2 * 3 columns.
  EXPECT_EQ(s.create_variable_block(name_string("y"), dims({2}), var_type::binary, -3, 7), 1u);
  EXPECT_EQ(s.get_var_block_info(1).get_initial_shift(), 6u);
  EXPECT_EQ(column_names(s), (std::vector<std::string>{"x[0,0]", "x[0,1]", "x[0,2]", "x[1,0]", "x[1,1]", "x[1,2]",
                                                       "y[0]", "y[1]"}));
  EXPECT_EQ(s.get_col_info(7).get_upper_var_bound(), 1);
  EXPECT_EQ(s.get_col_info(7).get_lower_var_bound(), 0);
  // A name already in use returns the index of the existing block. The new shape is ignored, even
  // though it differs, and no columns are added, so a returned index does not prove that a block
  // was created.
  EXPECT_EQ(s.create_variable_block(name_string("x"), dims({5}), var_type::floating, 0, 1), 0u);
  EXPECT_EQ(s.get_col_count(), 8u);
  // A zero extent and an empty name both give c_unknown_var_block, which callers have to test
  // before using the result as an index.
  EXPECT_EQ(s.create_variable_block(name_string("z"), dims({2, 0}), var_type::floating, 0, 1), c_unknown_var_block);
  EXPECT_EQ(s.create_variable_block(name_string(""), dims({2}), var_type::floating, 0, 1), c_unknown_var_block);

  // An inner extent of 1 keeps its index place: (3, 1, 4) gives x[i,0,j] in shape order.
  lp_storage t;
  ASSERT_EQ(t.create_variable_block(name_string("w"), dims({3, 1, 4}), var_type::floating, 0, 1), 0u);
  ASSERT_EQ(t.get_col_count(), 12u);
  auto names = column_names(t);
  EXPECT_EQ(names[0], "w[0,0,0]");
  // The last index runs fastest: column 5 is 1 * 4 + 1, hence w[1,0,1], and column 11 is 2 * 4 +
  // 3.
  EXPECT_EQ(names[5], "w[1,0,1]");
  EXPECT_EQ(names[11], "w[2,0,3]");
  // The name map can be read here before build_var_map is called. An explicit build reports false
  // on a storage that has no columns.
  EXPECT_EQ(t.get_var_map().at(name_string("w[1,0,1]")), 5u);
  EXPECT_TRUE(t.build_var_map());
  lp_storage empty;
  EXPECT_FALSE(empty.build_var_map());
}

TEST(lp_storage, rows_cells_objective_and_quadratic) {
  lp_storage s;
  for (int i = 0; i < 4; ++i) s.add_var(name_string(("v" + std::to_string(i)).c_str()));
  EXPECT_FALSE(s.add_cell(0, 0, 1.0));  // no row yet
  s.add_row(name_string("r0"), ineq_type::less_equal, -inf, 4);
  // A value within the tolerance of zero is refused and leaves no trace: the minimum and maximum
  // checked below are both -2, so the 1e-16 did not enter them. They track the signed value, not
  // its size.
  EXPECT_FALSE(s.add_cell(0, 0, 1e-16));
  EXPECT_TRUE(s.add_cell(0, 0, -2.0));
  EXPECT_EQ(s.get_variable_min(), -2.0);
  EXPECT_EQ(s.get_variable_max(), -2.0);
  // The quadratic part is symmetric and keeps one cell per pair, with the larger index as the row.
  // Item (3, 1) therefore gives a matrix of 4 rows and 2 columns, and reading or writing (1, 3)
  // reaches that same cell, so the count stays 1.
  EXPECT_TRUE(s.set_objective_quad_item(3, 1, 2.5));
  EXPECT_EQ(s.get_objective_quad().get_rows(), 4u);
  EXPECT_EQ(s.get_objective_quad().get_cols(), 2u);
  EXPECT_EQ(s.get_objective_quad_item(1, 3), 2.5);
  EXPECT_TRUE(s.set_objective_quad_item(1, 3, 4.0));
  EXPECT_EQ(s.get_objective_quad_item(3, 1), 4.0);
  EXPECT_EQ(s.get_objective_quad_count(), 1u);
  EXPECT_TRUE(s.add_objective_item(2, 3.0));
  // A zero coefficient is refused and does not clear the entry: the 3.0 stored before is still
  // there.
  EXPECT_FALSE(s.add_objective_item(2, 0.0));
  EXPECT_EQ(s.get_objective_coef(2), 3.0);
  EXPECT_EQ(s.get_objective_coef(3), 0.0);

  // Row right-hand sides and ranges by type.
  s.add_row(name_string("obj"), ineq_type::objective, -inf, inf);
  // A right-hand side on an objective row is a constant moved across the relation, so 5 becomes
  // the offset -5. The objective row still takes up a row index, which is why the next row is
  // number 2.
  EXPECT_TRUE(s.set_row_rhs(1, 5));
  EXPECT_EQ(s.get_objective_offset(), -5);
  s.add_row(name_string("eq"), ineq_type::equality, 10, 10);
  // On an equality row the sign of the range picks the side, as in MPS: -3 on the value 10 opens
  // the row downwards to [7, 10].
  EXPECT_TRUE(s.set_row_range(2, -3));
  EXPECT_EQ(s.get_row_left_border(2), 7);
  EXPECT_EQ(s.get_row_right_border(2), 10);
  // Without a relation there is no side for a right-hand side or a range to act on, so both
  // setters report false.
  s.add_row(name_string("u"), ineq_type::unknown, -inf, inf);
  EXPECT_FALSE(s.set_row_rhs(3, 1));
  EXPECT_FALSE(s.set_row_range(3, 1));
}

TEST(lp_storage, expressions_are_checked_before_changing_the_storage) {
  lp_storage s;
  s.create_variable_block(name_string("x"), dims({2}), var_type::floating, 0, 10);
  for (int i = 0; i < 4; ++i) s.add_row(name_string("r"), ineq_type::less_equal, -inf, 1);
  // Taken before the refused calls, so the later check for cells + 1 proves that the accepted
  // expression alone added a cell.
  const size_t cells = s.get_cell_count();
  // Wrong variable count: refused, nothing appended. A row left behind without its cells would read
  // 0 >= 10 here, which no point satisfies: the refused call would have made the model infeasible.
  EXPECT_EQ(s.add_row_from_expression(expr(3, {{0, 1}}, ineq_type::greater_equal, 10, inf), name_string("")),
            c_unknown_var_block);
  EXPECT_EQ(s.get_row_count(), 4u);
  EXPECT_EQ(s.add_row_from_expression(expr(2, {{0, 1}}, ineq_type::unknown, -inf, 1), name_string("")),
            c_unknown_var_block);
  EXPECT_EQ(s.get_row_count(), 4u);
  // 2*x0 + 3 <= 10 becomes x-row (-inf, 7] named row_4.
  EXPECT_EQ(s.add_row_from_expression(expr(2, {{0, 2}}, ineq_type::less_equal, -inf, 10, 3), name_string("")), 4u);
  // An empty name is replaced by row_ and the index of the new row.
  EXPECT_STREQ(s.get_row_info(4).get_name().c_str(), "row_4");
  EXPECT_EQ(s.get_row_right_border(4), 7);
  EXPECT_EQ(s.get_cell_count(), cells + 1);
  zr::zr_vector<linear_expression> three(3, expr(2, {{1, 1}}, ineq_type::greater_equal, 0, inf));
  // The list of names is either empty or as long as the list of expressions. Two names for three
  // rows refuse the whole call, and the row count stays at 5.
  EXPECT_FALSE(s.add_rows_from_expressions(three, {"a", "b"}));
  EXPECT_EQ(s.get_row_count(), 5u);
  EXPECT_TRUE(s.add_rows_from_expressions(three, {}));
  EXPECT_EQ(s.get_row_count(), 8u);

  lp_storage o;
  o.create_variable_block(name_string("x"), dims({2}), var_type::floating, 0, 10);
  // The expression is five wide and the storage has two columns. The refusal comes before the name
  // is touched, so the objective keeps its default name.
  EXPECT_FALSE(o.add_objective_from_expression(expr(5, {{0, 1}}, ineq_type::objective, -inf, inf), ""));
  EXPECT_EQ(o.get_objective_name(), "target");
  quad_expression q;
  q.set_var_count(2);
  q.set_var(0, 1);
  // False does not mean unchanged here: the missing quadratic terms are reported, yet the linear
  // coefficient of x0 has been stored, as the next check shows.
  EXPECT_FALSE(o.add_objective_from_quad_expression(q, "obj"));  // no quadratic terms
  EXPECT_EQ(o.get_objective_coef(0), 1);
  q.set_quad_item(1, 0, 3.0);
  EXPECT_TRUE(o.add_objective_from_quad_expression(q, "obj"));
  EXPECT_EQ(o.get_objective_quad_item(0, 1), 3.0);
}

TEST(lp_storage, validation) {
  lp_storage s;
  s.add_var(name_string("i01"));
  s.col_info(0).set_integer();
  // An integer column with the bounds [0, 1] is promoted to binary by validate_data, and that
  // change does not turn the result false.
  s.set_var_bound_info(0, 0, 1);
  EXPECT_TRUE(s.validate_data());
  EXPECT_TRUE(s.get_col_info(0).is_binary());
  s.add_var(name_string("b05"));
  s.col_info(1).set_binary();
  s.set_var_bound_info(1, 0, 5);
  // False covers two outcomes. Here the upper bound 5 of a binary column was cut to 1 and the
  // model remains usable; with the crossed row borders 3 and 1 below, the input contradicts
  // itself. is_input_infeasible tells the two apart.
  EXPECT_FALSE(s.validate_data());
  EXPECT_EQ(s.get_upper_var_bound(1), 1);
  EXPECT_FALSE(s.is_input_infeasible());
  s.add_row(name_string("bad"), ineq_type::less_equal, 3, 1);
  EXPECT_FALSE(s.validate_data());
  EXPECT_TRUE(s.is_input_infeasible());
  // The reset has to clear the infeasible mark together with the data, or a storage filled again
  // would inherit the old verdict.
  s.reset_data();
  EXPECT_FALSE(s.is_input_infeasible());
  EXPECT_EQ(s.get_col_count(), 0u);
}

// Crossed bounds contradict every column but a semi one, which may still be 0 (they leave it only 0).
TEST(lp_storage, crossed_bounds_contradict_all_but_semi_columns) {
  const struct { var_type type; double lower, upper; bool infeasible; } cases[] = {
      {var_type::semi, 10, 3, false},      {var_type::semi_int, 10, 3, false}, {var_type::semi, -1, -5, false},
      {var_type::semi, inf, 3, false},     {var_type::floating, 10, 3, true},  {var_type::integer, 10, 3, true},
      {var_type::floating, -1, -5, true},
  };
  for (const auto& c : cases) {
    lp_storage s;
    s.add_var(name_string("x"));
    s.set_var_bound_info(0, c.lower, c.upper);
    // Validation judges crossed bounds but does not swap or clear them: the checks at the end of
    // the loop expect both bounds exactly as they were set, whatever the verdict.
    s.col_info(0).set_var_type(c.type);
    EXPECT_EQ(s.validate_data(), !c.infeasible) << static_cast<int>(c.type) << " " << c.lower;
    EXPECT_EQ(s.is_input_infeasible(), c.infeasible) << static_cast<int>(c.type) << " " << c.lower;
    EXPECT_EQ(s.get_lower_var_bound(0), c.lower);
    EXPECT_EQ(s.get_upper_var_bound(0), c.upper);
  }
}

TEST(lp_expressions, arithmetic_rules) {
  linear_expression e = expr(3, {{0, 1}}, ineq_type::less_equal, -inf, 10);
  // Writing a zero past the end widens the expression to 8 variables but stores no cell, so the
  // width and the cell count move independently.
  e.set_var(7, 0.0);
  EXPECT_EQ(e.get_var_count(), 8u);
  EXPECT_EQ(e.get_linear_coefficients().get_cell_count(), 1u);
  // A negative factor turns the relation round and swaps the borders: x0 <= 10 becomes -2*x0 >=
  // -20, and the open left border -inf becomes the open right border +inf.
  e.mul_num(-2);
  EXPECT_EQ(e.get_ineq_type(), ineq_type::greater_equal);
  EXPECT_EQ(e.get_left_border(), -20);
  EXPECT_EQ(e.get_right_border(), inf);
  EXPECT_EQ(e.get_var(0), -2);

  // x0 + x1 + 1 >= 1 plus x0 - x1 + 2 >= 2 gives 2*x0 + 3 >= 3. The coefficient of x1 cancels and
  // its cell goes away, which leaves one cell.
  linear_expression a = expr(2, {{0, 1}, {1, 1}}, ineq_type::greater_equal, 1, inf, 1);
  linear_expression b = expr(2, {{0, 1}, {1, -1}}, ineq_type::greater_equal, 2, inf, 2);
  linear_expression c = a.add_expr_new(b);
  EXPECT_EQ(c.get_var(0), 2);
  EXPECT_EQ(c.get_linear_coefficients().get_cell_count(), 1u);
  EXPECT_EQ(c.get_left_border(), 3);
  EXPECT_EQ(c.get_constant(), 3);
  // A lower-only minus an upper-only of the swapped type.
  linear_expression g = expr(2, {}, ineq_type::greater_equal, 4, inf);
  // Subtracting "at most 1" is the same as adding "at least -1", so the left border becomes 4 - 1
  // = 3 and the type stays greater_equal.
  g.sub_expr(expr(2, {}, ineq_type::less_equal, -inf, 1));
  EXPECT_EQ(g.get_left_border(), 3);
  EXPECT_EQ(g.get_ineq_type(), ineq_type::greater_equal);
  // Two equalities do not combine.
  linear_expression e1 = expr(2, {}, ineq_type::equality, 1, 1), e2 = expr(2, {}, ineq_type::equality, 2, 2);
  // The sum keeps neither relation: the type becomes unknown and both borders open, so code that
  // needs a row has to look at the type after adding.
  e1.add_expr(e2);
  EXPECT_EQ(e1.get_ineq_type(), ineq_type::unknown);
  EXPECT_TRUE(e1.is_border_free());
  // Different var counts: coefficients of the first operand stay.
  linear_expression f = expr(4, {{1, 1}}, ineq_type::unknown, -inf, inf);
  // Widths 4 and 5 do not match, so x1 keeps its coefficient 1 and the 4 is not added. The
  // constant is still added, which means the call is not without effect.
  f.add_expr(expr(5, {{1, 4}}, ineq_type::unknown, -inf, inf, 2));
  EXPECT_EQ(f.get_var(1), 1);
  EXPECT_EQ(f.get_constant(), 2);
  linear_expression h = expr(5, {}, ineq_type::unknown, -inf, inf);
  // Index 9 is outside the width 5 and makes the result false, but the pair before it has already
  // been written. A caller that needs all or nothing has to check the indices first.
  EXPECT_FALSE(h.set_by_coefs({0, 9}, {1.0, 2.0}));
  EXPECT_EQ(h.get_var(0), 1.0);

  // (x0 + x1 + 1)^2
  linear_expression p = expr(2, {{0, 1}, {1, 1}}, ineq_type::unknown, -inf, inf, 1);
  quad_expression q;
  ASSERT_TRUE(q.set_as_product(p, p));
  EXPECT_EQ(q.get_quad_item(0, 0), 1);
  // The cross term is returned whole: x0*x1 and x1*x0 add up to 2 in one cell and are not split
  // into two halves.
  EXPECT_EQ(q.get_quad_item(0, 1), 2);
  EXPECT_EQ(q.get_quad_item(1, 1), 1);
  EXPECT_EQ(q.get_var(0), 2);
  EXPECT_EQ(q.get_var(1), 2);
  EXPECT_EQ(q.get_constant(), 1);
  // Here q is target and operand at once, and it already holds squares, whose product with p would
  // be of degree three. The call reports false.
  EXPECT_FALSE(q.set_as_product(q, p));

  linear_expression_array arr, other;
  arr.add_linear_expression(expr(3, {}, ineq_type::greater_equal, 1, inf));
  arr.add_linear_expression(expr(3, {}, ineq_type::equality, 1, 1));
  other = arr;
  // Arrays are added element by element under the same rules as single expressions: the left
  // borders 1 and 1 give 2, while the two equalities in the second place give an unknown relation.
  linear_expression_array sum = arr.add_expr_new(other);
  ASSERT_EQ(sum.size(), 2u);
  EXPECT_EQ(sum[0].get_left_border(), 2);
  EXPECT_EQ(sum[1].get_ineq_type(), ineq_type::unknown);
  other.add_linear_expression(expr(3, {}, ineq_type::equality, 1, 1));
  // Arrays of lengths 2 and 3 have no pairwise sum. The result is empty, not the sum of the
  // elements they share.
  EXPECT_TRUE(arr.add_expr_new(other).is_empty());
  // sum_expr gives four elements from two arrays of two, where add_expr_new gives two from the
  // same lengths.
  EXPECT_TRUE(arr.sum_expr(arr, arr));  // aliasing operands are read from a copy
  EXPECT_EQ(arr.size(), 4u);
}

TEST(lp_expressions, scaling_drops_only_products_within_the_tolerance) {
  // A factor within the tolerance of zero: 3e17*x0 + 1*x1 scaled by 1e-16 keeps 30*x0, x1 (1e-16)
  // goes; the Hessian follows the same rule.
  for (double k : {1e-16, 1e-17}) {
    linear_expression e = expr(2, {{0, 3e17}, {1, 1}}, ineq_type::unknown, -inf, inf, 2);
    linear_expression n = e.mul_num_new(k);
    EXPECT_NEAR(n.get_var(0), 3e17 * k, 1e-12) << k;
    EXPECT_EQ(n.get_var(1), 0.0);
    EXPECT_EQ(n.get_linear_coefficients().get_cell_count(), 1u);
    EXPECT_DOUBLE_EQ(n.get_constant(), 2 * k);
  }
  quad_expression q;
  q.set_var_count(2);
  q.set_quad_item(1, 0, 5e16);
  q.set_quad_item(1, 1, 1);
  q.mul_num(1e-16);
  EXPECT_NEAR(q.get_quad_item(0, 1), 5.0, 1e-12);
  EXPECT_EQ(q.get_quad_count(), 1u);
  // With a factor of exactly zero no product survives, so the quadratic part ends up empty.
  q.mul_num(0);
  EXPECT_EQ(q.get_quad_count(), 0u);
}

TEST(lp_expressions, scaling_by_an_ordinary_factor_keeps_every_cell) {
  // 1e-10*x0 + 3*x1 scaled by 1e-7 is 1e-17*x0 + 3e-7*x1: a tiny product is still the product.
  linear_expression e = expr(2, {{0, 1e-10}, {1, 3}}, ineq_type::unknown, -inf, inf, 1);
  e.mul_num(1e-7);
  EXPECT_EQ(e.get_linear_coefficients().get_cell_count(), 2u);
  EXPECT_DOUBLE_EQ(e.get_var(0), 1e-17);
  EXPECT_DOUBLE_EQ(e.get_var(1), 3e-7);
  EXPECT_DOUBLE_EQ(e.get_constant(), 1e-7);

  // (x0 + x1)(x0 - x1) holds x0^2, -x1^2 and a zero-marked cell at (1,0); doubling it keeps the
  // three cells. A tiny quadratic item scaled by an ordinary factor stays as well.
  quad_expression q;
  ASSERT_TRUE(q.set_as_product(expr(2, {{0, 1}, {1, 1}}, ineq_type::unknown, -inf, inf),
                               expr(2, {{0, 1}, {1, -1}}, ineq_type::unknown, -inf, inf)));
  // The count is of stored cells, not of nonzero values. The cross products -x0*x1 and x1*x0
  // cancel to 0, but their cell stays and reads as 0 after the scaling too.
  ASSERT_EQ(q.get_quad_count(), 3u);
  q.mul_num(2.0);
  EXPECT_EQ(q.get_quad_count(), 3u);
  EXPECT_EQ(q.get_quad_item(0, 0), 2.0);
  EXPECT_EQ(q.get_quad_item(1, 1), -2.0);
  EXPECT_EQ(q.get_quad_item(1, 0), 0.0);
  quad_expression t;
  t.set_var_count(1);
  ASSERT_TRUE(t.set_quad_item(0, 0, 1e-10));
  t.mul_num(1e-7);
  EXPECT_EQ(t.get_quad_count(), 1u);
  EXPECT_DOUBLE_EQ(t.get_quad_item(0, 0), 1e-17);
}

TEST(lp_storage, row_blocks_are_all_or_nothing_and_objectives_from_expressions) {
  lp_storage s;
  s.create_variable_block(name_string("x"), dims({2}), var_type::floating, 0, inf);
  zr::zr_vector<linear_expression> rows;
  rows.push_back(expr(2, {{0, 1}}, ineq_type::less_equal, -inf, 1));
  rows.push_back(expr(2, {{1, 1}}, ineq_type::unknown, -inf, inf));  // no relation: refused
  rows.push_back(expr(2, {{1, 1}}, ineq_type::greater_equal, 0, inf));
  // The first row is valid and comes before the refused one, yet neither its row nor its cell
  // appears. The whole list has to be checked before anything is appended.
  EXPECT_FALSE(s.add_rows_from_expressions(rows, {}));
  EXPECT_EQ(s.get_row_count(), 0u);
  EXPECT_EQ(s.get_cell_count(), 0u);
  rows[1] = expr(3, {{1, 1}}, ineq_type::equality, 1, 1);  // wrong width: refused too
  EXPECT_FALSE(s.add_rows_from_expressions(rows, {}));
  EXPECT_EQ(s.get_row_count(), 0u);
  rows[1] = expr(2, {{1, 1}}, ineq_type::equality, 1, 1);
  EXPECT_TRUE(s.add_rows_from_expressions(rows, {"a", "b", "c"}));
  EXPECT_EQ(s.get_row_count(), 3u);

  // An objective needs no relation, so the unknown type that refuses a row is accepted here. The
  // constant 4 becomes the offset with its own sign, unlike the right-hand side of an objective
  // row, which is negated.
  EXPECT_TRUE(s.add_objective_from_expression(expr(2, {{0, 2}, {1, 3}}, ineq_type::unknown, -inf, inf, 4), "obj"));
  EXPECT_EQ(s.get_objective_coef(0), 2.0);
  EXPECT_EQ(s.get_objective_offset(), 4.0);
  EXPECT_EQ(s.get_objective_name(), "obj");

  // A purely quadratic objective on a storage without linear objective entries.
  lp_storage qs;
  qs.create_variable_block(name_string("y"), dims({2}), var_type::floating, 0, inf);
  quad_expression sq;
  sq.set_var_count(2);
  sq.set_quad_item(0, 0, 1);
  sq.set_quad_item(1, 1, 1);
  EXPECT_TRUE(qs.add_objective_from_quad_expression(sq, ""));
  EXPECT_EQ(qs.get_objective_quad_count(), 2u);
  quad_expression wide;
  wide.set_var_count(3);
  wide.set_quad_item(2, 2, 1);
  // The square of variable 2 makes the expression three wide, one more than the two columns of the
  // storage, so it is refused.
  EXPECT_FALSE(qs.add_objective_from_quad_expression(wide, ""));

  linear_expression_array arr;
  // An array without elements counts as border-free. After that a single element with a finite
  // border is enough to turn the answer to false.
  EXPECT_TRUE(arr.is_border_free());
  arr.add_linear_expression(expr(2, {}, ineq_type::unknown, -inf, inf));
  EXPECT_TRUE(arr.is_border_free());
  arr.add_linear_expression(expr(2, {}, ineq_type::less_equal, -inf, 3));
  EXPECT_FALSE(arr.is_border_free());
  arr.reset_border();
  EXPECT_TRUE(arr.is_border_free());
  arr.add_linear_expression(expr(5, {}, ineq_type::unknown, -inf, inf));
  // The widths are 2, 2 and 5. get_var_count gives 2 and does not reveal the wider element, so
  // anything sized to fit the whole array has to use get_max_var_count.
  EXPECT_EQ(arr.get_var_count(), 2u);
  EXPECT_EQ(arr.get_max_var_count(), 5u);
}

namespace {

// Small LP: x0 + 2 x1 <= 4, x0 - x1 >= -1, x0 + x1 = 2; 0 <= x0 <= 3, x1 >= 0 integer.
std::shared_ptr<lp_storage> small_storage() {
  // Builds a new storage on each call, so a test can alter its copy without affecting another. All
  // six cells of the 3 by 2 matrix are filled, and x1 keeps the default bounds [0, +inf).
  auto s = std::make_shared<lp_storage>();
  s->set_model_name("small");
  s->set_file_name("/data/small.mps");
  s->add_var(name_string("x0"));
  s->add_var(name_string("x1"));
  s->set_var_bound_info(0, 0, 3);
  s->set_var_as_integer(1);
  s->add_row(name_string("c0"), ineq_type::less_equal, -inf, 4);
  s->add_row(name_string("c1"), ineq_type::greater_equal, -1, inf);
  s->add_row(name_string("c2"), ineq_type::equality, 2, 2);
  s->add_cell(0, 0, 1);
  s->add_cell(0, 1, 2);
  s->add_cell(1, 0, 1);
  s->add_cell(1, 1, -1);
  s->add_cell(2, 0, 1);
  s->add_cell(2, 1, 1);
  s->add_objective_item(0, 1);
  s->add_objective_item(1, 2);
  return s;
}

// Grows the vector by one value at a time and leaves the objective at its initial +inf.
// set_solution refuses such a solution unless it is asked to recalculate.
lp_solution point(std::initializer_list<double> x) {
  lp_solution s;
  zr::math::vec_t<double> v;
  for (double d : x) v.resize(v.size() + 1, d);
  s.set_full_x(v);
  return s;
}

}  // namespace

TEST(lp_model, load_from_storage) {
  auto s = small_storage();
  s->add_cell(0, 0, 5);  // repeated position: the later value wins
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(s, true));
  EXPECT_EQ(m.get_rows(), 3u);
  EXPECT_EQ(m.get_cols(), 2u);
  // The storage lists seven entries, but two share a position, so the model has six cells.
  EXPECT_EQ(m.get_cells(), 6u);
  EXPECT_EQ(m.get_cell_value(0, 0), 5);
  EXPECT_EQ(m.get_cell_value(1, 1), -1);
  EXPECT_EQ(m.get_var_scope_type(0), var_scope_type::boxed);
  EXPECT_EQ(m.get_var_scope_type(1), var_scope_type::positive);
  // The matrix is linked by rows and by columns, and a count along either chain has to reach the
  // same six cells. A difference would mean that one chain missed a cell.
  EXPECT_EQ(m.get_constraint_matrix().calc_cell_count_by_rows(), 6u);
  EXPECT_EQ(m.get_constraint_matrix().calc_cell_count_by_columns(), 6u);
  // Row index is built: row 2 lists both columns.
  EXPECT_EQ(m.get_constraint_matrix().get_nonzero_cell_count_in_row(2), 2u);
  {
    // Repeated positions are reported in the order of the cell list, each with the value it replaces.
    auto d = small_storage();  // cells (0,0) (0,1) (1,0) (1,1) (2,0) (2,1)
    d->add_cell(2, 1, 7);
    d->add_cell(0, 1, 8);
    d->add_cell(2, 1, 9);
    // The capture has to exist before the load, because it collects the messages the load writes.
    test_log::warnings logged;
    lp_model md;
    ASSERT_TRUE(md.init_from_storage(d, false));
    EXPECT_EQ(logged.errors, (std::vector<std::string>{"Loading: cell[2, 1] is duplicated: value 1 is replaced by 7",
                                                       "Loading: cell[0, 1] is duplicated: value 2 is replaced by 8",
                                                       "Loading: cell[2, 1] is duplicated: value 7 is replaced by 9"}));
    EXPECT_EQ(md.get_cell_value(2, 1), 9);
    EXPECT_EQ(md.get_cell_value(0, 1), 8);
    EXPECT_EQ(md.get_cells(), 6u);
  }

  auto t = small_storage();
  t->set_var_bound_info(0, 0, 1e-17);
  t->set_var_bound_info(1, -inf, 0);
  lp_model m2;
  ASSERT_TRUE(m2.init_from_storage(t, false));
  EXPECT_EQ(m2.get_var_scope_type(0), var_scope_type::boxed);  // the load compares exactly
  // The two questions can have different answers for one column: a width of 1e-17 is boxed in the
  // exact comparison and fixed in the one with a tolerance.
  EXPECT_TRUE(m2.is_var_fixed(0));
  EXPECT_EQ(m2.get_var_scope_type(1), var_scope_type::negative);

  lp_storage empty_obj;
  empty_obj.add_var(name_string("a"));
  empty_obj.add_row(name_string("r"), ineq_type::less_equal, -inf, 1);
  empty_obj.add_cell(0, 0, 1);
  lp_model m3;
  // The storage has a column, a row and a cell but no objective entry, and the load refuses it.
  EXPECT_FALSE(m3.init_from_storage(std::make_shared<lp_storage>(empty_obj), true));
  auto bad = small_storage();
  // The column records alone are resized, without add_var, and the load refuses the storage that
  // results.
  bad->resize_col_infos_memory(3);
  EXPECT_FALSE(m3.init_from_storage(bad, true));

  auto inf_s = small_storage();
  inf_s->add_row(name_string("x"), ineq_type::less_equal, 5, 1);
  // The borders 5 and 1 cross, so validate_data marks the input infeasible. The loaded model then
  // reports unsat before any solving.
  inf_s->validate_data();
  lp_model m4;
  m4.init_from_storage(inf_s, false);
  EXPECT_EQ(m4.get_result_status(), zr::result_status::unsat);
}

TEST(lp_model, objective_value_offset_scale_quadratic) {
  lp_storage s;
  s.add_var(name_string("a"));
  s.add_var(name_string("b"));
  s.add_row(name_string("r"), ineq_type::less_equal, -inf, 10);
  s.add_cell(0, 0, 1);
  s.add_objective_item(0, 1);
  s.add_objective_item(1, 2);
  s.set_objective_offset(3);
  s.set_objective_scale_factor(2);
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(std::make_shared<lp_storage>(s), false));
  // The offset lies inside the scale: (1*1 + 2*1 + 3) * 2 = 12.
  EXPECT_DOUBLE_EQ(m.calc_objective_value(point({1, 1})), 12);
  {
    // A solution of another length still gets a value, after the quadratic part's size error.
    test_log::warnings logged;
    EXPECT_DOUBLE_EQ(m.calc_objective_value(point({1, 1, 1})), 12);
    EXPECT_EQ(logged.errors,
              (std::vector<std::string>{"LP solution X count (3) != model vars (2) (for quad part of objective function)"}));
  }
  m.set_objective_quad_item(1, 0, 4);
  // The quadratic part is taken without a factor of one half: 4 * 2 * 1 = 8 here, and 3 * 2 * 2 =
  // 12 once the only item is (1, 1).
  EXPECT_DOUBLE_EQ(m.calc_objective_quad_part(point({1, 2})), 8);
  m.set_objective_quad_item(1, 0, 0.0);
  m.set_objective_quad_item(1, 1, 3);
  EXPECT_DOUBLE_EQ(m.calc_objective_quad_part(point({1, 2})), 12);
  EXPECT_EQ(m.get_objective_quad_item(1, 1), 3);
  m.set_objective_quad_item(2, 1, 7);  // beyond the columns: ignored
  EXPECT_EQ(m.get_objective_quad_item(2, 1), 0);

  // set_solution: recalculation replaces the objective value but keeps the caller's validity;
  // without it an unusable solution is refused.
  lp_solution sol = point({1, 1});
  sol.set_valid(false);
  // The solution is marked invalid but accepted, because recalculation was asked for. The mark
  // survives, so an accepted solution is not necessarily a valid one. The new value also counts
  // the square 3 * 1 inside the scale, which gives 18.
  EXPECT_TRUE(m.set_solution(sol, true));
  EXPECT_FALSE(m.is_solution_valid());
  EXPECT_DOUBLE_EQ(m.get_objective_value(), ((1 + 2 + 3) + 3) * 2.0);
  sol.set_valid(true);
  EXPECT_TRUE(m.set_solution(sol, true));
  EXPECT_TRUE(m.is_solution_valid());
  lp_solution keep = point({5, 5});
  // An objective of -inf is accepted as it stands, while +inf, the initial value, means that no
  // objective was set.
  keep.set_objective_value(-inf);
  EXPECT_TRUE(m.set_solution(keep, false));
  EXPECT_EQ(m.get_objective_value(), -inf);
  EXPECT_TRUE(m.get_solution().is_valid());
  EXPECT_FALSE(m.set_solution(point({1, 1}), false));  // objective +inf: unusable
  // The refused call left the earlier solution in place.
  EXPECT_EQ(m.get_solution_x(0), 5);
  EXPECT_FALSE(m.set_solution(point({1}), true));
  EXPECT_FALSE(m.fill_solution(point({1, 2, 3}).get_full_x()));

  // Inversion negates the objective together with its offset, so a second call restores the linear
  // and the quadratic coefficients.
  m.invert_objective_function();
  EXPECT_TRUE(m.is_inverted_objective_function());
  EXPECT_EQ(m.get_objective_offset(), -3);
  m.invert_objective_function();
  EXPECT_EQ(m.get_objective_coef(1), 2);
  EXPECT_EQ(m.get_objective_quad_item(1, 1), 3);
}

TEST(lp_model, solution_verification_against_direct_evaluation) {
  auto s = small_storage();
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(s, true));
  // The failing points separate the reasons: (4, -2) meets the equation but leaves both bounds,
  // (1, 1.5) breaks just the equation with 2.5, and (0, 2) breaks just c1 with -2 < -1. The point
  // (0.5, 1.5) sits exactly on the border of c1.
  struct vcase {
    std::vector<double> x;
    bool ok;
  };
  // Hand-made points: feasible, outside a bound, violating each row kind.
  for (const auto& c : std::vector<vcase>{{{1, 1}, true},
                                          {{2, 0}, true},
                                          {{4, -2}, false},
                                          {{0.5, 1.5}, true},  // integrality is only reported
                                          {{1, 1.5}, false},
                                          {{0, 2}, false}}) {
    zr::math::vec_t<double> v;
    for (double d : c.x) v.resize(v.size() + 1, d);
    ASSERT_TRUE(m.fill_solution(v));
    EXPECT_EQ(m.solution_verification(false, 1e-6), c.ok) << c.x[0] << "," << c.x[1];
  }
  // Tolerance: 1e-7 below a lower bound passes with 1e-6, fails with 1e-8.
  lp_storage one;
  one.add_var(name_string("x"));
  one.set_var_bound_info(0, 0, 3);
  one.add_row(name_string("r"), ineq_type::less_equal, -inf, 10);
  one.add_cell(0, 0, 1);
  one.add_objective_item(0, 1);
  lp_model om;
  ASSERT_TRUE(om.init_from_storage(std::make_shared<lp_storage>(one), true));
  ASSERT_TRUE(om.fill_solution(point({-1e-7}).get_full_x()));
  // The sign of the tolerance does not tighten the test: taken literally, -1e-6 would demand x >=
  // 1e-6, and this point would fail.
  EXPECT_TRUE(om.solution_verification(true, -1e-6));
  EXPECT_FALSE(om.solution_verification(false, 1e-8));

  // An E row x + y with borders (2, 6), as MPS RANGES makes it: a point between the borders meets
  // it; with borders (5, 5) it is an equation held to within eps.
  struct erow {
    double left, right, x, y;
    bool ok;
  };
  for (const erow& c : std::vector<erow>{{2, 6, 2, 2, true}, {2, 6, 1, 1, true}, {2, 6, 3, 3, true},
                                         {2, 6, 4, 3, false}, {2, 6, 1, 0.9, false}, {5, 5, 5, 0, true},
                                         {5, 5, 5 + 2e-6, 0, false}}) {
    lp_storage e;
    // add_var returns the column index that set_var_bound_info needs. The bounds -10 and 10
    // contain every point of the table, so the row alone decides the verdict.
    for (const char* n : {"x", "y"}) e.set_var_bound_info(e.add_var(name_string(n)), -10, 10);
    e.add_row(name_string("e"), ineq_type::equality, c.left, c.right);
    e.add_cell(0, 0, 1);
    e.add_cell(0, 1, 1);
    e.add_objective_item(0, 1);
    lp_model em;
    ASSERT_TRUE(em.init_from_storage(std::make_shared<lp_storage>(e), true));
    ASSERT_TRUE(em.fill_solution(point({c.x, c.y}).get_full_x()));
    EXPECT_EQ(em.solution_verification(false, 1e-6), c.ok) << c.left << " " << c.x << "," << c.y;
  }

  // Random models: the verdict equals a direct evaluation of bounds and rows from the storage.
  std::mt19937 rng(7);
  // The fixed seed makes the rounds repeatable. Coefficients and points are integers from -3 to 3
  // over at most four columns, so an activity is at most 36 in size and exact in double, and the
  // 1e-9 in the comparison never decides a verdict.
  std::uniform_int_distribution<int> coef(-3, 3);
  for (int round = 0; round < 200; ++round) {
    auto st = std::make_shared<lp_storage>();
    const int n = 1 + round % 4, rows = 1 + round % 3;
    for (int j = 0; j < n; ++j) {
      st->add_var(name_string(("v" + std::to_string(j)).c_str()));
      st->set_var_bound_info(j, -2, 2);
      st->add_objective_item(j, 1);
    }
    std::vector<std::vector<double>> a(rows, std::vector<double>(n, 0));
    for (int i = 0; i < rows; ++i) {
      // The remainder keeps the sign of the draw: -3, 0 and 3 give an equality, -1 and 1 an upper
      // border, and -2 and 2 a lower one.
      const int t = coef(rng) % 3;
      // The right border is the left one plus a nonnegative amount, so no row is created with
      // crossed borders.
      const double l = coef(rng), r = l + std::abs(coef(rng));
      // an E row is an equation, or with a range (MPS RANGES on an E row) the range's two borders
      if (t == 0) st->add_row(name_string("e"), ineq_type::equality, l, round % 2 ? r : l);
      else if (t == 1 || t == -1) st->add_row(name_string("l"), ineq_type::less_equal, -inf, r);
      else st->add_row(name_string("g"), ineq_type::greater_equal, l, inf);
      for (int j = 0; j < n; ++j) {
        a[i][j] = coef(rng);
        // A zero coefficient is refused by add_cell but stays in a, where it adds nothing to the
        // direct sum. Both sides therefore describe the same row.
        st->add_cell(i, j, a[i][j]);
      }
    }
    // A round in which every drawn coefficient was zero has no matrix to load and is skipped.
    if (st->get_cell_count() == 0) continue;
    lp_model mm;
    ASSERT_TRUE(mm.init_from_storage(st, false));
    zr::math::vec_t<double> x;
    x.resize(n, 0.0);
    // The points reach from -3 to 3 while the bounds end at -2 and 2, so some rounds fail on a
    // bound and others are left to the rows.
    for (int j = 0; j < n; ++j) x.set(j, coef(rng));
    ASSERT_TRUE(mm.fill_solution(x));
    bool expected = true;
    for (int j = 0; j < n; ++j) expected &= x.get(j) >= -2 && x.get(j) <= 2;
    for (int i = 0; i < rows; ++i) {
      double act = 0;
      for (int j = 0; j < n; ++j) act += a[i][j] * x.get(j);
      const auto& ri = st->get_row_info(i);
      expected &= act >= ri.get_left_border() - 1e-9 && act <= ri.get_right_border() + 1e-9;
    }
    EXPECT_EQ(mm.solution_verification(false, 1e-9), expected) << "round " << round;
  }
}

// The verification holds a row to its tolerance plus the rounding a point in double leaves in the
// row's own numbers (two ulp of its largest term, 1.2e-4 here), its activity summed without loss:
// the exact optimum passes, a point past the rounding fails.
TEST(lp_model, solution_verification_allows_the_rounding_of_a_rows_huge_terms) {
  const test_rows::huge_row_case h;
  auto st = std::make_shared<lp_storage>();
  for (int j = 0; j < 4; ++j) {
    // x3's bound leaves r0 alone to judge x3 past 1
    st->set_var_bound_info(st->add_var(name_string(("x" + std::to_string(j)).c_str())), j == 3 ? 0 : -3, j == 3 ? 2 : 3);
    st->set_var_as_integer(j);
  }
  st->add_row(name_string("e"), ineq_type::equality, h.e_side, h.e_side);
  st->add_row(name_string("r0"), ineq_type::less_equal, -inf, h.r_side);
  for (int j = 0; j < 4; ++j) {
    // The equality row has zero entries, which add_cell would refuse, so they are left out.
    if (h.e[j] != 0) st->add_cell(0, j, h.e[j]);
    st->add_cell(1, j, h.r[j]);
  }
  st->add_objective_item(3, 1);
  st->set_maximization(true);
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(st, true));
  // tau is 1e-6. It serves the check that a plain sum would reject the points; the verification
  // itself gets eps.
  const double eps = 1e-4, tau = eps * 0.01;  // the row tolerance at objective 1
  struct vcase {
    double x3, miss;  // r0's exact miss at (-3, 2, 3, x3)
    bool ok;
  };
  // The misses are 0, 2^-15 (about 3.1e-5) and 2^-12 (about 2.4e-4). The rounding allowance of
  // about 1.2e-4 lies between the last two, so the second point passes although it misses by more
  // than tau, and the third fails.
  for (const vcase& c : std::vector<vcase>{{1.0, 0.0, true},
                                           {1.0 + std::ldexp(1.0, -15), std::ldexp(1.0, -15), true},
                                           {1.0 + std::ldexp(1.0, -12), std::ldexp(1.0, -12), false}}) {
    const std::vector<double> x{-3, 2, 3, c.x3};
    // The equality row is met exactly in each case, so a failed verdict can come from r0 alone,
    // which matches the single invalid row in the message.
    ASSERT_EQ(test_rows::exact_miss(h.e, x, h.e_side), 0.0);
    ASSERT_EQ(test_rows::exact_miss(h.r, x, h.r_side), c.miss);
    double plain = 0;
    for (int j = 0; j < 4; ++j) plain += h.r[j] * x[j];
    ASSERT_GT(plain - h.r_side, tau);  // in plain doubles every case reads r0 broken
    ASSERT_TRUE(m.fill_solution(point({x[0], x[1], x[2], x[3]}).get_full_x()));
    test_log::warnings logged;
    EXPECT_EQ(m.solution_verification(false, eps), c.ok) << c.x3;
    EXPECT_EQ(logged.has("Verification of equation bounds failed: invalid rows = 1"), !c.ok) << c.x3;
  }
}

TEST(lp_model, shape_matrix_growth_and_scaling) {
  lp_model m;
  EXPECT_FALSE(m.init_memory(0, 5, false));
  // Two rows and three columns give five full columns: behind the structural ones stands one
  // logical column per row, with a 1 in that row. Column 4 therefore belongs to row 1 and is 0 in
  // row 0.
  ASSERT_TRUE(m.init_memory(2, 3, true));
  EXPECT_EQ(m.get_fucols(), 5u);
  EXPECT_EQ(m.get_cell_value(1, 4), 1.0);
  EXPECT_EQ(m.get_cell_value(0, 4), 0.0);
  EXPECT_EQ(m.get_nonzero_cell_count_in_col(4), 1u);
  EXPECT_EQ(m.get_nonzero_cell_count_in_col(5), 0u);
  zr::math::vec_t<double> out;
  EXPECT_TRUE(m.get_a_column_data(4, out));
  EXPECT_EQ(out.get(1), 1.0);
  EXPECT_FALSE(m.get_a_column_data(5, out));
  EXPECT_TRUE(m.check_sizes());

  zr::math::sparse_vector_t<double> col;
  col.set_cell(1, 2.0, true);
  // Set before the column is added, to follow the logical column as it moves: the new column takes
  // index 3, and the coefficient of row 0's logical column has to go along to index 4.
  m.set_objective_coef(3, 9.0);  // logical column of row 0
  ASSERT_TRUE(m.add_column_to_constraint_matrix(col, -1, 1));
  EXPECT_EQ(m.get_cols(), 4u);
  EXPECT_EQ(m.get_objective_coef(4), 9.0);  // logical columns moved behind the new one
  EXPECT_EQ(m.get_var_scope_type(3), var_scope_type::boxed);
  EXPECT_TRUE(m.check_sizes());
  zr::math::sparse_vector_t<double> far;
  far.set_cell(7, 1.0, true);
  // Row 7 does not exist in a model of two rows. Accepting the column would leave a cell outside
  // the matrix, and the column count has to stay at 4.
  EXPECT_FALSE(m.add_column_to_constraint_matrix(far, 0, 1));  // row beyond the matrix: refused
  EXPECT_EQ(m.get_cols(), 4u);
  zr::math::sparse_vector_t<double> row;
  row.set_cell(0, 1.0, true);
  row.set_cell(3, 1.0, true);
  // The new row refers to column 3, the one just added. Afterwards the row chains and the column
  // chains must both reach the same number of cells as get_cells.
  ASSERT_TRUE(m.add_row_to_constraint_matrix(row, 0, 5));
  EXPECT_EQ(m.get_rows(), 3u);
  EXPECT_TRUE(m.check_sizes());
  EXPECT_EQ(m.get_constraint_matrix().calc_cell_count_by_rows(), m.get_cells());
  EXPECT_EQ(m.get_constraint_matrix().calc_cell_count_by_columns(), m.get_cells());
  zr::math::sparse_vector_t<double> bad_row;
  bad_row.set_cell(9, 1.0, true);
  EXPECT_FALSE(m.add_row_to_constraint_matrix(bad_row, 0, 1));
  EXPECT_EQ(m.get_rows(), 3u);

  // Scaling example: cell 4, borders [2, 8], objective 6, factors 2 and 3.
  lp_storage s;
  s.add_var(name_string("x"));
  s.add_row(name_string("r"), ineq_type::less_equal, 2, 8);
  s.add_cell(0, 0, 4);
  s.add_objective_item(0, 6);
  lp_model sm;
  ASSERT_TRUE(sm.init_from_storage(std::make_shared<lp_storage>(s), false));
  EXPECT_FALSE(sm.apply_scaling());  // no factors
  zr::math::vec_t<double> rf, cf;
  rf.resize(1, 0.0);
  cf.resize(1, 3.0);
  sm.set_scaling(rf, cf);
  EXPECT_FALSE(sm.apply_scaling());  // a zero factor is refused
  EXPECT_EQ(sm.get_cell_value(0, 0), 4);
  rf.set(0, NAN);
  sm.set_scaling(rf, cf);
  EXPECT_FALSE(sm.apply_scaling());
  rf.set(0, 2);
  sm.set_scaling(rf, cf);
  // Cells are divided by both factors, 4 / (2 * 3); borders by the row factor, 2 / 2 and 8 / 2;
  // the objective by the column factor, 6 / 3. A scaled value is thus three times the original
  // one, and restoring divides: 1.5 / 3 = 0.5.
  ASSERT_TRUE(sm.apply_scaling());
  EXPECT_NEAR(sm.get_cell_value(0, 0), 4.0 / 6.0, 1e-15);
  EXPECT_EQ(sm.get_left_border(0), 1);
  EXPECT_EQ(sm.get_right_border(0), 4);
  EXPECT_EQ(sm.get_objective_coef(0), 2);
  ASSERT_TRUE(sm.fill_solution(point({1.5}).get_full_x()));
  ASSERT_TRUE(sm.restore_solution_after_scaling());
  EXPECT_DOUBLE_EQ(sm.get_solution_x(0), 0.5);
}

TEST(lp_model, solution_file) {
  auto s = std::make_shared<lp_storage>();
  s->set_file_name("/data/model.mps");
  s->set_model_name("m");
  for (const char* n : {"a", "b", "c", "d"}) s->add_var(name_string(n));
  s->add_row(name_string("r"), ineq_type::less_equal, -inf, 100);
  s->add_cell(0, 0, 1);
  s->add_objective_item(0, 1);
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(s, false));
  // The file leaves out the zero of a, numbers the variables from 0, and writes whole values
  // without decimals and 2.5 with nine of them.
  lp_solution sol = point({0, 2, 2.5, -1});
  sol.set_objective_value(1.5);
  ASSERT_TRUE(m.set_solution(sol, false));
  m.solution_info().result_status = zr::result_status::sat;
  // The process id keeps test runs that overlap on one machine from sharing a directory. Nothing
  // here creates it, so save_solution has to.
  const fs::path dir = fs::temp_directory_path() / ("plivex_model_sol_" + std::to_string(::getpid()));
  ASSERT_TRUE(m.save_solution(dir.string(), "run1", true));
  std::ifstream in(dir / "run1_model.sol");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "# File_name = model\n# Model_name = m\n# Result_status = FEASIBLE (10)\n\nObjective 1.500000000000\n"
            "# vars 4\n# non_zero_vars 3\n\n1 b 2\n2 c 2.500000000\n3 d -1\n");
  EXPECT_FALSE(m.save_solution("", "", false));
  // Every header line is cut at 2042 characters, its line feed included.
  s->set_model_name(std::string(3000, 'n'));
  ASSERT_TRUE(m.save_solution(dir.string(), "", true));
  std::ifstream in2(dir / "model.sol");
  std::stringstream ss2;
  ss2 << in2.rdbuf();
  // The prefix "# Model_name = " takes 15 of the 2042 characters, which leaves 2027 for the name.
  // With the line feed cut off, the next header follows on the same line.
  const std::string cut = "# Model_name = " + std::string(2042 - 15, 'n');  // no line feed left
  EXPECT_EQ(ss2.str().rfind("# File_name = model\n" + cut + "# Result_status = FEASIBLE (10)\n\n", 0), 0u);
  fs::remove_all(dir);
}

TEST(lp_model, dumps_run_with_and_without_storage) {
  auto s = small_storage();
  lp_model m;
  ASSERT_TRUE(m.init_from_storage(s, false));
  m.show_data(true);
  m.show_data(false);
  std::string header;
  m.column_info_to_string(header);
  EXPECT_EQ(header, "name:      x0        x1  ");
  lp_model bare;
  // This model has dimensions but no storage behind it. The dump still has to run, the header text
  // is left as it was, and both checks report false.
  ASSERT_TRUE(bare.init_memory(2, 2, false));
  bare.show_data(true);
  std::string none = "keep";
  bare.column_info_to_string(none);
  EXPECT_EQ(none, "keep");
  EXPECT_FALSE(bare.check_model_data());
  EXPECT_FALSE(bare.solution_verification(false, 1e-6));

  // A whole matrix value is written as a 64-bit integer up to 2^63; 1e19 has no such integer (the
  // cast is undefined) and is written with "%8.3f".
  struct info_lines : zr::logs::log_sink {
    std::vector<std::string> lines;
    // The member is initialised before the constructor body runs, so it holds the earlier sink,
    // and the destructor puts that sink back when the capture leaves scope.
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    info_lines() { zr::logs::install_log_sink(this); }
    ~info_lines() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type, zr::logs::module_type, int32_t, const char*, int32_t,
                   const std::function<const char*()>& message) override {
      // The text arrives as a pointer from a callback, so it is copied into a string at once and
      // does not depend on how long the pointer stays valid.
      lines.push_back(message());
    }
  };
  auto big = std::make_shared<lp_storage>();
  big->add_var(name_string("a"));
  big->add_var(name_string("b"));
  big->add_row(name_string("r"), ineq_type::less_equal, -inf, 1);
  big->add_cell(0, 0, 9.21e18);
  big->add_cell(0, 1, 1e19);
  big->add_objective_item(0, 1);
  lp_model bm;
  ASSERT_TRUE(bm.init_from_storage(big, false));
  // Installed after the load, so the lines collected come from show_data.
  info_lines logged;
  bm.show_data(false);
  std::string row;
  for (const std::string& l : logged.lines)
    if (l.rfind("[ 0] ", 0) == 0) row = l;
  EXPECT_EQ(row, "[ 0] 9210000000000000000  10000000000000000000.000    {r} -inf <= 1");
}

TEST(lp_statistics, input_and_output_units) {
  // The fallback units are shared by name across the process. They are switched on for this test
  // and off again at its end, so that later tests do not write into them.
  zr::model_detail::enable_fallback_stats(true);
  auto s = small_storage();
  ASSERT_TRUE(s->save_input_statistics());
  auto& in = zr::model_detail::fallback_stat_units()["input_model"];
  EXPECT_EQ(in.ints["rows"], 3);
  EXPECT_EQ(in.ints["nz_cells"], 6);
  EXPECT_EQ(in.ints["int_vars"], 1);
  EXPECT_EQ(in.texts["lp_file"], "small.mps");
  EXPECT_DOUBLE_EQ(in.doubles["occupancy"], 1.0);
  lp_storage no_cols;
  no_cols.add_row(name_string("r"), ineq_type::less_equal, -inf, 1);
  ASSERT_TRUE(no_cols.save_input_statistics());
  // The second save went into the same unit that the reference in points to. Without columns the
  // occupancy would be 0 divided by 0, and it is reported as 0.
  EXPECT_EQ(in.doubles["occupancy"], 0.0);

  lp_model m;
  ASSERT_TRUE(m.init_from_storage(s, false));
  ASSERT_TRUE(m.fill_solution(point({1, 1}).get_full_x()));
  ASSERT_TRUE(m.save_output_statistics("ulmo"));
  auto& out = zr::model_detail::fallback_stat_units()["ulmo"];
  EXPECT_EQ(out.texts["algorithm_name"], "ulmo");
  EXPECT_EQ(out.ints["solution_nz_x"], 2);
  // The lookup uses count because the index operator would create the missing entry. The two
  // values are expected to be absent, not zero.
  EXPECT_EQ(out.doubles.count("solve_gap"), 0u);
  EXPECT_EQ(out.ints.count("solution_nz_input_x"), 0u);
  zr::model_detail::enable_fallback_stats(false);
  // With the fallback units off there is nowhere to write, and the save reports that.
  EXPECT_FALSE(m.save_output_statistics("ulmo"));
}

}  // namespace model_test_lp
