// Badly scaled LPs: the reported cases, kb2 with one huge cell, and random well- and
// badly-scaled models against an independent answer (glpsol --exact, or the enumeration of
// vertices where glpsol is not installed), all solved with the family's defaults.
#include "factory/base_factory.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "lp_oracle.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_scaled_lp_test {

namespace {

using lp_oracle::judgement;

const std::map<std::string, std::string> quiet = {
    {"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "error"}};

struct outcome {
  int status = 0;
  double objective = 0.0;
};

// The family's solver with the parameters of the live manager, as the adapter drives it.
outcome solve(const std::shared_ptr<zr::lp::lp_storage>& storage) {
  zr::ulmo::simplex_solver s;
  EXPECT_TRUE(s.init());
  if (!s.load_from_storage(storage)) return {101, 0.0};
  outcome o;
  o.status = static_cast<int>(s.solve());
  o.objective = zr::ulmo::storage_objective(s.problem, s.result);
  return o;
}

TEST(ScaledLp, ReportedModelThroughTheManager) {
  // x0 <= -2 holds exactly at x0 = -2, where row r1 keeps a margin of 2.
  const std::string text =
      "Minimize\n obj: -9 x0\nSubject To\n r1: 1000001 x0 <= -2000000\n r2: x0 <= -2\nBounds\n -2 <= x0 <= 2\nEnd\n";
  const std::string file = test_files::write_file(ulmo_test::temp_dir() / "reported.lp", text);
  for (const char* dual : {"true", "false"})
    for (const char* scaling : {"false", "true"}) {
      SCOPED_TRACE(testing::Message() << "dual " << dual << " scaling " << scaling);
      zr::base_factory m;
      auto params = quiet;
      params["ulmo.algorithm_enable"] = "true";
      params["ulmo.use_dual_simplex"] = dual;
      params["ulmo.use_scaling"] = scaling;
      params["lp"] = file;
      ASSERT_TRUE(m.init(params));
      EXPECT_EQ(m.run(), 30);
      auto sol = m.get_lp_solution(zr::algorithm_type::ulmo);
      ASSERT_TRUE(sol);
      EXPECT_TRUE(sol->is_valid());
      EXPECT_NEAR(sol->get_objective_value(), 18.0, 1e-9);
    }
}

TEST(ScaledLp, Kb2WithOneHugeCell) {
  zr::base_factory manager;
  ASSERT_TRUE(manager.init(quiet));
  auto storage = ulmo_test::load_shared("lp/cplex-lp/kb2.lp");
  ASSERT_TRUE(storage);
  const lp_oracle::model kb2 = lp_oracle::from_storage(*storage);
  // (row, column) of the cell set to 4294967297 and the optimum glpsol --exact gives.
  const struct { int32_t row, col; double optimum; } cases[] = {
      {16, 21, -1749.90012990425}, {14, 21, -1749.90012990425}, {14, 28, -1749.90012990425},
      {21, 4, -1749.945523201},    {24, 4, -1749.90012990425},  {27, 39, -1752.36583544106},
      {27, 40, -1752.36583544106}, {29, 10, -1752.36583544106}, {30, 18, -1752.36583544106},
      {41, 7, -1749.36827819478},  {42, 11, -1700.18795583682}, {21, 26, -1749.945523201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell (" << c.row << ", " << c.col << ")");
    lp_oracle::model m = kb2;
    bool found = false;
    for (auto& cell : m.cells)
      if (cell.row == c.row && cell.col == c.col) {
        cell.value = 4294967297.0;
        found = true;
      }
    ASSERT_TRUE(found);
    if (lp_oracle::glpsol_available()) {
      const lp_oracle::answer ref = lp_oracle::glpsol_exact(m, ulmo_test::temp_dir(), "kb2");
      ASSERT_EQ(ref.v, lp_oracle::verdict::optimal);
      EXPECT_TRUE(lp_oracle::same_objective(ref.objective, c.optimum)) << ref.objective;
    }
    const outcome got = solve(lp_oracle::to_storage(m));
    EXPECT_EQ(got.status, 30);
    EXPECT_TRUE(lp_oracle::same_objective(got.objective, c.optimum)) << got.objective;
  }
}

// Feasible random LPs with one coefficient of every other row scaled by 10^3..10^9, which ended in a
// failure (or a wrong status) before: the exact answer of glpsol --exact (-inf: unbounded).
TEST(ScaledLp, BadlyScaledFixturesReachTheExactAnswer) {
  zr::base_factory manager;
  ASSERT_TRUE(manager.init(quiet));
  // rand1334, rand1543, rand2444 and rand3589: bounded models with huge optima whose almost-rays
  // (an entry towards a finite bound too small to count before) were taken for rays; rand1704: a
  // basic value off its bound by less than the tolerance, through a huge cell worth 14 units of
  // its objective.
  for (const char* rel : {"lp/scaled/rand124.mps", "lp/scaled/rand151.mps", "lp/scaled/rand240.mps",
                          "lp/scaled/rand299.mps", "lp/scaled/rand1334.mps", "lp/scaled/rand1543.mps",
                          "lp/scaled/rand1704.mps", "lp/scaled/rand2444.mps", "lp/scaled/rand3589.mps"}) {
    SCOPED_TRACE(rel);
    double expected = 0.0;
    ASSERT_TRUE(ulmo_test::known_answer(rel, expected));
    auto storage = ulmo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    const outcome got = solve(storage);
    if (std::isinf(expected)) {
      EXPECT_EQ(got.status, 22);
    } else {
      EXPECT_EQ(got.status, 30);
      EXPECT_TRUE(lp_oracle::same_objective(got.objective, expected)) << got.objective << " vs " << expected;
    }
  }
}

TEST(ScaledLp, RandomModelsAgreeWithAnExactAnswer) {
  zr::base_factory manager;
  ASSERT_TRUE(manager.init(quiet));
  std::mt19937_64 rng(20271);
  int count[lp_oracle::judgement_count] = {};
  for (int mode = 0; mode < lp_oracle::scaling_count; ++mode)
    for (int k = 0; k < 30; ++k) {
      const auto how = static_cast<lp_oracle::scaling>(mode);
      const lp_oracle::model m = lp_oracle::random_model(rng, how, 4, 5);
      const lp_oracle::answer ref = lp_oracle::reference(m, ulmo_test::temp_dir(), "scaled");
      ASSERT_NE(ref.v, lp_oracle::verdict::unknown);
      const outcome got = solve(lp_oracle::to_storage(m));
      std::string why;
      const judgement j = lp_oracle::judge(m, ref, got.status, got.objective, ulmo_test::temp_dir(), why);
      ++count[static_cast<int>(j)];
      EXPECT_TRUE(j == judgement::same || j == judgement::glitch || j == judgement::within)
          << lp_oracle::scaling_word(how) << " model " << k << ": " << lp_oracle::judgement_word(j) << " " << why
          << "; status " << got.status << " objective " << got.objective << ", reference "
          << lp_oracle::verdict_word(ref.v) << " " << ref.objective << "\n"
          << lp_oracle::to_free_mps(m);
    }
  std::printf("reference %s:", lp_oracle::glpsol_available() ? "glpsol --exact" : "vertex enumeration");
  for (int j = 0; j < lp_oracle::judgement_count; ++j)
    std::printf(" %s %d", lp_oracle::judgement_word(static_cast<judgement>(j)), count[j]);
  std::printf("\n");
}

}  // namespace

}  // namespace ulmo_scaled_lp_test
