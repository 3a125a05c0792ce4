// Malformed LPs get an error status from solveLp, never a crash or a solution; sort and text
// helpers; options files.
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "vavo/io/LoadOptions.hpp"
#include "vavo/util/HgSort.hpp"
#include "vavo_test_util.hpp"

namespace vavo_bad_input_test {

namespace {

// The one well-formed LP that the cases below start from: a single row, two columns and two matrix
// entries. The spoilers rely on that shape. For example, starts {0, 1, 3} claim a third entry that
// does not exist, so a change to this LP means checking each of them again.
vavo::HgLp smallLp() { return vavo_test::one_row_lp(1); }

TEST(VavoBadInput, MalformedLpsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = vavo::kHgInf;
  // The two expected statuses are separate results: status is what the solve call returns,
  // model_status is the verdict it leaves behind.
  struct Case {
    const char* name;
    std::function<void(vavo::HgLp&)> spoil;
    vavo::HgStatus status;
    vavo::HgModelStatus model_status;
  };
  const vavo::HgStatus error = vavo::HgStatus::Error, ok = vavo::HgStatus::Ok;
  const vavo::HgModelStatus notset = vavo::HgModelStatus::kNotset, infeasible = vavo::HgModelStatus::kInfeasible;
  // Damaged data returns Error and leaves the verdict at kNotset. The last two cases differ:
  // crossed bounds are readable data that no point satisfies, so the call succeeds and the verdict
  // is infeasible.
  for (const Case& c : std::vector<Case>{
           {"short cost vector", [](vavo::HgLp& lp) { lp.col_cost_.pop_back(); }, error, notset},
           {"row count off", [](vavo::HgLp& lp) { lp.num_row_ = 2; }, error, notset},
           {"short type vector", [](vavo::HgLp& lp) { lp.integrality_ = {vavo::HgVarType::kSemiContinuous}; }, error,
            notset},
           {"index out of range", [](vavo::HgLp& lp) { lp.a_matrix_.index_[1] = 5; }, error, notset},
           {"negative index", [](vavo::HgLp& lp) { lp.a_matrix_.index_[0] = -1; }, error, notset},
           {"decreasing starts", [](vavo::HgLp& lp) { lp.a_matrix_.start_ = {0, 2, 1}; }, error, notset},
           {"start beyond entries", [](vavo::HgLp& lp) { lp.a_matrix_.start_ = {0, 1, 3}; }, error, notset},
           {"NaN matrix entry", [&](vavo::HgLp& lp) { lp.a_matrix_.value_[0] = nan; }, error, notset},
           {"infinite matrix entry", [&](vavo::HgLp& lp) { lp.a_matrix_.value_[1] = inf; }, error, notset},
           {"NaN cost", [&](vavo::HgLp& lp) { lp.col_cost_[0] = nan; }, error, notset},
           {"infinite cost", [&](vavo::HgLp& lp) { lp.col_cost_[1] = -inf; }, error, notset},
           {"NaN bound", [&](vavo::HgLp& lp) { lp.col_upper_[0] = nan; }, error, notset},
           {"lower bound +inf", [&](vavo::HgLp& lp) { lp.row_lower_[0] = inf; }, error, notset},
           {"NaN offset", [&](vavo::HgLp& lp) { lp.offset_ = nan; }, error, notset},
           {"crossed column bounds", [](vavo::HgLp& lp) { lp.col_lower_[0] = 5; }, ok, infeasible},
           {"crossed row bounds", [](vavo::HgLp& lp) { lp.row_upper_[0] = 0; }, ok, infeasible},
       }) {
    for (int strategy : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + " strategy " + std::to_string(strategy));
      // Each strategy gets its own LP because the spoiler edits it in place; a second pop_back on
      // a shared one would test a different defect.
      vavo::HgLp lp = smallLp();
      c.spoil(lp);
      vavo_test::lp_run run;
      run.options.simplex_strategy = strategy;
      EXPECT_EQ(run.solve(lp), c.status);
      EXPECT_EQ(run.model_status, c.model_status);
      // Holds for the infeasible cases too, where the call itself returns Ok.
      EXPECT_FALSE(run.solution.value_valid);
    }
  }
  // The unspoilt LP solves, also when its matrix comes row-wise: the interior-point road reads the
  // matrix by columns, and its row starts taken as column starts run past their end.
  for (const char* solver : {"simplex", "ipm"}) {
    for (bool rowwise : {false, true}) {
      SCOPED_TRACE(std::string(solver) + (rowwise ? " row-wise" : " column-wise"));
      vavo::HgLp lp = smallLp();
      // With one row the row-wise starts are {0, 2}, while two columns need three starts.
      if (rowwise) lp.a_matrix_.ensureRowwise();
      vavo_test::lp_run run;
      run.options.solver = solver;
      EXPECT_EQ(run.solve(lp), vavo::HgStatus::Ok);
      EXPECT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
      EXPECT_TRUE(run.solution.value_valid);
      // EXPECT_TRUE does not end the test, so the objective is evaluated only when there are
      // values to read.
      if (run.solution.value_valid) EXPECT_NEAR(lp.objectiveValue(run.solution.col_value), 0.5, 1e-7);
    }
  }
}

TEST(VavoSort, HeapsAndSets) {
  // The heap counts from 1: slot 0 stays unused, so three entries need four slots.
  std::vector<double> v(4, 0.0);
  std::vector<int> ix(4, 0);
  int n = 0;
  // The capacity is 3, so 5, 1 and 4 fill the heap, then 2 pushes out 1 and 3 pushes out 2. That
  // leaves 5, 4, 3 with their insertion numbers 0, 2, 4.
  for (int k = 0; k < 5; k++) vavo::addToDecreasingHeap(n, 3, v, ix, std::vector<double>{5, 1, 4, 2, 3}[k], k);
  vavo::sortDecreasingHeap(n, v, ix);
  EXPECT_EQ(n, 3);
  EXPECT_EQ((std::vector<double>{v[1], v[2], v[3]}), (std::vector<double>{5, 4, 3}));
  EXPECT_EQ((std::vector<int>{ix[1], ix[2], ix[3]}), (std::vector<int>{0, 2, 4}));
  // Slot 0 lies outside the sort here as well: the five keys 9, 3, 7, 1, 8 start at slot 1, and
  // comp travels with them.
  std::vector<int> keys = {0, 9, 3, 7, 1, 8}, comp = {0, 1, 2, 3, 4, 5};
  vavo::maxheapsort(keys.data(), comp.data(), 5);
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 3, 7, 8, 9}));
  EXPECT_EQ(comp, (std::vector<int>{0, 4, 2, 3, 5, 1}));
  // Equal keys: the sift moves the child up, so (1, 20) rises in the build and the sort swaps back.
  std::vector<int> ties = {0, 1, 1}, tie_comp = {0, 10, 20};
  vavo::maxheapsort(ties.data(), tie_comp.data(), 2);
  EXPECT_EQ(tie_comp, (std::vector<int>{0, 10, 20}));
  // The last argument asks for strict increase, which the repeated 2 breaks.
  EXPECT_TRUE(vavo::increasingSetOk(std::vector<int>{1, 2, 2}, 0, 5, false));
  EXPECT_FALSE(vavo::increasingSetOk(std::vector<int>{1, 2, 2}, 0, 5, true));
  EXPECT_FALSE(vavo::increasingSetOk(std::vector<int>{2, 4}, 3, 5, false));
  // A lower limit above the upper one switches the range check off, so only the order counts; with
  // limits 3 and 5 the same set failed on its 2.
  EXPECT_TRUE(vavo::increasingSetOk(std::vector<int>{2, 4}, 5, 3, false));
  // Both limits are inclusive, even when the increase must be strict.
  EXPECT_TRUE(vavo::increasingSetOk(std::vector<double>{0, 1}, 0, 1, true));
  std::vector<int> set = {5, 1, 3};
  const double data[] = {50, 10, 30};
  double sorted[3];
  // The set is sorted in place and its data is written in the same order to a separate array: 5,
  // 1, 3 with 50, 10, 30 becomes 1, 3, 5 with 10, 30, 50. Data pairs passed as null are skipped.
  vavo::sortSetData(3, set, data, nullptr, nullptr, sorted, nullptr, nullptr);
  EXPECT_EQ(set, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ((std::vector<double>{sorted[0], sorted[1], sorted[2]}), (std::vector<double>{10, 30, 50}));
}

TEST(VavoOptionsFile, LinesAreReadAndBadLinesStopTheRead) {
  const auto dir = vavo_test::temp_dir();
  struct Case {
    const char* text;
    vavo::HgStatus status;
  };
  // The accepted text mixes a comment, an empty line, a quoted value, an equals sign without
  // spaces and a last line without a newline. A line of blanks alone is an error, unlike the empty
  // line.
  for (const Case& c : {Case{"# comment\nsimplex_strategy = 4\n\nsolver = \"simplex\"\ntime_limit=2.5", vavo::HgStatus::Ok},
                        Case{"simplex_strategy 4\n", vavo::HgStatus::Error},
                        Case{"simplex_strategy =\n", vavo::HgStatus::Error},
                        Case{"   \n", vavo::HgStatus::Error},
                        Case{"simplex_strategy = 9\n", vavo::HgStatus::Error},
                        Case{"= 1\n", vavo::HgStatus::Error}}) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir / "options.txt").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. Opening it also truncates what the previous case wrote to the same path.
    std::ofstream(path) << c.text;
    // Fresh options for each case, so a value read earlier cannot satisfy the checks.
    vavo::HgOptions options;
    options.output_flag = false;
    EXPECT_EQ(vavo::loadOptionsFromFile(options.log_options, options, path), c.status);
    if (c.status == vavo::HgStatus::Ok) {
      EXPECT_EQ(options.simplex_strategy, 4);
      EXPECT_EQ(options.solver, "simplex");
      EXPECT_EQ(options.time_limit, 2.5);
    }
  }
  vavo::HgOptions options;
  EXPECT_EQ(vavo::loadOptionsFromFile(options.log_options, options, ""), vavo::HgStatus::Warning);
  EXPECT_EQ(vavo::loadOptionsFromFile(options.log_options, options, (dir / "missing.txt").string()),
            vavo::HgStatus::Error);
  std::string s = "  a b ";
  EXPECT_EQ(vavo::trim(s), "a b");
  EXPECT_EQ(vavo::first_word("  word rest", 0), "word");
  // True because only blanks follow from position 2 on.
  EXPECT_TRUE(vavo::is_end("ab  ", 2));
}

}  // namespace

}  // namespace vavo_bad_input_test
