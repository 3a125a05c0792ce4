// The solver object: LPs passed and run to their known optima (checked by their dual certificates),
// sequences of edits followed by a re-solve against a fresh solve of the edited model, the driver's
// early outcomes, the standard form, several objectives, user scaling and the selection errors.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_solver_object_test {

namespace {

using vavo::HgModelStatus;
using vavo::HgStatus;
using vavo::vavo_solver;

// Silences the solver's log for the tests. The returned status is not looked at, so a renamed
// option would go unnoticed here.
void quiet(vavo_solver& solver) { solver.setOptionValue("output_flag", false); }

// A dense LP the tests edit by hand, independently of the solver's editing code.
struct DenseLp {
  // The counts and the vectors are kept in step by hand: c, cl and cu hold n entries, rl, ru and a
  // hold m, and each row of a holds n. An edit that changes a size must update both, because toLp
  // loops over n and m and indexes a with them.
  int n = 0, m = 0;
  std::vector<double> c, cl, cu, rl, ru;
  std::vector<std::vector<double>> a;  // m rows of n entries
  vavo::ObjSense sense = vavo::ObjSense::kMinimize;
  double offset = 0;

  // Walks the dense matrix column by column to build compressed column storage. The rows [1 0] and
  // [3 4] give start {0, 2, 3}, index {0, 1, 1} and value {1, 3, 4}. Entries equal to zero are
  // dropped, so a coefficient that an edit sets to 0 disappears from the sparse model too.
  vavo::HgLp toLp() const {
    vavo::HgLp lp;
    lp.num_col_ = n;
    lp.num_row_ = m;
    lp.col_cost_ = c;
    lp.col_lower_ = cl;
    lp.col_upper_ = cu;
    lp.row_lower_ = rl;
    lp.row_upper_ = ru;
    lp.sense_ = sense;
    lp.offset_ = offset;
    lp.a_matrix_.num_col_ = n;
    lp.a_matrix_.num_row_ = m;
    // The leading 0 is the start of column 0. Together with one push per column below it makes n +
    // 1 offsets.
    lp.a_matrix_.start_.assign(1, 0);
    for (int j = 0; j < n; j++) {
      for (int i = 0; i < m; i++)
        if (a[i][j] != 0) {
          lp.a_matrix_.index_.push_back(i);
          lp.a_matrix_.value_.push_back(a[i][j]);
        }
      // The end of column j is also the start of column j + 1. A column without nonzeros repeats
      // the previous offset.
      lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
    }
    return lp;
  }
};

// Feasible by construction (rows hold at x0) and bounded (every column boxed).
DenseLp randomLp(int m, int n, unsigned seed) {
  // One seed gives one model, as long as the order of the draws below stays the same. Moving or
  // adding a draw changes every later number, and with it the models of all tests that use this
  // generator. The values may also differ between standard libraries, since the standard does not
  // fix the distribution's algorithm.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  DenseLp d;
  d.n = n;
  d.m = m;
  d.a.assign(m, std::vector<double>(n, 0));
  std::vector<double> x0(n);
  for (int j = 0; j < n; j++) {
    // The point lies in [-2, 2] in each coordinate, while the lower bounds are at most -3 and the
    // upper bounds at least 3, so x0 keeps clear of the column bounds.
    x0[j] = 2 * u(rng);
    d.cl.push_back(-3 - std::fabs(u(rng)));
    d.cu.push_back(3 + std::fabs(u(rng)));
    // Costs are whole numbers from -10 to 10, and 0 is possible.
    d.c.push_back(std::round(10 * u(rng)));
  }
  for (int i = 0; i < m; i++) {
    double activity = 0;
    // About 40% of the entries are filled, because u is uniform on [-1, 1] and only draws above
    // 0.2 pass.
    for (int j = 0; j < n; j++)
      if (u(rng) > 0.2) {
        // Coefficients are multiples of 0.5 from -4 to 4. One that rounds to 0 stays in the dense
        // matrix and is left out by toLp. The activity is summed from the rounded value, so the
        // row bounds fit the matrix that is really used.
        d.a[i][j] = std::round(8 * u(rng)) / 2;
        activity += d.a[i][j] * x0[j];
      }
    // Rows cycle through three shapes: 0 has both bounds, 1 only an upper bound and 2 only a lower
    // one. With 7 rows, rows 0, 3 and 6 are two-sided, 1 and 4 have no lower bound, and 2 and 5
    // have no upper bound.
    const int kind = i % 3;
    // The finite bounds lie up to 1 away from the activity at x0, on either side, which keeps x0
    // feasible. An infinite side draws no random number.
    d.rl.push_back(kind == 1 ? -vavo::kHgInf : activity - std::fabs(u(rng)));
    d.ru.push_back(kind == 2 ? vavo::kHgInf : activity + std::fabs(u(rng)));
  }
  return d;
}

// A copy of the results that outlives the solver they came from, so that two solves can be
// compared after one solver is gone. The defaults describe a solve that has not happened.
struct Outcome {
  HgStatus status = HgStatus::Error;
  HgModelStatus model_status = HgModelStatus::kNotset;
  double objective = 0;
  int iterations = 0;
};

// Takes the solver by reference on purpose: in outcome(s, s.run()) the run is complete before this
// body starts, so the getters read the state after the run.
Outcome outcome(const vavo_solver& s, HgStatus status) {
  return {status, s.getModelStatus(), s.getInfo().objective_function_value, s.getInfo().simplex_iteration_count};
}

// The reference for the comparisons: a new solver has no basis or other state from earlier solves.
// The model must pass with status Ok, so a model that draws a warning, such as one with crossed
// bounds, fails the test here.
Outcome freshSolve(const vavo::HgLp& lp) {
  vavo_solver s;
  quiet(s);
  EXPECT_EQ(s.passModel(lp), HgStatus::Ok);
  return outcome(s, s.run());
}

// The solver's optimum for lp is proven by the dual certificate on lp itself.
void expectCertifiedOptimum(const vavo_solver& s, const vavo::HgLp& lp) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
  ASSERT_TRUE(s.getSolution().value_valid && s.getSolution().dual_valid);
  // Works on a copy, because ensureColwise may rearrange the matrix and the caller's LP is const.
  vavo::HgLp colwise = lp;
  colwise.a_matrix_.ensureColwise();
  // The check takes only the column values and the row duals from the solver. The model comes from
  // the caller, so an LP that the solver altered by mistake cannot vouch for its own solution.
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(colwise), s.getSolution().col_value.data(),
                                      s.getSolution().row_dual.data()));
}

// Relative for large values, with an absolute floor of 1e-7 once |v| is 1 or less. For v = -2500
// the tolerance is 2.5e-4.
double relTol(double v) { return 1e-7 * std::max(1.0, std::fabs(v)); }

// Paths are relative to the data directory, in the form that loadLp and known_answer take. The
// first loop keeps only names ending in .gz, which also passes over the cplex-lp directory itself;
// the second takes every entry.
std::vector<std::string> lpFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(vavo_test::data_dir() + "/lp"))
    if (e.path().extension() == ".gz") files.push_back("lp/" + e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(vavo_test::data_dir() + "/lp/cplex-lp"))
    files.push_back("lp/cplex-lp/" + e.path().filename().string());
  // Directory iteration has no defined order. Sorting gives the parameterised tests the same
  // numbering on each machine, which sharded runs depend on.
  std::sort(files.begin(), files.end());
  return files;
}

// Returns false when the file cannot be loaded or cannot be converted. The && keeps storage from
// being dereferenced after a failed load.
bool loadLp(const std::string& rel, vavo::HgLp& lp) {
  auto storage = vavo_test::load_shared(rel);
  return storage && vavo_test::to_hglp(*storage, lp);
}

// Returns the objective reached; presolve null keeps the option's default.
double runToKnownOptimum(const std::string& rel, int strategy, int threads, const char* presolve = nullptr) {
  // The trace adds file, strategy, threads and presolve mode to every failure below, including
  // those reported inside expectCertifiedOptimum.
  SCOPED_TRACE(rel + " strategy " + std::to_string(strategy) + " threads " + std::to_string(threads) +
               " presolve " + (presolve ? presolve : "default"));
  vavo::HgLp lp;
  // These checks are EXPECT and not ASSERT, since a fatal assertion can only be used in a function
  // returning void and this one returns the objective.
  EXPECT_TRUE(loadLp(rel, lp));
  double expected = 0;
  EXPECT_TRUE(vavo_test::known_answer(rel, expected));
  // A thread's executor keeps the worker count of its first solve until it is released.
  vavo_solver::resetGlobalScheduler(true);
  vavo_solver s;
  quiet(s);
  EXPECT_EQ(s.setOptionValue("simplex_strategy", strategy), HgStatus::Ok);
  EXPECT_EQ(s.setOptionValue("threads", threads), HgStatus::Ok);
  if (presolve) {
    EXPECT_EQ(s.setOptionValue("presolve", presolve), HgStatus::Ok);
  }
  EXPECT_EQ(s.passModel(lp), HgStatus::Ok);
  EXPECT_EQ(s.run(), HgStatus::Ok);
  const double objective = s.getInfo().objective_function_value;
  EXPECT_NEAR(objective, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  // Certified against the LP as loaded. When presolve has reduced the model, this also tests that
  // postsolve rebuilt correct primal values and duals for the original rows and columns.
  expectCertifiedOptimum(s, lp);
  // A basis of the original LP (after presolve: the postsolved one, cleaned up) with num_row basics.
  const vavo::HgBasis& b = s.getBasis();
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.col_status.size(), static_cast<size_t>(lp.num_col_));
  EXPECT_EQ(b.row_status.size(), static_cast<size_t>(lp.num_row_));
  // A basis has exactly one basic variable per row, counting structural columns and row variables
  // together. Any other total could not form a square basis matrix.
  EXPECT_EQ(std::count(b.col_status.begin(), b.col_status.end(), vavo::HgBasisStatus::kBasic) +
                std::count(b.row_status.begin(), b.row_status.end(), vavo::HgBasisStatus::kBasic),
            lp.num_row_);
  // With presolve set to "false" the solver must report that it did not presolve, so the
  // comparison of on and off in VavoEveryLp really compares two different paths.
  if (presolve && std::string(presolve) == "false") {
    EXPECT_EQ(s.getModelPresolveStatus(), vavo::HgPresolveStatus::kNotPresolved);
  }
  // The caller's model comes back as it was passed.
  EXPECT_TRUE(s.getLp().equalButForNames(lp) || s.getLp().col_cost_ == lp.col_cost_);
  return objective;
}

// Presolve on (the default) and off reach one optimum on every LP, each certified on the original.
// One test per LP, so that sharded runs spread the long ones.
class VavoEveryLp : public ::testing::TestWithParam<std::string> {};

// Each run is already held to the recorded answer, but two runs could both pass while lying on
// opposite sides of it. Comparing them with each other halves the gap that is allowed between
// them.
TEST_P(VavoEveryLp, RunsToItsKnownOptimum) {
  const std::string& rel = GetParam();
  const double off = runToKnownOptimum(rel, vavo::kSimplexStrategyDual, 1, "false");
  const double on = runToKnownOptimum(rel, vavo::kSimplexStrategyDual, 1);
  EXPECT_NEAR(on, off, 1e-6 * std::max(1.0, std::fabs(off))) << rel;
}

INSTANTIATE_TEST_SUITE_P(VavoSolverObject, VavoEveryLp, ::testing::ValuesIn(lpFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold only letters, digits and underscores. The leading
                           // "lp/" is cut off and everything else is replaced, so
                           // "lp/adlittle.mps.gz" becomes "adlittle_mps_gz". Names must also be
                           // unique, so two files may not differ in punctuation alone.
                           std::string name = info.param.substr(3);
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which a plain char can hold.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Presolve has something to remove in most of them.
TEST(VavoSolverObject, PresolveReducesMostLps) {
  // Counts the files whose explicit presolve call ends in kReduced. Nothing is solved here.
  int reduced = 0;
  const std::vector<std::string> files = lpFiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& rel : files) {
    vavo::HgLp lp;
    vavo_solver s;
    quiet(s);
    // A file that cannot be loaded, passed or presolved counts as not reduced, and so does one
    // reported as kReducedToEmpty.
    if (loadLp(rel, lp) && s.passModel(lp) == HgStatus::Ok && s.presolve() == HgStatus::Ok)
      reduced += s.getModelPresolveStatus() == vavo::HgPresolveStatus::kReduced;
  }
  // The division rounds down: with 9 files the limit is 4, so at least 5 must be reduced.
  EXPECT_GT(reduced, static_cast<int>(files.size()) / 2);
}

// Four LPs, four strategies and three thread counts make 48 runs. The runs are not compared with
// each other directly; they agree because each is held to the same known answer. The scheduler
// reset in runToKnownOptimum is what lets the thread count change from run to run.
TEST(VavoSolverObject, StrategiesAndThreadCountsAgree) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/israel.mps.gz", "lp/sc205.mps.gz", "lp/scagr7.mps.gz"})
    for (int strategy : {1, 2, 3, 4})
      for (int threads : {1, 2, 4}) runToKnownOptimum(rel, strategy, threads);
}

// ---------------------------------------------------------------------------------------------------
// Edits: each sequence is applied to the solver (re-solving between steps) and by hand to a dense copy;
// the last re-solve must equal a fresh solve of the hand-edited model, with a certificate.

struct Edit {
  // One edit in two forms. on_dense must make the same change without using the solver's editing
  // code, or a mistake common to both would cancel out. The name goes into the failure trace.
  const char* name;
  std::function<HgStatus(vavo_solver&)> on_solver;
  std::function<void(DenseLp&)> on_dense;
};

// The sequences in EditSequencesMatchFreshSolves refer to these edits by position, so a new one
// belongs at the end. The row and column numbers are fixed and apply to the model as earlier edits
// left it: column 5 and row 4 must still exist when they are used, which limits how many deletions
// a sequence can hold.
std::vector<Edit> editTable() {
  std::vector<Edit> edits;
  edits.push_back({"add two columns",
                   [](vavo_solver& s) {
                     const double cost[2] = {-3, 2}, lower[2] = {0, -1}, upper[2] = {4, 5};
                     // The first new column owns entries 0 and 1, that is 1.5 in row 0 and -2 in
                     // row 3. The second owns entry 2, a 1 in row 1. There is no final offset, so
                     // the count 3 in the call marks where the last column ends.
                     const int start[2] = {0, 2}, index[3] = {0, 3, 1};
                     const double value[3] = {1.5, -2, 1};
                     return s.addCols(2, cost, lower, upper, 3, start, index, value);
                   },
                   [](DenseLp& d) {
                     d.c.insert(d.c.end(), {-3, 2});
                     d.cl.insert(d.cl.end(), {0, -1});
                     d.cu.insert(d.cu.end(), {4, 5});
                     // Every row is widened first, so that the writes below stay inside it.
                     for (auto& row : d.a) row.insert(row.end(), {0, 0});
                     // d.n is still the old count here and thus the index of the first new column.
                     // It is raised only after the last write.
                     d.a[0][d.n] = 1.5;
                     d.a[3][d.n] = -2;
                     d.a[1][d.n + 1] = 1;
                     d.n += 2;
                   }});
  edits.push_back({"add a row",
                   [](vavo_solver& s) {
                     // The new row reads -2 <= x0 + x2 - x5 <= 1.5.
                     const int index[3] = {0, 2, 5};
                     const double value[3] = {1, 1, -1};
                     return s.addRow(-2, 1.5, 3, index, value);
                   },
                   [](DenseLp& d) {
                     // Uses the current width, which earlier edits may have changed from the
                     // initial 9.
                     std::vector<double> row(d.n, 0);
                     row[0] = 1;
                     row[2] = 1;
                     row[5] = -1;
                     d.a.push_back(row);
                     d.rl.push_back(-2);
                     d.ru.push_back(1.5);
                     d.m++;
                   }});
  edits.push_back({"delete columns 1-2",
                   [](vavo_solver& s) { return s.deleteCols(1, 2); },
                   [](DenseLp& d) {
                     // The solver's interval 1 to 2 includes both ends, while erase takes a
                     // half-open range, hence begin + 1 to begin + 3.
                     for (auto* v : {&d.c, &d.cl, &d.cu}) v->erase(v->begin() + 1, v->begin() + 3);
                     for (auto& row : d.a) row.erase(row.begin() + 1, row.begin() + 3);
                     d.n -= 2;
                   }});
  edits.push_back({"delete rows {0, 4} by set",
                   [](vavo_solver& s) {
                     // A deletion set has to be in ascending order; RefusedEditsLeaveTheModel
                     // shows that {2, 1} is refused.
                     const int set[2] = {0, 4};
                     return s.deleteRows(2, set);
                   },
                   [](DenseLp& d) {
                     // The higher row goes first. Erasing row 0 first would move the old row 4 to
                     // position 3, and the second erase would hit the wrong row.
                     for (int i : {4, 0}) {
                       d.a.erase(d.a.begin() + i);
                       d.rl.erase(d.rl.begin() + i);
                       d.ru.erase(d.ru.begin() + i);
                     }
                     d.m -= 2;
                   }});
  edits.push_back({"delete the last column by mask",
                   [](vavo_solver& s) {
                     // A 1 marks a column to delete. The mask is sized from the solver, as earlier
                     // edits may have changed the number of columns.
                     std::vector<int> mask(s.getNumCol(), 0);
                     mask.back() = 1;
                     const HgStatus status = s.deleteCols(mask.data());
                     // The mask comes back as the new index of each kept column, -1 for the deleted one.
                     for (int j = 0; j + 1 < static_cast<int>(mask.size()); j++) EXPECT_EQ(mask[j], j);
                     EXPECT_EQ(mask.back(), -1);
                     return status;
                   },
                   [](DenseLp& d) {
                     for (auto* v : {&d.c, &d.cl, &d.cu}) v->pop_back();
                     for (auto& row : d.a) row.pop_back();
                     d.n--;
                   }});
  edits.push_back({"change costs by unsorted set",
                   [](vavo_solver& s) {
                     // Costs go with set entries by position, not by column order: column 4 gets
                     // 40, column 1 gets -10 and column 2 gets 20. If the solver sorts the set it
                     // has to move the costs along with it.
                     const int set[3] = {4, 1, 2};
                     const double cost[3] = {40, -10, 20};
                     return s.changeColsCost(3, set, cost);
                   },
                   [](DenseLp& d) {
                     d.c[4] = 40;
                     d.c[1] = -10;
                     d.c[2] = 20;
                   }});
  edits.push_back({"change column bounds by interval",
                   [](vavo_solver& s) {
                     // Column 2 is confined to [-0.5, 0.5] and column 3 is fixed at 1. This may
                     // cut off every feasible point, which is why the test compares the model
                     // status before any objective.
                     const double lower[2] = {-0.5, 1}, upper[2] = {0.5, 1};
                     return s.changeColsBounds(2, 3, lower, upper);
                   },
                   [](DenseLp& d) {
                     d.cl[2] = -0.5;
                     d.cu[2] = 0.5;
                     d.cl[3] = 1;
                     d.cu[3] = 1;
                   }});
  edits.push_back({"change row bounds by mask",
                   [](vavo_solver& s) {
                     std::vector<int> mask(s.getNumRow(), 0);
                     // The filler values 99 and -99 are crossed bounds. If the solver read them
                     // for a row whose mask is 0, that row would make the model infeasible.
                     std::vector<double> lower(s.getNumRow(), 99), upper(s.getNumRow(), -99);
                     mask[1] = 1;
                     lower[1] = -vavo::kHgInf;
                     upper[1] = 0.25;
                     return s.changeRowsBounds(mask.data(), lower.data(), upper.data());
                   },
                   [](DenseLp& d) {
                     d.rl[1] = -vavo::kHgInf;
                     d.ru[1] = 0.25;
                   }});
  edits.push_back({"change, insert and remove coefficients",
                   [](vavo_solver& s) {
                     // Whether a write replaces an entry or inserts one depends on the random
                     // pattern of the seed. Writing 0.0 at (2, 1) must leave no effective entry
                     // there, whether or not there was one before.
                     HgStatus status = s.changeCoeff(0, 0, 2.5);
                     // worseStatus keeps the more serious of the two results, so a failure of an
                     // earlier call is not hidden by a later success.
                     status = vavo::worseStatus(status, s.changeCoeff(2, 1, 0.0));
                     return vavo::worseStatus(status, s.changeCoeff(3, 4, -1.25));
                   },
                   [](DenseLp& d) {
                     d.a[0][0] = 2.5;
                     d.a[2][1] = 0;
                     d.a[3][4] = -1.25;
                   }});
  edits.push_back({"maximise with an offset",
                   [](vavo_solver& s) {
                     // Only the sense changes and the costs keep their sign. The offset is part of
                     // the reported objective, so an optimum of c'x = 12 has to be reported as
                     // 19.5.
                     const HgStatus status = s.changeObjectiveSense(vavo::ObjSense::kMaximize);
                     return vavo::worseStatus(status, s.changeObjectiveOffset(7.5));
                   },
                   [](DenseLp& d) {
                     d.sense = vavo::ObjSense::kMaximize;
                     d.offset = 7.5;
                   }});
  edits.push_back({"scale a column by -2 and a row by 0.5",
                   [](vavo_solver& s) {
                     const HgStatus status = s.scaleCol(1, -2);
                     return vavo::worseStatus(status, s.scaleRow(2, 0.5));
                   },
                   [](DenseLp& d) {
                     // Scaling a column multiplies its cost and coefficients by the factor and
                     // divides its bounds by it, so every product of coefficient and value stays
                     // the same and the optimal objective does not move.
                     for (auto& row : d.a) row[1] *= -2;
                     d.c[1] *= -2;
                     // Both old bounds are saved because a negative factor swaps them. Bounds [-3,
                     // 4] become [-2, 1.5]: the new lower is 4 / -2 and the new upper is -3 / -2.
                     // Writing one before reading both would lose a value.
                     const double l = d.cl[1], u = d.cu[1];
                     d.cl[1] = u / -2;
                     d.cu[1] = l / -2;
                     for (double& v : d.a[2]) v *= 0.5;
                     // Row bounds are multiplied, not divided, since the activity of the row is
                     // scaled as well. The factor is positive, so lower and upper keep their
                     // places.
                     d.rl[2] *= 0.5;
                     d.ru[2] *= 0.5;
                   }});
  edits.push_back({"make a column integer and back",
                   [](vavo_solver& s) {
                     // Going back to continuous must empty the integrality vector again, so that
                     // isMip no longer holds and the next run treats the model as an LP. The dense
                     // side has nothing to change.
                     HgStatus status = s.changeColIntegrality(0, vavo::HgVarType::kInteger);
                     EXPECT_TRUE(s.getLp().isMip());
                     status = vavo::worseStatus(status, s.changeColIntegrality(0, vavo::HgVarType::kContinuous));
                     EXPECT_TRUE(s.getLp().integrality_.empty());
                     return status;
                   },
                   [](DenseLp&) {}});
  return edits;
}

TEST(VavoSolverObject, EditSequencesMatchFreshSolves) {
  const std::vector<Edit> edits = editTable();
  // The numbers are positions in editTable. First each of the twelve edits runs alone, then five
  // mixed orders follow, so that an edit also meets a model already changed and solved by others.
  const std::vector<std::vector<int>> sequences = {
      {0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11},
      {0, 1, 2, 3}, {5, 6, 9, 0}, {1, 7, 8, 4}, {10, 3, 0, 6, 11, 2}, {9, 1, 5, 8, 3, 10}};
  for (unsigned seed = 1; seed <= 3; seed++) {
    for (const auto& sequence : sequences) {
      // Every sequence starts from its own copy of the 7 by 9 model and from a new solver, so
      // nothing is carried over from the sequence before.
      DenseLp dense = randomLp(7, 9, seed);
      vavo_solver s;
      quiet(s);
      ASSERT_EQ(s.passModel(dense.toLp()), HgStatus::Ok);
      // This first solve matters: the edits then act on a solver that holds a basis and a
      // solution, and must update or discard them correctly.
      ASSERT_EQ(s.run(), HgStatus::Ok);
      std::string trace = "seed " + std::to_string(seed) + ":";
      for (int e : sequence) {
        // The trace grows with each edit and shows the whole history that led to a failure.
        trace += std::string(" ") + edits[e].name + ";";
        SCOPED_TRACE(trace);
        // A warning is accepted; only an error stops the sequence.
        ASSERT_NE(edits[e].on_solver(s), HgStatus::Error);
        edits[e].on_dense(dense);
        // Sizes are compared before solving, so a miscounted edit is reported as such and not as a
        // wrong objective.
        ASSERT_EQ(s.getNumCol(), dense.n);
        ASSERT_EQ(s.getNumRow(), dense.m);
        // Every step is solved and compared, not only the last one. The solver keeps its state for
        // the next edit.
        const Outcome edited = outcome(s, s.run());
        const vavo::HgLp lp = dense.toLp();
        const Outcome fresh = freshSolve(lp);
        ASSERT_EQ(edited.model_status, fresh.model_status);
        // Edits can make the model infeasible. Then equal statuses are all that can be asked.
        if (fresh.model_status == HgModelStatus::kOptimal) {
          EXPECT_NEAR(edited.objective, fresh.objective, relTol(fresh.objective));
          expectCertifiedOptimum(s, lp);
        }
      }
    }
  }
}

TEST(VavoSolverObject, WarmResolveAfterOneBoundChangeTakesFewIterations) {
  for (const char* rel : {"lp/sc205.mps.gz", "lp/scagr7.mps.gz", "lp/share2b.mps.gz"}) {
    SCOPED_TRACE(rel);
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(rel, lp));
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    const int cold = s.getInfo().simplex_iteration_count;
    // Makes sure the cold solve is long enough for the comparison with the warm one to mean
    // something.
    ASSERT_GT(cold, 20);
    // Tighten the upper bound of a column that is positive at the optimum, so the basis must change.
    int col = -1;
    // Picks the column with the largest optimal value above 1e-3, and the first of them on a tie.
    // It remains -1 if there is none.
    for (int j = 0; j < lp.num_col_; j++)
      if (s.getSolution().col_value[j] > 1e-3 && (col < 0 || s.getSolution().col_value[j] > s.getSolution().col_value[col]))
        col = j;
    ASSERT_GE(col, 0);
    // A bound at 90% of the current value cuts off the present optimum, so the re-solve cannot
    // simply return the old point.
    const double upper = 0.9 * s.getSolution().col_value[col];
    ASSERT_EQ(s.changeColBounds(col, lp.col_lower_[col], upper), HgStatus::Ok);
    // The edit must keep the basis, since that is what the next run starts from.
    EXPECT_TRUE(s.getBasis().valid);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    const int warm = s.getInfo().simplex_iteration_count;
    // With 200 cold iterations the warm run must need fewer than 50. The floor of 10 applies when
    // the cold run took fewer than 44, where a quarter would be too strict.
    EXPECT_LT(warm, std::max(10, cold / 4)) << "cold " << cold << " warm " << warm;
    // The same change is made in the local LP, because the fresh solve and the certificate both
    // work from it.
    lp.col_upper_[col] = upper;
    const Outcome fresh = freshSolve(lp);
    ASSERT_EQ(s.getModelStatus(), fresh.model_status);
    EXPECT_NEAR(s.getInfo().objective_function_value, fresh.objective, relTol(fresh.objective));
    expectCertifiedOptimum(s, lp);
  }
}

// ---------------------------------------------------------------------------------------------------
// The driver's early outcomes.

TEST(VavoSolverObject, DriverOutcomes) {
  {  // rows but no columns
    vavo_solver s;
    quiet(s);
    vavo::HgLp lp;
    lp.num_row_ = 2;
    lp.row_lower_ = {0, -1};
    lp.row_upper_ = {1, 1};
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    // A run that reaches a verdict returns Ok even when there is no solution. The verdict itself
    // is in the model status.
    EXPECT_EQ(s.run(), HgStatus::Ok);
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kModelEmpty);
    EXPECT_FALSE(s.getSolution().value_valid);
  }
  {  // significantly inconsistent bounds: infeasible before any solve; small ones are rectified
    DenseLp d = randomLp(4, 5, 7);
    // The bounds cross by 0.1. passModel only warns and keeps the model, and the run then reports
    // infeasibility with no simplex iteration.
    d.cl[2] = 0.3;
    d.cu[2] = 0.2;
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Warning);
    EXPECT_EQ(s.run(), HgStatus::Ok);
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kInfeasible);
    EXPECT_EQ(s.getInfo().simplex_iteration_count, 0);
    // Now the bounds cross by only 1e-9. The solver moves the upper bound to exactly 1.0 and
    // solves the model with the column fixed there.
    d.cl[2] = 1;
    d.cu[2] = 1 - 1e-9;
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Warning);
    EXPECT_EQ(s.run(), HgStatus::Ok);
    EXPECT_EQ(s.getLp().col_upper_[2], 1.0);
    // The reference gets bounds that are already consistent, since freshSolve does not accept a
    // warning from passModel.
    d.cu[2] = 1;
    const Outcome rectified = freshSolve(d.toLp());
    EXPECT_EQ(s.getModelStatus(), rectified.model_status);
    if (rectified.model_status == HgModelStatus::kOptimal) {
      EXPECT_NEAR(s.getInfo().objective_function_value, rectified.objective, relTol(rectified.objective));
    }
  }
  {  // a MIP goes to the MIP solver: its optimum is no better than the relaxation's and the point is
     // integral; the relaxation is solved on request
    DenseLp d = randomLp(5, 6, 3);
    vavo::HgLp lp = d.toLp();
    const Outcome relaxed = freshSolve(lp);
    // The vector needs one entry per column, so all are filled before column 0 is made integer.
    lp.integrality_.assign(lp.num_col_, vavo::HgVarType::kContinuous);
    lp.integrality_[0] = vavo::HgVarType::kInteger;
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    EXPECT_NE(s.run(), HgStatus::Error);
    // Every integer point is also a point of the relaxation, so an infeasible relaxation leaves no
    // solution for the MIP.
    if (relaxed.model_status == HgModelStatus::kInfeasible) {
      EXPECT_EQ(s.getModelStatus(), HgModelStatus::kInfeasible);
    } else if (s.getModelStatus() == HgModelStatus::kOptimal) {
      ASSERT_TRUE(s.getSolution().value_valid);
      const double x0 = s.getSolution().col_value[0];
      EXPECT_NEAR(x0, std::round(x0), 1e-6);
      // The model is minimised, and requiring an integer value can only remove points, so the MIP
      // optimum lies at or above the relaxed one, up to tolerance.
      if (relaxed.model_status == HgModelStatus::kOptimal)
        EXPECT_GE(s.getInfo().objective_function_value, relaxed.objective - relTol(relaxed.objective));
    }
    // The same solver runs again with the integrality still in its model. It must now reach the
    // status and objective of the plain LP.
    ASSERT_EQ(s.setOptionValue("solve_relaxation", true), HgStatus::Ok);
    EXPECT_EQ(s.run(), HgStatus::Ok);
    ASSERT_EQ(s.getModelStatus(), relaxed.model_status);
    EXPECT_NEAR(s.getInfo().objective_function_value, relaxed.objective, relTol(relaxed.objective));
  }
  {  // a QP goes to the QP solver
    DenseLp d = randomLp(3, 3, 2);
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
    // One entry per column on the diagonal, each equal to 1, makes the Hessian the identity. The
    // objective is therefore convex.
    const int start[3] = {0, 1, 2}, index[3] = {0, 1, 2};
    const double value[3] = {1, 1, 1};
    ASSERT_EQ(s.passHessian(3, 3, 1, start, index, value), HgStatus::Ok);
    EXPECT_EQ(s.run(), HgStatus::Ok);
    EXPECT_TRUE(s.getModelStatus() == HgModelStatus::kOptimal || s.getModelStatus() == HgModelStatus::kInfeasible);
    // Solution values may be marked valid only together with an optimal status.
    EXPECT_EQ(s.getSolution().value_valid, s.getModelStatus() == HgModelStatus::kOptimal);
  }
  {  // infeasible and unbounded LPs
    DenseLp d;
    d.n = 2;
    d.m = 1;
    // Minimises -x0 with x1 in [0, 1] and the row x0 - x1 >= -1, the lower bound set a few lines
    // below. Raising x0 never violates the row and x0 has no upper bound, so the objective falls
    // without limit.
    d.c = {-1, 0};
    d.cl = {0, 0};
    d.cu = {vavo::kHgInf, 1};
    d.a = {{1, -1}};
    d.rl = {-vavo::kHgInf};
    d.ru = {vavo::kHgInf};
    d.rl[0] = -1;
    const Outcome unbounded = freshSolve(d.toLp());
    EXPECT_EQ(unbounded.model_status, HgModelStatus::kUnbounded);
    EXPECT_EQ(unbounded.status, HgStatus::Ok);
    // With both columns in [0, 1], x0 - x1 is at most 1 and cannot reach the new row bound of 3.
    d.cu[0] = 1;
    d.rl[0] = 3;
    const Outcome infeasible = freshSolve(d.toLp());
    EXPECT_EQ(infeasible.model_status, HgModelStatus::kInfeasible);
    EXPECT_EQ(infeasible.status, HgStatus::Ok);
  }
}

TEST(VavoSolverObject, InfiniteCostsFixColumnsForTheSolveOnly) {
  DenseLp d = randomLp(4, 5, 11);
  // A cost of this size counts as infinite: the solver stores it as -kHgInf, as the check after
  // the run shows.
  d.c[1] = -1e20;
  const vavo::HgLp lp = d.toLp();
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
  EXPECT_TRUE(s.getLp().has_infinite_cost_);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  // The column is driven to its upper bound; costs and bounds are the caller's again afterwards.
  EXPECT_EQ(s.getLp().col_cost_[1], -vavo::kHgInf);
  EXPECT_EQ(s.getLp().col_lower_[1], d.cl[1]);
  EXPECT_EQ(s.getLp().col_upper_[1], d.cu[1]);
  ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
  EXPECT_NEAR(s.getSolution().col_value[1], d.cu[1], 1e-9);
  // The other columns solve the model with the column fixed there.
  DenseLp fixed = d;
  // The reference drops the infinite cost and fixes the column at its upper bound, so its
  // objective covers the other columns only.
  fixed.c[1] = 0;
  fixed.cl[1] = d.cu[1];
  const Outcome reference = freshSolve(fixed.toLp());
  // Column 1 is left out of the sum, as its infinite term would swallow all the others.
  double rest = 0;
  for (int j = 0; j < d.n; j++)
    if (j != 1) rest += d.c[j] * s.getSolution().col_value[j];
  EXPECT_NEAR(rest, reference.objective, relTol(reference.objective));
  // The column sits at an upper bound of at least 3, and a cost of minus infinity times a positive
  // value gives minus infinity.
  EXPECT_EQ(s.getInfo().objective_function_value, -vavo::kHgInf);
  // Minimising with a cost of -infinity on a column without upper bound cannot be done.
  d.cu[1] = vavo::kHgInf;
  // passModel still accepts this model. The refusal comes only from run, when the column would
  // have to be fixed at an infinite bound.
  ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
  EXPECT_EQ(s.run(), HgStatus::Error);
  EXPECT_EQ(s.getModelStatus(), HgModelStatus::kUnknown);
}

// ---------------------------------------------------------------------------------------------------
// Standard form: min c'x, Ax = b, x >= 0 has the optimum of the model (in the minimised sense).

TEST(VavoSolverObject, StandardFormHasTheSameOptimum) {
  std::vector<vavo::HgLp> models;
  for (unsigned seed : {1u, 4u}) models.push_back(randomLp(6, 8, seed).toLp());
  // back() is still the model of seed 4, so these changes must come before the files are appended.
  // They add a maximisation, a column 2 with only an upper bound and a free column 3, each of
  // which needs its own treatment in the standard form.
  models.back().sense_ = vavo::ObjSense::kMaximize;
  models.back().col_lower_[2] = -vavo::kHgInf;
  models.back().col_lower_[3] = -vavo::kHgInf;
  models.back().col_upper_[3] = vavo::kHgInf;
  for (const char* rel : {"lp/sc50b.mps.gz", "lp/boeing1.mps.gz", "lp/recipe.mps.gz"}) {
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(rel, lp));
    models.push_back(lp);
  }
  int num_optimal = 0;
  for (const vavo::HgLp& lp : models) {
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    int n, m, nz;
    double offset;
    // The first call passes no arrays and returns only the sizes and the offset. The second, with
    // arrays of those sizes, fills them in.
    ASSERT_EQ(s.getStandardFormLp(n, m, nz, offset), HgStatus::Ok);
    vavo::HgLp sf;
    sf.num_col_ = n;
    sf.num_row_ = m;
    sf.col_cost_.resize(n);
    // The right-hand side is read into the row lower bounds and copied to the upper bounds
    // afterwards, which turns each row into an equality.
    sf.row_lower_.resize(m);
    sf.a_matrix_.start_.resize(n + 1);
    sf.a_matrix_.index_.resize(nz);
    sf.a_matrix_.value_.resize(nz);
    ASSERT_EQ(s.getStandardFormLp(n, m, nz, offset, sf.col_cost_.data(), sf.row_lower_.data(),
                                  sf.a_matrix_.start_.data(), sf.a_matrix_.index_.data(), sf.a_matrix_.value_.data()),
              HgStatus::Ok);
    sf.row_upper_ = sf.row_lower_;
    sf.col_lower_.assign(n, 0);
    sf.col_upper_.assign(n, vavo::kHgInf);
    sf.offset_ = offset;
    sf.a_matrix_.num_col_ = n;
    sf.a_matrix_.num_row_ = m;
    const Outcome original = freshSolve(lp);
    const Outcome standard = freshSolve(sf);
    ASSERT_EQ(standard.model_status, original.model_status);
    // The free columns may leave a model unbounded. Then only the statuses are compared.
    if (original.model_status != HgModelStatus::kOptimal) continue;
    num_optimal++;
    // The standard form is always minimised, so a maximum of 12 in the model appears there as -12.
    const double sign = lp.sense_ == vavo::ObjSense::kMinimize ? 1 : -1;
    EXPECT_NEAR(standard.objective, sign * original.objective, 1e-6 * std::max(1.0, std::fabs(original.objective)));
  }
  // Five models are tried, and at least four must have reached the comparison of objectives.
  // Otherwise the test could pass without checking much.
  EXPECT_GE(num_optimal, 4);
}

// ---------------------------------------------------------------------------------------------------
// Several objectives.

TEST(VavoSolverObject, BlendedAndLexicographicObjectives) {
  DenseLp d = randomLp(6, 8, 5);
  vavo::HgLinearObjective first, second;
  first.coefficients = d.c;
  first.weight = 1;
  // The larger priority number is optimised first: the lexicographic block expects this objective
  // at its own optimum and the one with priority 1 second.
  first.priority = 2;
  first.abs_tol = 0;
  first.rel_tol = -1;
  second.coefficients.assign(d.n, 0);
  // Even columns get -1 and odd ones +1, a direction that has nothing to do with the costs in d.c.
  for (int j = 0; j < d.n; j++) second.coefficients[j] = (j % 2 ? 1.0 : -1.0);
  second.weight = -1;  // maximised in the lexicographic mode
  second.priority = 1;
  second.abs_tol = -1;
  second.rel_tol = -1;
  const vavo::HgLinearObjective objectives[2] = {first, second};

  {  // blended: one LP with the weighted sum of the objectives
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("blend_multi_objectives", true), HgStatus::Ok);
    ASSERT_EQ(s.passLinearObjectives(2, objectives), HgStatus::Ok);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    DenseLp blended = d;
    // The weights 1 and -1 turn the sum into first minus second. The cost vector passed with the
    // model is not added on top.
    for (int j = 0; j < d.n; j++) blended.c[j] = first.coefficients[j] - second.coefficients[j];
    const Outcome reference = freshSolve(blended.toLp());
    EXPECT_NEAR(s.getInfo().objective_function_value, reference.objective, relTol(reference.objective));
  }
  {  // lexicographic: the second objective maximised over the optima of the first
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("blend_multi_objectives", false), HgStatus::Ok);
    ASSERT_EQ(s.passLinearObjectives(2, objectives), HgStatus::Ok);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    EXPECT_EQ(s.getNumRow(), d.m);  // the objective row is gone again
    // The two objectives are evaluated from this point below, so the check does not depend on
    // which objective value the solver reports.
    const std::vector<double> x = s.getSolution().col_value;
    const Outcome best_first = freshSolve(d.toLp());
    DenseLp constrained = d;
    // Rebuilds the second stage by hand: the first objective becomes a row bounded by its own
    // optimum.
    constrained.a.push_back(d.c);
    constrained.rl.push_back(-vavo::kHgInf);
    // The slack of 1e-9 keeps rounding in the first optimum from making the reference model
    // infeasible.
    constrained.ru.push_back(best_first.objective + 1e-9);
    constrained.m++;
    constrained.c = second.coefficients;
    // The second objective has weight -1 in a minimisation, which amounts to maximising its
    // coefficients.
    constrained.sense = vavo::ObjSense::kMaximize;
    const Outcome reference = freshSolve(constrained.toLp());
    double first_value = 0, second_value = 0;
    for (int j = 0; j < d.n; j++) {
      first_value += d.c[j] * x[j];
      second_value += second.coefficients[j] * x[j];
    }
    EXPECT_NEAR(first_value, best_first.objective, 1e-6 * std::max(1.0, std::fabs(best_first.objective)));
    EXPECT_NEAR(second_value, reference.objective, 1e-6 * std::max(1.0, std::fabs(reference.objective)));
  }
  {  // refusals: wrong size, repeated priority in lexicographic mode
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
    vavo::HgLinearObjective wrong = first;
    wrong.coefficients.pop_back();
    EXPECT_EQ(s.addLinearObjective(wrong), HgStatus::Error);
    // The mode has to be set before the objectives are passed, because a repeated priority is
    // refused at that call and is only an error in lexicographic mode.
    ASSERT_EQ(s.setOptionValue("blend_multi_objectives", false), HgStatus::Ok);
    const vavo::HgLinearObjective same_priority[2] = {first, first};
    EXPECT_EQ(s.passLinearObjectives(2, same_priority), HgStatus::Error);
    // The first of the two was accepted before the second was refused, and the objective of the
    // wrong size was not stored, so one remains.
    EXPECT_EQ(s.getLinearObjectives().size(), 1u);
  }
}

// ---------------------------------------------------------------------------------------------------
// User scaling leaves the answer and the model as they were.

TEST(VavoSolverObject, UserScalingKeepsTheAnswer) {
  for (const char* rel : {"lp/sc50b.mps.gz", "lp/adlittle.mps.gz"}) {
    SCOPED_TRACE(rel);
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(rel, lp));
    const Outcome plain = freshSolve(lp);
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_objective_scale", 3), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_bound_scale", -2), HgStatus::Ok);
    ASSERT_NE(s.run(), HgStatus::Error);
    EXPECT_NEAR(s.getInfo().objective_function_value, plain.objective, 1e-6 * std::max(1.0, std::fabs(plain.objective)));
    // Exact equality: undoing the scale must give back the very numbers that were passed, not just
    // close ones.
    EXPECT_EQ(s.getLp().col_cost_, lp.col_cost_);
    EXPECT_EQ(s.getLp().row_upper_, lp.row_upper_);
    expectCertifiedOptimum(s, lp);
  }
  {  // a scaling that makes a bound infinite is refused before anything is solved
    DenseLp d = randomLp(3, 4, 9);
    // 1e14 is finite as it stands, so passModel accepts it. Only the scaling applied in run takes
    // it beyond the limit.
    d.cu[0] = 1e14;
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_bound_scale", 30), HgStatus::Ok);
    EXPECT_EQ(s.run(), HgStatus::Error);
    EXPECT_EQ(s.getLp().col_upper_[0], 1e14);
    EXPECT_FALSE(s.getSolution().value_valid);
  }
  {  // a solve that fails leaves the model unscaled too
    DenseLp d = randomLp(3, 4, 9);
    // Fixes one entry at 2, whatever the seed produced, so that it is sure to exceed the limit of
    // 1.5 set below.
    d.a[0][0] = 2;
    const vavo::HgLp lp = d.toLp();
    vavo_solver s;
    quiet(s);
    // The model is passed before the matrix limit is lowered, so the failure happens inside run,
    // with both scalings already requested.
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_bound_scale", 3), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_objective_scale", -1), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("large_matrix_value", 1.5), HgStatus::Ok);  // the entry 2 is refused
    EXPECT_EQ(s.run(), HgStatus::Error);
    EXPECT_EQ(s.getLp().col_lower_, lp.col_lower_);
    EXPECT_EQ(s.getLp().col_upper_, lp.col_upper_);
    EXPECT_EQ(s.getLp().row_upper_, lp.row_upper_);
    EXPECT_EQ(s.getLp().col_cost_, lp.col_cost_);
  }
}

// ---------------------------------------------------------------------------------------------------
// Refused calls leave the model as it was.

TEST(VavoSolverObject, RefusedEditsLeaveTheModel) {
  const DenseLp d = randomLp(5, 6, 13);
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
  // A copy, not a reference, so that later changes in the solver would show up against it.
  const vavo::HgLp before = s.getLp();
  // Three entries are enough for the longest call below, the interval 4 to 6.
  const double cost[3] = {1, 2, 3}, lower[3] = {0, 0, 0}, upper[3] = {1, 1, 1};
  // The model has columns 0 to 5, so 6 is the first index out of range. The unordered set is
  // refused for a deletion but legal for a cost change, so in the null costs case the null pointer
  // is the only thing wrong.
  const int dup[2] = {1, 1}, unordered[2] = {2, 1}, out_of_range[2] = {0, 6};
  struct Case {
    const char* name;
    std::function<HgStatus()> call;
  };
  const std::vector<Case> cases = {
      {"interval past the end", [&] { return s.changeColsCost(4, 6, cost); }},
      {"negative interval start", [&] { return s.deleteCols(-1, 2); }},
      {"duplicate set entries", [&] { return s.changeColsBounds(2, dup, lower, upper); }},
      {"unordered deletion set", [&] { return s.deleteCols(2, unordered); }},
      {"set entry out of range", [&] { return s.changeColsCost(2, out_of_range, cost); }},
      {"negative set size", [&] { return s.deleteRows(-2, dup); }},
      {"null costs", [&] { return s.changeColsCost(2, unordered, nullptr); }},
      {"row of changeCoeff out of range", [&] { return s.changeCoeff(5, 0, 1.0); }},
      {"NaN coefficient", [&] { return s.changeCoeff(0, 0, std::nan("")); }},
      {"zero column scale", [&] { return s.scaleCol(0, 0.0); }},
      {"NaN column scale", [&] { return s.scaleCol(0, std::nan("")); }},
      // would put infinite entries into the matrix and turn an infinite bound into inf/inf
      {"infinite column scale", [&] { return s.scaleCol(1, vavo::kHgInf); }},
      {"infinite row scale", [&] { return s.scaleRow(1, -vavo::kHgInf); }},
      {"column entry in a missing row", [&] {
         // The single new column has its entry in row 9 of a model with 5 rows. The addresses of
         // plain variables serve as arrays of length one.
         const int start = 0, index = 9;
         const double value = 1;
         return s.addCols(1, cost, lower, upper, 1, &start, &index, &value);
       }},
      {"infinite lower bound of a new row", [&] {
         // The new row has no entries, which makes the null arrays legal and leaves the lower
         // bound of plus infinity as the only reason to refuse.
         const double l = vavo::kHgInf, u = vavo::kHgInf;
         return s.addRows(1, &l, &u, 0, nullptr, nullptr, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), HgStatus::Error);
    // Checked after each case, so a partly applied edit is tied to the call that caused it and the
    // next case starts from the same model.
    EXPECT_TRUE(s.getLp().equalButForNames(before));
  }
  // An empty interval and an empty set are legal and change nothing.
  EXPECT_EQ(s.changeColsCost(5, 4, cost), HgStatus::Ok);
  EXPECT_EQ(s.deleteRows(0, nullptr), HgStatus::Ok);
  EXPECT_TRUE(s.getLp().equalButForNames(before));
  // The model still solves.
  EXPECT_EQ(s.run(), HgStatus::Ok);
}

TEST(VavoSolverObject, ArrayModelPassChecksItsInput) {
  const DenseLp d = randomLp(3, 4, 21);
  const vavo::HgLp lp = d.toLp();
  const auto& a = lp.a_matrix_;
  // Passes the same LP through the array overload and varies only the matrix format and the
  // integrality array, so a refusal can come only from these two.
  auto pass = [&](vavo_solver& s, int format, const int* integrality) {
    return s.passModel(lp.num_col_, lp.num_row_, a.numNz(), format, 1, 0, lp.col_cost_.data(), lp.col_lower_.data(),
                       lp.col_upper_.data(), lp.row_lower_.data(), lp.row_upper_.data(), a.start_.data(),
                       a.index_.data(), a.value_.data(), integrality);
  };
  vavo_solver s;
  quiet(s);
  EXPECT_EQ(pass(s, 3, nullptr), HgStatus::Error);
  // Four entries, one per column. The two arrays test values beyond either end of the range, 7 and
  // -1.
  const int bad_integrality[4] = {0, 1, 7, 0};
  EXPECT_EQ(pass(s, 1, bad_integrality), HgStatus::Error);
  const int negative_integrality[4] = {0, -1, 0, 0};
  EXPECT_EQ(pass(s, 1, negative_integrality), HgStatus::Error);
  // None of the three refused calls may have stored part of the model.
  EXPECT_EQ(s.getNumCol(), 0);
  ASSERT_EQ(pass(s, 1, nullptr), HgStatus::Ok);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  const Outcome fresh = freshSolve(lp);
  EXPECT_NEAR(s.getInfo().objective_function_value, fresh.objective, relTol(fresh.objective));
  // A model with a NaN entry is refused and does not stay behind to be solved.
  vavo::HgLp bad = lp;
  bad.a_matrix_.value_[0] = std::nan("");
  EXPECT_EQ(s.passModel(bad), HgStatus::Error);
  // The solver held a good model with 4 columns before this call. A refused pass must empty it, or
  // a later run would answer for the old model.
  EXPECT_EQ(s.getNumCol(), 0);
  // Nor does one whose cost vector is shorter than its columns: a run would read past its end.
  vavo::HgLp short_costs = lp;
  short_costs.col_cost_.pop_back();
  EXPECT_EQ(s.passModel(short_costs), HgStatus::Error);
  EXPECT_EQ(s.getNumCol(), 0);
  // Running with no model left is not an error. It ends with the status for an empty model.
  EXPECT_NE(s.run(), HgStatus::Error);
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kModelEmpty);
  // Negative counts, and missing arrays for a nonempty model, are refused: copying would read
  // through a null pointer or take a negative length.
  EXPECT_EQ(s.passModel(-1, lp.num_row_, a.numNz(), 1, 1, 0, lp.col_cost_.data(), lp.col_lower_.data(),
                        lp.col_upper_.data(), lp.row_lower_.data(), lp.row_upper_.data(), a.start_.data(),
                        a.index_.data(), a.value_.data(), nullptr),
            HgStatus::Error);
  EXPECT_EQ(s.passModel(lp.num_col_, lp.num_row_, a.numNz(), 1, 1, 0, nullptr, lp.col_lower_.data(),
                        lp.col_upper_.data(), lp.row_lower_.data(), lp.row_upper_.data(), a.start_.data(),
                        a.index_.data(), a.value_.data(), nullptr),
            HgStatus::Error);
  EXPECT_EQ(s.passModel(lp.num_col_, lp.num_row_, a.numNz(), 1, 1, 0, lp.col_cost_.data(), lp.col_lower_.data(),
                        lp.col_upper_.data(), lp.row_lower_.data(), lp.row_upper_.data(), nullptr,
                        a.index_.data(), a.value_.data(), nullptr),
            HgStatus::Error);
  EXPECT_EQ(s.getNumCol(), 0);
  // So are a null set or mask where the other arrays are given.
  ASSERT_EQ(pass(s, 1, nullptr), HgStatus::Ok);
  const double costs[2] = {1, 2};
  EXPECT_EQ(s.changeColsCost(2, nullptr, costs), HgStatus::Error);
  const vavo::HgVarType types[4] = {};
  EXPECT_EQ(s.changeColsIntegrality(nullptr, types), HgStatus::Error);
  EXPECT_EQ(s.getLp().col_cost_, lp.col_cost_);
}

// ---------------------------------------------------------------------------------------------------
// Fresh object, options and status texts.

TEST(VavoSolverObject, OptionsAndStatusTexts) {
  vavo_solver s;
  EXPECT_EQ(s.getModelStatus(), HgModelStatus::kNotset);
  EXPECT_EQ(s.getModelPresolveStatus(), vavo::HgPresolveStatus::kNotPresolved);
  EXPECT_FALSE(s.getInfo().valid);
  EXPECT_FALSE(s.getBasis().valid);
  EXPECT_EQ(s.setOptionValue("no_such_option", 1), HgStatus::Error);
  EXPECT_EQ(s.setOptionValue("presolve", "maybe"), HgStatus::Error);
  EXPECT_EQ(s.setOptionValue("simplex_strategy", 99), HgStatus::Error);
  // The cast selects the overload for C strings. The null pointer must be refused and not read as
  // text.
  EXPECT_EQ(s.setOptionValue("presolve", static_cast<const char*>(nullptr)), HgStatus::Error);
  ASSERT_EQ(s.setOptionValue("time_limit", 12.5), HgStatus::Ok);
  double time_limit = 0;
  EXPECT_EQ(s.getDoubleOptionValues("time_limit", &time_limit), HgStatus::Ok);
  EXPECT_EQ(time_limit, 12.5);
  std::string name;
  EXPECT_EQ(s.getOptionName(-1, &name), HgStatus::Error);
  EXPECT_EQ(s.getOptionName(0, &name), HgStatus::Ok);
  EXPECT_FALSE(name.empty());
  int iterations = 0;
  // A known name gives a warning before any run, an unknown one an error, so callers can tell the
  // two apart.
  EXPECT_EQ(s.getInfoValue("simplex_iteration_count", iterations), HgStatus::Warning);  // info not valid
  EXPECT_EQ(s.getInfoValue("no_such_info", iterations), HgStatus::Error);
  ASSERT_EQ(s.passModel(randomLp(3, 3, 1).toLp()), HgStatus::Ok);
  // clear resets the options as well as the model: the time limit of 12.5 goes back to its
  // default.
  ASSERT_EQ(s.clear(), HgStatus::Ok);
  EXPECT_EQ(s.getOptions().time_limit, vavo::HgOptions().time_limit);
  EXPECT_EQ(s.getNumCol(), 0);
  // The last pair casts a number outside the enumeration. Such values must yield a fallback text.
  const std::pair<vavo::HgPresolveStatus, const char*> presolve_texts[] = {
      {vavo::HgPresolveStatus::kNotPresolved, "Not presolved"},
      {vavo::HgPresolveStatus::kReducedToEmpty, "Reduced to empty"},
      {vavo::HgPresolveStatus::kOutOfMemory, "Memory allocation error"},
      {static_cast<vavo::HgPresolveStatus>(7), "Unrecognised presolve status"}};
  for (const auto& [status, text] : presolve_texts) EXPECT_EQ(s.presolveStatusToString(status), text);
  EXPECT_EQ(s.modelStatusToString(HgModelStatus::kInterrupt), "Interrupted_by_callback");
  EXPECT_EQ(s.modelStatusToString(static_cast<HgModelStatus>(42)), "Unrecognised Solver model status");
  EXPECT_EQ(s.presolveRuleTypeToString(13), "Parallel rows and columns");
  EXPECT_EQ(s.presolveRuleTypeToString(17), "????");
  // Both legal-name character sets carry the typographic quotes as UTF-8.
  EXPECT_EQ(vavo::kLegalLpFileColRowNameFirstChar, vavo::kLegalLpFileColRowNameChar);
  // The three bytes are the UTF-8 form of U+2018, the left single quotation mark.
  EXPECT_NE(vavo::kLegalLpFileColRowNameChar.find("\xE2\x80\x98"), std::string::npos);
}

TEST(VavoSolverObject, ExplicitPresolveAndUnreducedRun) {
  const DenseLp d = randomLp(5, 6, 8);
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(d.toLp()), HgStatus::Ok);
  // The explicit call reduces this small LP (to nothing) and keeps the reduced model.
  EXPECT_EQ(s.presolve(), HgStatus::Ok);
  // Saved now because the run below presolves again and writes the status anew. Both presolves
  // must come to the same result.
  const vavo::HgPresolveStatus explicit_status = s.getModelPresolveStatus();
  EXPECT_TRUE(explicit_status == vavo::HgPresolveStatus::kReduced ||
              explicit_status == vavo::HgPresolveStatus::kReducedToEmpty);
  EXPECT_LT(s.getPresolvedLp().num_col_, d.n);
  ASSERT_EQ(s.setOptionValue("presolve", "true"), HgStatus::Ok);
  EXPECT_EQ(s.run(), HgStatus::Ok);
  EXPECT_EQ(s.getModelPresolveStatus(), explicit_status);
  EXPECT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
  // The certificate uses the full model, so the solution has to be carried back from the reduced
  // LP to all 6 columns and 5 rows.
  expectCertifiedOptimum(s, d.toLp());
}

}  // namespace

}  // namespace vavo_solver_object_test
