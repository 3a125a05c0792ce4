// The check every simplex answer passes before it is reported: certificates that hold are
// accepted, answers that are off are refused.
#include "ulmo/solution_check.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_solution_check_test {

namespace {

using zr::ulmo::lp_problem;

constexpr double inf = std::numeric_limits<double>::infinity();

lp_problem dense(const std::vector<std::vector<double>>& rows, std::vector<double> cost, std::vector<double> clo,
                 std::vector<double> cup, std::vector<double> rlo, std::vector<double> rup) {
  lp_problem p;
  p.rows = static_cast<int32_t>(rows.size());
  p.cols = static_cast<int32_t>(cost.size());
  p.a.rows = p.rows;
  p.a.cols = p.cols;
  p.a.start.assign(1, 0);
  for (int32_t j = 0; j < p.cols; ++j) {
    for (int32_t i = 0; i < p.rows; ++i)
      if (rows[i][j] != 0.0) {
        p.a.index.push_back(i);
        p.a.value.push_back(rows[i][j]);
      }
    p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
  }
  p.cost = std::move(cost);
  p.col_lower = std::move(clo);
  p.col_upper = std::move(cup);
  p.row_lower = std::move(rlo);
  p.row_upper = std::move(rup);
  return p;
}

TEST(SolutionCheck, OptimaNeedFeasiblePointsAndSoundDuals) {
  // min -x - y, x + y <= 2, 0 <= x <= 1.5, y >= 0: optimum -2 (x = 1.5, y = 0.5), dual -1.
  const lp_problem p = dense({{1, 1}}, {-1, -1}, {0, 0}, {1.5, inf}, {-inf}, {2});
  // A row scaled by 2^-30 (with its border): the tolerance holds in the user's units, where 1e-5
  // over in x + y is 9.3e-15 over, and 2e-6 over in the row itself is 2147 over in x + y.
  const double s = std::ldexp(1.0, -30);
  const lp_problem tiny_row = dense({{s, s}}, {-1, -1}, {0, 0}, {1.5, inf}, {-inf}, {2 * s});
  // min -x - 5y, x <= 2, 4294967297 y >= 0, y <= 1, x, y >= 0 (optimum -7): at (2, 0) a dual
  // of -1.2e-9 on the >= row (wrong sign, tiny) cancels the reduced cost -5 of y.
  const lp_problem huge_cell =
      dense({{1, 0}, {0, 4294967297.0}, {0, 1}}, {-1, -5}, {0, 0}, {inf, inf}, {-inf, 0, -inf}, {2, inf, 1});
  // min 1e8 x - 1e8 y, x - y = 1e-8, x, y in [0, 1e8]: the objective is 1 at every point, but
  // beside 1e8 a double moves by 1.5e-8, so (1e8, 1e8 - 1.5e-8) meets the row within the tolerance
  // and shows 1.49: a point within the tolerance is an answer, whatever its dual of 1e8 makes of it.
  const lp_problem cancelling = dense({{1, -1}}, {1e8, -1e8}, {0, 0}, {1e8, 1e8}, {1e-8}, {1e-8});
  // min 3 x0 - x1 over two nearly parallel rows of 1e12 terms, r1 with the side -1.615e12 (the
  // repro lp-nearly-parallel-rows-vertex-known-to-1e-5): their vertex (0.0692, 1.6842) has the
  // duals -1.0526 and -0.1053 (solved in fractions) and meets both rows within 3e-5, inside the
  // rounding of their numbers (2 units in the last place of 1.6e12: 4.9e-4); (-0.99, 0.625), 3.6
  // lower, misses r1 by 20.1, which tol * |side| allowed (1.6e6).
  const lp_problem parallel = dense({{-100000000001.0, 100000000000.0}, {1000000000000.0, -1000000000009.0}}, {3, -1},
                                    {-0.99, 0.5}, {1.51, 4.5}, {161499999999.615, -inf}, {161500000000.615, -1615000000022.0});
  // min -x0 with x0 <= 1e9, x0 + x1 <= 2e9: 1e9 + 1 misses the bound by 1 (tol * |bound| allowed 1000).
  const lp_problem big_bound = dense({{1, 1}}, {-1, 0}, {0, 0}, {1e9, 1}, {-inf}, {2e9});
  // min 1e4 x0 + 1e-3 x1 over x0 >= 1, x1 >= 0 as a row, x1 free: a row dual of 0 leaves x1 the
  // reduced cost 1e-3 towards its infinite bound, which the tolerance's share of the cost 1e4 hid.
  const lp_problem free_beside_big_cost = dense({{1, 0}, {0, 1}}, {1e4, 1e-3}, {-inf, -inf}, {inf, inf}, {1, 0}, {inf, inf});
  // min -9e9 x0 + 2 x2, -1e14 x2 >= 1.9999982e14, x0 in [-1, 1], x2 <= 0: unbounded (x2 -> -inf keeps
  // the row and lowers the objective by 2 a unit). At (1, -1.9999982) the row's dual -2e-14 has the
  // wrong sign and goes: x2's reduced cost 2 is the whole of its cost, whatever x0's cost.
  const lp_problem ray_behind_huge_cost =
      dense({{0, -1e14}}, {-9e9, 2}, {-1, -inf}, {1, 0}, {1.9999982e14}, {inf});
  // min -9e9 x0 + 2 x1 with x0 <= 1 a row and x1 <= 0 in no row: x1 -> -inf alone is the ray.
  const lp_problem lone_column = dense({{1, 0}}, {-9e9, 2}, {-inf, -inf}, {inf, 0}, {-inf}, {1});
  // min 9e9 x0 over x0 - x1 >= 0, x1 + x2 = 1, x1 >= 1, x2 free: x2's reduced cost is -y1 of an
  // equation whose dual is 0; the 1e-7 there is round-off beside the dual 9e9 of the other rows.
  const lp_problem coupled = dense({{1, -1, 0}, {0, 1, 1}, {0, 1, 0}}, {9e9, 0, 0}, {0, -inf, -inf},
                                   {inf, inf, inf}, {0, 1, 1}, {inf, 1, inf});
  const struct { const char* name; const lp_problem& p; std::vector<double> x, y; bool ok; const char* failed; } cases[] = {
      {"optimum", p, {1.5, 0.5}, {-1}, true, ""},
      {"ray behind a huge cost of another column", ray_behind_huge_cost, {1, -1.9999982}, {-2e-14}, false,
       "dual infeasible"},
      {"lone column's cost beside a huge one", lone_column, {1, 0}, {-9e9}, false, "dual infeasible"},
      {"dual round-off beside huge duals", coupled, {1, 1, 0}, {9e9, 1e-7, 9e9}, true, ""},
      {"feasible, not optimal", p, {1.0, 0.5}, {-1}, false, "complementarity gap"},
      {"outside a bound", p, {2.0, 0.0}, {-1}, false, "primal infeasible"},
      {"dual of the wrong sign", p, {1.5, 0.5}, {1}, false, "dual infeasible"},
      {"tiny row, exact", tiny_row, {1.5, 0.5}, {-1 / s}, true, ""},
      {"tiny row, 9.3e-15 over in the user's units", tiny_row, {1.5, 0.5 + 1e-5}, {-1 / s}, true, ""},
      {"tiny row, 2e-6 over in the user's units", tiny_row, {1.5, 0.5 + 2e-6 / s}, {-1 / s}, false, "primal infeasible"},
      {"huge cell, tiny wrong-signed dual", huge_cell, {2.0, 0.0}, {-1, -5 / 4294967297.0, 0}, false, "dual infeasible"},
      {"miss within the tolerance worth much", cancelling, {1e8, std::nextafter(1e8, 0.0)}, {1e8}, true, ""},
      {"vertex of 1e12 rows within their rounding", parallel, {0.06921566218057067, 1.6842156621874127},
       {-1.0526315789565928, -0.1052631578937119}, true, ""},
      {"side of 1.6e12 missed by 20", parallel, {-0.99, 0.6249999999962499}, {0, 0}, false, "primal infeasible"},
      {"bound of 1e9 missed by 1", big_bound, {1e9 + 1, 0}, {0}, false, "primal infeasible"},
      {"free column's reduced cost beside a huge cost", free_beside_big_cost, {1, 0}, {1e4, 0}, false,
       "dual infeasible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = zr::ulmo::check_optimal(c.p, c.x, c.y, 1e-6);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_STREQ(r.failed, c.failed);
  }
}

TEST(SolutionCheck, AnOptimumsBasisIsFollowedAlongTheEdgeATinyDualFavours) {
  // min x0 over -1e7 x0 + x1 in [17500000.5, 17500002.5], -7000 x0 - 7e9 x1 >= -3499987750,
  // x0 in [-2.25, -1.75], x1 <= 0.75. The vertex of both rows, x0 = -1.7500002, x1 = 0.5 + 2e-13,
  // has the duals y1 = -1 / (7e16 + 7000) on the >= row and y0 = 7e9 y1: r1's dual, -1.4e-17, is
  // of the wrong sign and passes every tolerance, but its edge (r1 leaves its border, r0 stays at
  // its upper one) takes x0 down to -2.25, where x1 = -4999997.5 meets both rows: a gain of
  // 0.4999998 by hand.
  const lp_problem p = dense({{-1e7, 1}, {-7000, -7e9}}, {1, 0}, {-2.25, -inf}, {-1.75, 0.75},
                             {17500000.5, -3499987750}, {17500002.5, inf});
  const double y1 = -1 / (7e16 + 7000);
  const std::vector<double> x = {-1.7500002, 0.5000000000002}, y = {7e9 * y1, y1};
  EXPECT_TRUE(zr::ulmo::check_optimal(p, x, y, 1e-6).ok);  // without the basis: the point and duals pass
  const std::vector<int32_t> both_columns = {0, 1};
  const auto r = zr::ulmo::check_optimal(p, x, y, 1e-6, &both_columns);
  EXPECT_FALSE(r.ok);
  EXPECT_STREQ(r.failed, "an edge that the tolerance hides improves the objective");
  EXPECT_EQ(r.edge_enter, 3);  // r1's logical
  EXPECT_EQ(r.edge_leave, 0);  // x0 at its lower bound
  EXPECT_FALSE(r.edge_leave_upper);
  EXPECT_NEAR(r.edge_fall, 0.4999998, 1e-9);
  // The optimum at the end of that edge, x1 and r1's logical basic, duals zero: no edge gains.
  const std::vector<int32_t> optimal_basis = {1, 3};
  EXPECT_TRUE(zr::ulmo::check_optimal(p, {-2.25, -4999997.5}, {0, 0}, 1e-6, &optimal_basis).ok);
}

TEST(SolutionCheck, InfeasibilityNeedsASeparatingCertificate) {
  // x + y >= 3 with x, y in [0, 1]: y = 1 proves it (x + y <= 2 < 3).
  const lp_problem p = dense({{1, 1}}, {0, 0}, {0, 0}, {1, 1}, {3}, {inf});
  // x + y >= 2 + 1e-12: infeasible only below any tolerance, proven in exact terms; x + y >= 2
  // is met at (1, 1).
  const lp_problem barely = dense({{1, 1}}, {0, 0}, {0, 0}, {1, 1}, {2 + 1e-12}, {inf});
  const lp_problem met = dense({{1, 1}}, {0, 0}, {0, 0}, {1, 1}, {2}, {inf});
  // A fixed column's term 7.5e9 misses its row 3e9 x >= 7500000005.5 by 5.5: within every
  // relative tolerance of the row's terms, yet no point meets it.
  const lp_problem fixed_miss = dense({{3e9}}, {0}, {2.5}, {2.5}, {7500000005.5}, {inf});
  // A free column in the combination: nothing is proven.
  const lp_problem free_col = dense({{1, 1}}, {0, 0}, {0, -inf}, {1, inf}, {3}, {inf});
  // The repro dizo-cancelling-7e11-rows-reduced-to-nothing, whose point (0.5, 0.375) meets every row:
  // the dual's multipliers on r1 and r2 leave g_1 = -1.2e-6 from terms of 1.7e6, round-off by its
  // share, yet worth 6e-7 over x1's box, more than the rows' allowances (2e-9 in all) and more than
  // what F misses zero by.
  const lp_problem cancelling = dense({{-700000000000.00003, 700000000000.0},
                                       {700000000000.0, -700000000001.0},
                                       {50000000000.0, -50000000000.0},
                                       {10000000000.0, -10000000001.0}},
                                      {4, 5}, {-0.5, 0}, {3.5, 0.5},
                                      {-87500000001.000015, 87499999999.625, 6250000000.0, 1249999998.625},
                                      {inf, 87499999999.625, 6250000002.0, inf});
  const struct { const char* name; const lp_problem& p; std::vector<double> y; bool ok; } cases[] = {
      {"certificate", p, {1}, true},
      {"scaled certificate", p, {-1e6}, true},
      {"zero", p, {0}, false},
      {"below tolerance", barely, {1}, true},
      {"met exactly", met, {1}, false},
      {"fixed column misses its row", fixed_miss, {1}, true},
      {"free column", free_col, {1}, false},
      {"cancelling sum's round-off over a box", cancelling, {0, 1.195228609333967e-06, -1.6733200530675538e-05, 0},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zr::ulmo::check_infeasible(c.p, c.y, 1e-9).ok, c.ok);
  }
  // x + y >= 2e12 + 10 with x, y in [0, 1e12]: 10 short at best, where a point within the
  // allowances (the tolerance and the rounding of 2e12, 4.9e-4) gains under 1e-3. It separates by
  // that measure too, not only in exact terms (tol * |side| would have allowed 4000).
  const lp_problem huge_sides = dense({{1, 1}}, {0, 0}, {0, 0}, {1e12, 1e12}, {2e12 + 10}, {inf});
  EXPECT_GT(zr::ulmo::check_infeasible(huge_sides, {1}, 1e-9).separation, 1.0);
}

TEST(SolutionCheck, UnboundednessNeedsAFeasiblePointAndADescendingRay) {
  // min -x with x - y <= 1, x, y >= 0: along (1, 1) the objective falls without end.
  const lp_problem p = dense({{1, -1}}, {-1, 0}, {0, 0}, {inf, inf}, {-inf}, {1});
  const struct { const char* name; std::vector<double> x, ray; bool ok; const char* failed; } cases[] = {
      {"ray", {1, 0}, {1, 1}, true, ""},
      {"leaves the border", {1, 0}, {1, 0}, false, "ray leaves a border"},
      {"does not descend", {1, 0}, {0, 1}, false, "ray does not descend"},
      {"leaves a bound", {1, 0}, {-1, 0}, false, "ray does not descend"},
      {"infeasible point", {3, 0}, {1, 1}, false, "point infeasible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = zr::ulmo::check_unbounded(p, c.x, c.ray, 1e-6);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_STREQ(r.failed, c.failed);
  }
  // min -x with x - 1e12 z <= 1, z in [0, 1]: x <= 1 + 1e12, a bounded model. (1, 1e-12) keeps the
  // row but moves z towards its upper bound: it is blocked there, however small that entry.
  const lp_problem q = dense({{1, -1e12}}, {-1, 0}, {0, 0}, {inf, 1}, {-inf}, {1});
  const auto r = zr::ulmo::check_unbounded(q, {1, 0}, {1, 1e-12}, 1e-6);
  EXPECT_FALSE(r.ok);
  EXPECT_STREQ(r.failed, "ray leaves a border");
}

}  // namespace

}  // namespace ulmo_solution_check_test
