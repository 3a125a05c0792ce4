// The model reports and the less-infeasible steepest-edge test, read back from the log. A report
// writes the pieces of a line (a column, its type word, its name) as separate messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolutionDebug.hpp"

namespace vavo_reports_test {

namespace {

using vavo::HgLp;

// Columns given as (row, value) lists.
HgLp make_lp(int rows, const std::vector<std::vector<std::pair<int, double>>>& cols) {
  HgLp lp;
  lp.num_row_ = rows;
  lp.num_col_ = static_cast<int>(cols.size());
  lp.a_matrix_.num_row_ = rows;
  lp.a_matrix_.num_col_ = lp.num_col_;
  // start_ holds one entry more than there are columns: a leading 0, then the running entry count
  // after each column, so column j owns the entries from start_[j] up to start_[j + 1]. The
  // columns {{0, 1}, {1, 2}} and {{1, 3}} give start_ 0, 2, 3 with index_ 0, 1, 1 and value_ 1, 2,
  // 3. With no columns it is just {0}.
  lp.a_matrix_.start_.assign(1, 0);
  for (const auto& c : cols) {
    for (auto [r, v] : c) {
      // Row numbers are stored as given, without a check against rows; the caller keeps them below
      // it.
      lp.a_matrix_.index_.push_back(r);
      lp.a_matrix_.value_.push_back(v);
    }
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
    // The fixed cost 1 and bounds [0, 1] are what the expected texts below rely on: an integer
    // column of this LP prints as Binary, and its bound type as BX.
    lp.col_cost_.push_back(1);
    lp.col_lower_.push_back(0);
    lp.col_upper_.push_back(1);
  }
  // Rows have no lower side and the upper side 4, so they print as type UB. A test that needs a
  // crossed row just sets a lower side above 4.
  lp.row_lower_.assign(rows, -vavo::kHgInf);
  lp.row_upper_.assign(rows, 4);
  return lp;
}

// GoogleTest builds a new fixture object for each test, so a test may change options freely
// without affecting the next one.
class VavoReports : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    root->init();
    options.output_flag = true;
    options.log_to_console = true;
    options.log_dev_level = 1;
  }
  // Runs f while the log is being captured and returns the text. The return value of f is dropped,
  // so a test that needs a status or a flag lets its lambda write it to a captured local. f gets
  // the fixture's own log options; lambdas whose callee takes none ignore the argument.
  template <typename F>
  std::string logged(F&& f) {
    log_capture cap;
    f(options.log_options);
    return cap.take();
  }
  // Built in SetUp, after options has been constructed, and destroyed after options, because
  // members go in reverse order of declaration.
  std::unique_ptr<zr::global_root> root;
  vavo::HgOptions options;
};

TEST_F(VavoReports, DimensionsAndSense) {
  HgLp lp = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
  std::string out = logged([&](auto& o) { vavo::reportLpDimensions(o, lp); });
  // The bracket in the expected strings pins the text to the start of a message, and the newline
  // to its end, so a match also shows how the line is split into pieces.
  EXPECT_TRUE(has(out, "] LP has 2 rows, 2 columns\n")) << out;
  EXPECT_TRUE(has(out, "]  and 3 nonzeros\n")) << out;
  // With integrality set, the nonzero count no longer ends the sentence: " and 3 nonzeros" becomes
  // ", 3 nonzeros and 1 integer column". The semi-continuous column is not counted as an integer
  // one.
  lp.integrality_ = {vavo::HgVarType::kInteger, vavo::HgVarType::kSemiContinuous};
  out = logged([&](auto& o) { vavo::reportLpDimensions(o, lp); });
  EXPECT_TRUE(has(out, "] , 3 nonzeros and 1 integer column\n")) << out;
  // One row, one column and one entry check the singular forms.
  HgLp one = make_lp(1, {{{0, 1}}});
  out = logged([&](auto& o) { vavo::reportLpDimensions(o, one); });
  EXPECT_TRUE(has(out, "] LP has 1 row, 1 column\n")) << out;
  EXPECT_TRUE(has(out, "]  and 1 nonzero\n")) << out;
  EXPECT_TRUE(has(logged([&](auto& o) { vavo::reportLpObjSense(o, one); }), "Objective sense is minimize"));
  one.sense_ = vavo::ObjSense::kMaximize;
  EXPECT_TRUE(has(logged([&](auto& o) { vavo::reportLpBrief(o, one); }), "Objective sense is maximize"));
}

TEST_F(VavoReports, VectorsAndMatrix) {
  HgLp lp = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
  lp.integrality_ = {vavo::HgVarType::kInteger, vavo::HgVarType::kContinuous};
  lp.col_names_ = {"x", "y"};
  lp.row_names_ = {"r0", "r1"};
  const std::string cols = logged([&](auto& o) { vavo::reportLpColVectors(o, lp); });
  EXPECT_TRUE(has(cols, "]   Column        Lower        Upper         Cost       Type        Count\n"));
  EXPECT_TRUE(has(cols, "]   Discrete\n"));
  // The fields are index 0, lower 0, upper 1, cost 1, type BX and count 2, the count being the two
  // entries of the first column.
  EXPECT_TRUE(has(cols, "]        0            0            1            1         BX            2\n"));
  EXPECT_TRUE(has(cols, "]   Binary  \n"));
  EXPECT_TRUE(has(cols, "]   y\n"));
  // An integer column with bounds [0, 1] is named Binary instead of Integer; raising its upper
  // bound to 5 below is enough to change the word.
  EXPECT_EQ(count_of(cols, "Integer"), 0);
  lp.col_upper_[0] = 5;
  EXPECT_TRUE(has(logged([&](auto& o) { vavo::reportLpColVectors(o, lp); }), "Integer"));
  const std::string rows = logged([&](auto& o) { vavo::reportLpRowVectors(o, lp); });
  EXPECT_TRUE(has(rows, "]      Row        Lower        Upper       Type        Count\n"));
  // Row 1 has the entries 2 and 3, from different columns. The matrix is stored by column, so this
  // count of 2 has to be gathered across the columns.
  EXPECT_TRUE(has(rows, "]        1         -inf            4         UB            2\n"));
  EXPECT_TRUE(has(rows, "]   r1\n"));
  const std::string matrix = logged([&](auto& o) { vavo::reportLp(o, lp, vavo::HgLogType::kVerbose); });
  EXPECT_TRUE(has(matrix, "Column  Index              Value"));
  // The closing start equals the total number of entries, 2 + 1 = 3.
  EXPECT_TRUE(has(matrix, "Start            3"));
  EXPECT_TRUE(has(matrix, "LP has 2 rows"));
  // Depth 1 stops after the dimensions and the sense.
  EXPECT_FALSE(has(logged([&](auto& o) { vavo::reportLp(o, lp, vavo::HgLogType::kInfo); }), "Index"));
}

TEST_F(VavoReports, PresolveReductions) {
  // Both the rows and the columns go from 2 to 1 and the entries from 3 to 1, so the expected
  // pieces read: size before, change, size after. For kReduced that is 2, 1 - 2 = -1, 1.
  const HgLp lp = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
  const HgLp reduced = make_lp(1, {{{0, 1}}});
  struct Case {
    vavo::HgPresolveStatus status;
    const char* note;
    const char* rows;
  };
  // The same reduced LP is passed with each status, and the status decides what is printed:
  // kNotReduced shows 2, 0, 2 and kReducedToEmpty ends at 0, although the LP passed has one row.
  for (Case c : std::vector<Case>{{vavo::HgPresolveStatus::kNotReduced, "- Not reduced", "2 |         0 |                2"},
                                  {vavo::HgPresolveStatus::kReduced, "compression", "2 |        -1 |                1"},
                                  {vavo::HgPresolveStatus::kReducedToEmpty, "- Reduced to empty", "|                0"}}) {
    const std::string out = logged([&](auto& o) { vavo::reportPresolveReductions(o, c.status, lp, reduced, "m"); });
    EXPECT_TRUE(has(out, c.note)) << out;
    EXPECT_TRUE(has(out, c.rows)) << out;
  }
  // An infeasible outcome has no reduced LP to describe, so no summary is expected.
  EXPECT_FALSE(has(logged([&](auto& o) {
                     vavo::reportPresolveReductions(o, vavo::HgPresolveStatus::kInfeasible, lp, reduced, "m");
                   }),
                   "Presolve ended"));
}

TEST_F(VavoReports, LessInfeasibleDseCandidate) {
  const auto& o = options.log_options;
  // Entries of 1 and -1 in short columns are accepted; changing a single entry to 2 in the next
  // line is enough for a refusal.
  EXPECT_TRUE(vavo::isLessInfeasibleDSECandidate(o, make_lp(2, {{{0, 1}, {1, -1}}, {{1, 1}}})));
  EXPECT_FALSE(vavo::isLessInfeasibleDSECandidate(o, make_lp(2, {{{0, 1}, {1, 2}}, {{1, 1}}})));
  std::vector<std::pair<int, double>> long_col;
  // All values are 1, so the refusals of the long and the seven-entry column come from the number
  // of entries and not from their size.
  for (int i = 0; i < 25; i++) long_col.push_back({i, 1});
  EXPECT_FALSE(vavo::isLessInfeasibleDSECandidate(o, make_lp(25, {long_col})));
  std::vector<std::pair<int, double>> seven(long_col.begin(), long_col.begin() + 7);
  EXPECT_FALSE(vavo::isLessInfeasibleDSECandidate(o, make_lp(25, {seven})));  // average above 6
  // Values just outside the known types, below and above, must give a word and not fail.
  EXPECT_EQ(vavo::hgVarTypeToString(-1), "unknown");
  EXPECT_EQ(vavo::hgVarTypeToString(5), "unknown");
}

// The records' printers write every value with the message in front.
TEST_F(VavoReports, SolutionBasisAndErrorPrinters) {
  vavo::HgSolution solution;
  solution.col_value = {1.5, 2};
  solution.row_value = {3};
  // No column duals are set. The printer heads values and duals separately, so the second heading,
  // which counts the duals, says num_col = 0 while the first says 2.
  solution.row_dual = {-0.25};
  std::string out = logged([&](auto&) { solution.print("S", "after"); });
  EXPECT_TRUE(has(out, "S HgSolution(num_col = 2, num_row = 1): after")) << out;
  EXPECT_TRUE(has(out, "S col_value[  1] =           2")) << out;
  EXPECT_TRUE(has(out, "S HgSolution(num_col = 0, num_row = 1): after")) << out;
  EXPECT_TRUE(has(out, "S row_dual[  0] =       -0.25")) << out;
  vavo::HgBasis basis;
  basis.col_status = {vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kUpper};
  basis.row_status = {vavo::HgBasisStatus::kLower};
  out = logged([&](auto&) { basis.print("B"); });
  EXPECT_TRUE(has(out, "B HgBasis(num_col = 2, num_row = 1): ")) << out;
  EXPECT_TRUE(has(out, "B debug_origin_name = None")) << out;
  EXPECT_FALSE(has(out, "col_status")) << out;  // not useful: the scalars only
  // The flag gates the status lists; with it set, the same basis prints them as plain numbers, 2
  // for kUpper and 0 for kLower.
  basis.useful = true;
  out = logged([&](auto&) { basis.print("B"); });
  EXPECT_TRUE(has(out, "B HgBasis: col_status[ 1] = 2")) << out;
  EXPECT_TRUE(has(out, "B HgBasis: row_status[ 0] = 0")) << out;
  vavo::HgError error;
  // An invalidated record is recognisable in print by an infinite value and the index -1.
  error.invalidate();
  out = logged([&](auto&) { error.print_error("E"); });
  EXPECT_TRUE(has(out, "E:   Absolute value =         inf; index =        -1")) << out;
}

// The info's solution statuses against the solution's flags, case by case.
TEST_F(VavoReports, InfoAgreesWithTheSolution) {
  using vavo::HgDebugStatus;
  using vavo::HgModelStatus;
  // A case pairs the solution's flags with what the info claims. In the table a count of -1 means
  // unknown, and a status is 0 for no solution, 1 for one with infeasibilities and 2 for a
  // feasible one. So 0 goes with 2, 3 goes with 1, and -1 is accepted just where the solution has
  // no such values.
  struct Case {
    int debug_level;
    HgModelStatus status;
    bool values, duals;
    int primal_infeasibilities, primal_status, dual_infeasibilities, dual_status;
    HgDebugStatus expected;
  };
  const std::vector<Case> cases = {
      {0, HgModelStatus::kOptimal, true, true, 0, 1, 0, 2, HgDebugStatus::kNotChecked},
      {1, HgModelStatus::kOptimal, true, true, 0, 2, 0, 2, HgDebugStatus::kOk},
      {1, HgModelStatus::kOptimal, true, true, 0, 1, 0, 2, HgDebugStatus::kLogicalError},
      {1, HgModelStatus::kOptimal, true, true, 3, 1, 0, 2, HgDebugStatus::kOk},
      {1, HgModelStatus::kOptimal, true, true, -1, 0, 0, 2, HgDebugStatus::kLogicalError},
      {1, HgModelStatus::kInfeasible, false, true, -1, 0, 2, 1, HgDebugStatus::kOk},
      {1, HgModelStatus::kInfeasible, false, true, -1, 1, 2, 1, HgDebugStatus::kLogicalError},
      {1, HgModelStatus::kOptimal, true, false, 0, 2, -1, 1, HgDebugStatus::kLogicalError},
      {1, HgModelStatus::kOptimal, true, true, 0, 2, 1, 2, HgDebugStatus::kLogicalError},
  };
  for (const Case& c : cases) {
    vavo::HgOptions o = options;
    // At level 0 the check returns kNotChecked before looking at anything: the first case has the
    // same mismatch, 0 infeasibilities with status 1, that is a logical error at level 1.
    o.debug_level = c.debug_level;
    vavo::HgSolution solution;
    solution.value_valid = c.values;
    solution.dual_valid = c.duals;
    vavo::HgInfo info;
    info.num_primal_infeasibilities = c.primal_infeasibilities;
    info.primal_solution_status = c.primal_status;
    info.num_dual_infeasibilities = c.dual_infeasibilities;
    info.dual_solution_status = c.dual_status;
    // The LP and the basis are empty in all cases, so the result rests on the solution's flags,
    // the info and the model status.
    EXPECT_EQ(vavo::debugInfo(o, HgLp(), vavo::HgBasis(), solution, info, c.status), c.expected)
        << static_cast<int>(c.status) << " " << c.primal_infeasibilities << " " << c.primal_status;
  }
  // Statuses without a solution ask for an invalidated info.
  vavo::HgOptions o = options;
  o.debug_level = 1;
  vavo::HgInfo info;
  info.invalidate();
  EXPECT_EQ(vavo::debugInfo(o, HgLp(), vavo::HgBasis(), vavo::HgSolution(), info, HgModelStatus::kSolveError),
            HgDebugStatus::kOk);
  // Just this flag differs from the accepted info above; a failed solve must not leave an info
  // that calls itself valid.
  info.valid = true;
  EXPECT_EQ(vavo::debugInfo(o, HgLp(), vavo::HgBasis(), vavo::HgSolution(), info, HgModelStatus::kSolveError),
            HgDebugStatus::kLogicalError);
}


// The checks made before an LP is stored or solved: each fault draws its own line and the status
// its rules give; values beyond the infinity limits become infinite in place.
TEST_F(VavoReports, AssessmentNamesEachFaultAndCleansTheLp) {
  const double inf = vavo::kHgInf;
  struct Case {
    const char* name;
    std::function<void(HgLp&)> change;
    vavo::HgStatus status;
    const char* line;  // a line the check must write, or nullptr
  };
  const vavo::HgStatus ok = vavo::HgStatus::Ok, warning = vavo::HgStatus::Warning, error = vavo::HgStatus::Error;
  // Each change is applied to a fresh sound LP, so a case shows one fault. In the huge lower bound
  // case 1e25 becomes infinite, which is an error for a lower bound; the upper bound is made
  // infinite too, so that the pair is not also crossed and the check against "inconsistent bounds"
  // below holds.
  for (const Case& c : std::vector<Case>{
           {"sound", [](HgLp&) {}, ok, nullptr},
           {"short lower bounds", [](HgLp& lp) { lp.col_lower_.pop_back(); }, error,
            "LP dimension validation (assessLp) fails on col_lower.size() = 1 < 2 = num_col"},
           {"matrix dimension", [](HgLp& lp) { lp.a_matrix_.num_row_ = 3; }, error,
            "LP dimension validation (assessLp) fails on a_matrix.num_row_ = 3 != 2 = num_row"},
           {"stale scale record", [](HgLp& lp) { lp.scale_.col = {1, 1}; }, error,
            "LP dimension validation (assessLp) fails on scale_.col.size() = 2 == 0"},
           {"huge lower bound", [](HgLp& lp) { lp.col_lower_[1] = 1e25, lp.col_upper_[1] = vavo::kHgInf; }, error,
            "has lower bound of"},
           {"crossed bounds", [](HgLp& lp) { lp.col_lower_[0] = 5, lp.col_upper_[0] = 2; }, warning,
            "has inconsistent bounds"},
           {"crossed semi bounds",
            [](HgLp& lp) {
              // The same crossed pair draws a warning on a continuous column. On a semi-continuous
              // one it is accepted without a message.
              lp.col_lower_[0] = 5, lp.col_upper_[0] = 2;
              lp.integrality_ = {vavo::HgVarType::kSemiContinuous, vavo::HgVarType::kContinuous};
            },
            ok, nullptr},
       }) {
    SCOPED_TRACE(c.name);
    HgLp lp = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
    c.change(lp);
    vavo::HgStatus status = ok;
    const std::string out = logged([&](auto&) { status = vavo::assessLp(lp, options); });
    EXPECT_EQ(status, c.status) << out;
    if (c.line) EXPECT_TRUE(has(out, c.line)) << out;
    // Picks out the short lower bounds case by the vector's size after the call, and asks for the
    // closing line that follows the detailed one.
    if (c.status == error && lp.col_lower_.size() < 2) {
      EXPECT_TRUE(has(out, "LP dimension validation (assessLp) fails\n"));
    }
    if (c.status != warning) {
      EXPECT_FALSE(has(out, "inconsistent bounds")) << out;
    }
  }
  // Costs and bounds at the limits become infinite; one just inside stays; spare entries are cut.
  HgLp lp = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
  // Both costs lie exactly on the limit, which counts as infinite, and the message counts
  // magnitudes: 1e20 and -1e20 together make the 2 it reports.
  lp.col_cost_ = {1e20, -1e20};
  lp.col_upper_[0] = 1e25;
  lp.row_lower_[0] = -1e20;
  // The last start is 3, so this fourth entry belongs to no column and is cut off, leaving the
  // sizes at 3.
  lp.a_matrix_.index_.push_back(0);
  lp.a_matrix_.value_.push_back(1);
  const std::string out = logged([&](auto&) { EXPECT_EQ(vavo::assessLp(lp, options), ok); });
  EXPECT_EQ(lp.col_cost_, (std::vector<double>{inf, -inf}));
  EXPECT_TRUE(lp.has_infinite_cost_);
  EXPECT_EQ(lp.col_upper_[0], inf);
  EXPECT_EQ(lp.row_lower_[0], -inf);
  EXPECT_EQ(lp.a_matrix_.index_.size(), 3u);
  EXPECT_EQ(lp.a_matrix_.value_.size(), 3u);
  EXPECT_TRUE(has(out, "2 |cost| values greater than or equal to        1e+20 are treated as Infinity")) << out;
  HgLp just_inside = make_lp(2, {{{0, 1}, {1, 2}}, {{1, 3}}});
  just_inside.col_cost_[0] = 9.99e19;
  logged([&](auto&) { vavo::assessLp(just_inside, options); });
  EXPECT_EQ(just_inside.col_cost_[0], 9.99e19);
  EXPECT_FALSE(just_inside.has_infinite_cost_);
  // No columns: crossed row bounds are reported but the result is Ok and the matrix is not checked.
  HgLp rows_only = make_lp(1, {});
  rows_only.row_lower_[0] = 5;
  // Row 7 does not exist in an LP of one row, and with start_ = {0} the entry is spare as well.
  // That it survives, with the result Ok, shows that the matrix was left alone.
  rows_only.a_matrix_.index_ = {7};
  rows_only.a_matrix_.value_ = {1};
  // Starts as error so that the Ok below can come only from the call.
  vavo::HgStatus status = error;
  const std::string rows_out = logged([&](auto&) { status = vavo::assessLp(rows_only, options); });
  EXPECT_EQ(status, ok);
  EXPECT_TRUE(has(rows_out, "has inconsistent bounds")) << rows_out;
  EXPECT_EQ(rows_only.a_matrix_.index_.size(), 1u);
}

// Equilibration with no room for factors keeps unit factors and is accepted (every improvement is
// exactly one); max value scaling with the same room is rejected and leaves the LP unscaled.
TEST_F(VavoReports, ScalingLogsItsMeasuresAndKeepsOnlyAnImprovement) {
  for (int strategy : {2, 4}) {
    SCOPED_TRACE(strategy);
    HgLp lp = make_lp(2, {{{0, 1000}, {1, 2}}, {{1, 0.001}}});
    const HgLp unscaled = lp;
    options.simplex_scale_strategy = strategy;
    // Zero room forces all factors to 1, so the values stay the same whether the scaling is
    // accepted or refused. The two outcomes are told apart by the return value, is_scaled_ and the
    // log.
    options.allowed_matrix_scale_factor = 0;
    bool changed = false;
    const std::string out = logged([&](auto&) { changed = vavo::considerScaling(options, lp); });
    EXPECT_EQ(lp.a_matrix_.value_, unscaled.a_matrix_.value_);
    // The strategy is recorded after a refusal too. The second look below therefore finds the LP
    // already considered under this option, and returns false in both cases.
    EXPECT_EQ(lp.scale_.scale_strategy, strategy);
    if (strategy == 2) {
      EXPECT_TRUE(changed);
      EXPECT_TRUE(lp.is_scaled_);
      EXPECT_EQ(lp.scale_.col, (std::vector<double>{1, 1}));
      EXPECT_TRUE(has(out, "Scaling: Original equilibration: min = ")) << out;
      EXPECT_TRUE(has(out, "Scaling: Improvement factor is (1.0000 >= 1.0000) so scale LP")) << out;
      EXPECT_TRUE(has(out, "Scaling: Applying scaling with improvement factor 1 < 10*(1) improvement")) << out;
    } else {
      EXPECT_FALSE(changed);
      EXPECT_FALSE(lp.is_scaled_);
      EXPECT_TRUE(has(out, "Scaling: Improvement factor 1 < 1 required, so no scaling applied")) << out;
    }
    // A second look with the same option changes nothing.
    EXPECT_FALSE(vavo::considerScaling(options, lp));
  }
  const double inf = vavo::kHgInf;
  // With room, equilibration brings the entries together and reports the factor ranges.
  HgLp lp = make_lp(2, {{{0, 1000}, {1, 2}}, {{1, 0.001}}});
  // The loop left strategy 4 and zero room in the shared options, so both are set again here.
  options.simplex_scale_strategy = 2;
  options.allowed_matrix_scale_factor = 20;
  const std::string out = logged([&](auto&) { EXPECT_TRUE(vavo::considerScaling(options, lp)); });
  EXPECT_TRUE(lp.is_scaled_);
  EXPECT_TRUE(has(out, "Scaling: Factors are in [")) << out;
  // lo and hi start as an empty range, infinity and 0, for range to fill from the entries.
  double lo = inf, hi = 0;
  lp.a_matrix_.range(lo, hi);
  EXPECT_LT(hi / lo, 1e6 / 1e-3);
}

}  // namespace

}  // namespace vavo_reports_test
