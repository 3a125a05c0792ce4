// The local-search MIP heuristic: its model records and loading, its state records and moves, the
// search against the model itself and against enumeration, the launcher, and its two steps in the
// MIP driver (the search and the chooser between its point and the feasibility jump's).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/local_mip/LocalMIPSolver.hpp"
#include "vavo/mip/local_mip/LocalMipSolverLauncher.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_local_mip_test {

namespace {

using mip_test::addRow;
using mip_test::DenseMip;
using vavo::HgVarType;
using vavo::kLmNone;
using vavo::LocalMIPSolver;
using vavo::var_type;

// As a row side or column bound this marks the side as absent, so addRow(p, {1, 1}, -kInf, 4) is
// the plain row x + y <= 4.
constexpr double kInf = vavo::kHgInf;

// Short limits: the searches here are over models of a few columns.
vavo::common_settings quick() {
  vavo::common_settings s;
  s.relative_cutoff = 0.02;
  s.absolute_cutoff = 0.2;
  return s;
}

// For checks of the optimum: the search finds it within microseconds of its own time and waits this
// long after; the wait is a wall-clock second so that a loaded sanitizer build still gets there.
vavo::common_settings patient() {
  // Starts from quick() so that the two profiles differ in nothing but the two cutoffs.
  vavo::common_settings s = quick();
  s.relative_cutoff = 1.0;
  s.absolute_cutoff = 5.0;
  return s;
}

// Two alike columns with costs of 1 and no rows. Callers overwrite single fields afterwards; a
// further column has to be pushed before addRow is called with three coefficients.
DenseMip twoColumns(double lo, double up, HgVarType type) {
  DenseMip p;
  p.colLower = {lo, lo};
  p.colUpper = {up, up};
  p.cost = {1, 1};
  p.type = {type, type};
  return p;
}

// ---------------------------------------------------------------------------------------------------
// Model records

TEST(LocalMipModel, BoundsRoundForNonRealVariablesAndTestsUseTheTolerance) {
  // One rounding check: lower picks which bound setter gets in, and out is the value the setter
  // must store and return.
  struct Case {
    var_type type;
    bool lower;
    double in, out;
  };
  // Doubles from 2^52 up are spaced one apart, so the literal's .5 is rounded away and the product
  // is exactly 2^53, a value with no fraction left to round.
  const double big = 4503599627370496.5e0 * 2;  // above 2^52: kept as given
  // Rounding goes into the interval: lower bounds up (2.3 becomes 3), upper bounds down (-2.5
  // becomes -3). Fixed and Binary round as Integer does, Real keeps its fraction and infinities
  // pass through.
  const std::vector<Case> cases = {{var_type::Integer, true, 2.3, 3},     {var_type::Real, true, 2.3, 2.3},
                                   {var_type::Binary, false, -2.5, -3},   {var_type::Integer, false, 2.7, 2},
                                   {var_type::Integer, true, kInf, kInf}, {var_type::Integer, false, -kInf, -kInf},
                                   {var_type::Fixed, true, -0.5, -0.0},   {var_type::Integer, true, big, big}};
  for (const Case& c : cases) {
    vavo::model_var v("x", 0, false, 1e-6);
    v.SetType(c.type);
    const double stored = c.lower ? v.SetLowerBound(c.in) : v.SetUpperBound(c.in);
    EXPECT_EQ(stored, c.out) << c.in;
    // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign is compared apart; it matters for the
    // lower bound -0.5, which rounds up to -0.0.
    EXPECT_EQ(std::signbit(stored), std::signbit(c.out)) << c.in;
  }
  vavo::model_var v("x", 0, false, 1e-6);
  v.SetType(var_type::Integer);
  v.SetLowerBound(0);
  v.SetUpperBound(2);
  // Being binary is read from the bounds and not just the type: an Integer on [0, 2] is not
  // binary, and narrowing it to [0, 1] makes it so.
  EXPECT_FALSE(v.IsBinary());
  v.SetUpperBound(1);
  EXPECT_TRUE(v.IsBinary());
  // With the lower bound at 0 the tolerance itself is already outside: -1e-6 fails and -0.5e-6
  // passes.
  EXPECT_FALSE(v.InBound(-1e-6));
  EXPECT_TRUE(v.InBound(-0.5e-6));
  v.SetType(var_type::Fixed);
  v.SetLowerBound(1);
  EXPECT_FALSE(v.IsBinary());
  // The type has to be Real before the small upper bounds are set, since an integral type would
  // round 1e-6 down to 0 and the interval would have no width to test.
  v.SetType(var_type::Real);
  v.SetLowerBound(0);
  v.SetUpperBound(1e-6);
  EXPECT_FALSE(v.IsFixed());  // a difference of exactly the tolerance is not fixed
  v.SetUpperBound(0.5e-6);
  EXPECT_TRUE(v.IsFixed());

  vavo::model_var_util vars;
  EXPECT_EQ(vars.MakeVar("a", true, 1e-6), 0u);
  // A name already known gives back its variable and the other arguments are ignored: type and
  // tolerance stay those of the first call, as the next three checks show.
  EXPECT_EQ(vars.MakeVar("a", false, 0.5), 0u);
  EXPECT_EQ(vars.GetVar(0).type, var_type::Binary);
  EXPECT_EQ(vars.GetVar(0).upperBound, 1.0);
  EXPECT_EQ(vars.GetVar(0).feasibilityTol, 1e-6);
  // Columns by index never share a variable, whatever their names.
  EXPECT_EQ(vars.MakeColVar(3, "a", false, 1e-6), 1u);
  EXPECT_EQ(vars.MakeColVar(4, "a", false, 1e-6), 2u);
  // The column index alone is the key here, so column 3 gives variable 1 again even under an empty
  // name.
  EXPECT_EQ(vars.MakeColVar(3, "", false, 1e-6), 1u);
  vavo::model_con_util cons;
  // The empty name leads to record 0, the slot that holds the objective once a model is loaded.
  // Asking for it leaves conNum at its unset value.
  EXPECT_EQ(cons.GetConIdx(""), 0u);
  EXPECT_EQ(cons.conNum, kLmNone);
  EXPECT_EQ(cons.MIN, 1);
}

// ---------------------------------------------------------------------------------------------------
// Loading

TEST(LocalMipLoad, RowsBecomeRecordsOfOneFormAndRangedRowsKeepBothSides) {
  DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
  addRow(p, {2, 3}, 6, 6);     // equality
  addRow(p, {1, 1}, 3, kInf);  // >=
  addRow(p, {1, -1}, 1, 4);    // ranged
  addRow(p, {1, 2}, -kInf, 9);
  vavo::HgLp lp = p.toLp();
  lp.row_names_ = {"r", "g", "q", "l"};
  lp.col_names_ = {"x", "y"};
  LocalMIPSolver s(quick());
  ASSERT_TRUE(s.load_model(&lp));
  const auto& c = s.modelConUtil.conSet;
  // One objective record, two for the equality, one for the >= row, two for the ranged row and one
  // for the <= row make 7.
  ASSERT_EQ(s.modelConUtil.conNum, 7u);
  struct Want {
    std::string name;
    std::vector<double> coeff;
    double rhs;
    bool isEqual, isLarge;
  };
  // Each record reads as a sum <= rhs, so a lower side is negated: x + y >= 3 becomes -x - y <=
  // -3. The ranged row 1 <= x - y <= 4 splits into -x + y <= -1 and x - y <= 4. The second record
  // of a row has "!" after its name, and isLarge marks the ones negated from a lower side,
  // equalities excepted.
  const std::vector<Want> want = {{"r", {2, 3}, 6, true, false},    {"r!", {-2, -3}, -6, true, false},
                                  {"g", {-1, -1}, -3, false, true}, {"q", {-1, 1}, -1, false, true},
                                  {"q!", {1, -1}, 4, false, false}, {"l", {1, 2}, 9, false, false}};
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(want[k].name);
    // Row records start at index 1, behind the objective in record 0.
    EXPECT_EQ(c[k + 1].name, want[k].name);
    EXPECT_EQ(c[k + 1].coeffSet, want[k].coeff);
    EXPECT_EQ(c[k + 1].rhs, want[k].rhs);
    EXPECT_EQ(c[k + 1].isEqual, want[k].isEqual);
    EXPECT_EQ(c[k + 1].isLarge, want[k].isLarge);
    EXPECT_EQ(c[k + 1].termNum, 2u);
  }
  // The back links of every term.
  for (const auto& con : c)
    for (size_t t = 0; t < con.termNum; ++t) {
      // The two position tables are inverses: term t of a record sits at posInVar[t] in its
      // variable's lists, and posInCon at that place leads back to t. The loop covers the
      // objective record too.
      const auto& v = s.modelVarUtil.varSet[con.varIdxSet[t]];
      EXPECT_EQ(v.conIdxSet[con.posInVar[t]], con.idx);
      EXPECT_EQ(v.posInCon[con.posInVar[t]], t);
    }
  // A ranged row's upper side holds in the point the search reports.
  double obj = 0;
  std::vector<double> x;
  DenseMip q = twoColumns(0, 5, HgVarType::kInteger);
  q.cost = {-1, -1};
  addRow(q, {1, 1}, 2, 3);
  const vavo::HgLp ranged = q.toLp();
  vavo::local_mip_solver_launcher rangedLauncher(ranged, patient());
  ASSERT_EQ(rangedLauncher.run(obj, x), 0);
  EXPECT_LE(mip_test::violation(ranged, x), 1e-9);
  // Costs of -1 drive x + y upwards, so the value -3 shows that the side x + y <= 3 was kept; with
  // the lower side alone the bounds would allow -10.
  EXPECT_EQ(obj, -3);
}

TEST(LocalMipLoad, SimplificationBoundsFixingsAndTypes) {
  struct Case {
    const char* name;
    DenseMip p;
    bool loads;
    // Called after a refused load as well, so a check may look at what such a load leaves in the
    // records.
    std::function<void(const LocalMIPSolver&)> check;
  };
  std::vector<Case> cases;
  {
    DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
    p.maximise = true;
    p.cost = {5, 0};
    addRow(p, {1, 1}, -kInf, 4);
    cases.push_back({"maximise", p, true, [](const LocalMIPSolver& s) {
                       EXPECT_EQ(s.modelConUtil.MIN, -1);
                       // Maximising is turned into minimising by negating the costs, 5 to -5, with
                       // MIN = -1 remembering the turn. The second column costs 0 and gets no
                       // term.
                       EXPECT_EQ(s.modelConUtil.conSet[0].coeffSet, std::vector<double>{-5});
                     }});
  }
  {
    DenseMip p = twoColumns(0, 1, HgVarType::kContinuous);
    p.colUpper[1] = 2;
    addRow(p, {1, 1}, -kInf, 4);
    cases.push_back({"continuous [0, 1] is binary", p, true, [](const LocalMIPSolver& s) {
                       EXPECT_EQ(s.modelVarUtil.varSet[0].type, var_type::Binary);
                       EXPECT_EQ(s.modelVarUtil.varSet[1].type, var_type::Real);
                       // One column that is not binary clears isBin: the second one, on [0, 2],
                       // stays Real.
                       EXPECT_FALSE(s.modelVarUtil.isBin);
                     }});
  }
  {
    DenseMip p = twoColumns(0, 1, HgVarType::kInteger);
    p.cost = {1, 0};
    p.colLower.push_back(3);
    p.colUpper.push_back(5);
    p.cost.push_back(0);
    p.type.push_back(HgVarType::kInteger);
    // The third column has cost 0 and coefficient 0, so it occurs in no record and needs no
    // variable.
    addRow(p, {1, 1, 0}, -kInf, 1);
    cases.push_back({"idle column", p, true, [](const LocalMIPSolver& s) {
                       EXPECT_EQ(s.modelVarUtil.varNum, 2u);
                       EXPECT_EQ(s.modelVarUtil.colIdx2VarIdx[2], kLmNone);
                       // A column without a variable still needs a value in the reported point;
                       // here it is the lower bound 3.
                       EXPECT_EQ(s.modelVarUtil.idleColValue[2], 3.0);
                       // The idle column spans [3, 5] but does not count here, since the flag
                       // looks at the two remaining variables on [0, 1].
                       EXPECT_TRUE(s.modelVarUtil.isBin);
                     }});
  }
  for (HgVarType t : {HgVarType::kInteger, HgVarType::kContinuous}) {
    DenseMip p = twoColumns(0, 10, t);
    // A row with one term also tightens that column's bound: 2x <= 5 gives x <= 2.5. In the next
    // row -y <= -2.5 is divided by -1, which turns the side round and gives y >= 2.5.
    addRow(p, {2, 0}, -kInf, 5);
    addRow(p, {0, -1}, -kInf, -2.5);
    const bool integer = t == HgVarType::kInteger;
    cases.push_back({integer ? "one-term rows, integer" : "one-term rows, real", p, true,
                     [integer](const LocalMIPSolver& s) {
                       // An integer bound is rounded into the interval, 2.5 to 2 and for y 2.5 to
                       // 3. A real one keeps the fraction, with the tolerance added to the right
                       // side before dividing: (5 + 1e-6) / 2.
                       EXPECT_EQ(s.modelVarUtil.varSet[0].upperBound, integer ? 2.0 : (5 + 1e-6) / 2);
                       EXPECT_EQ(s.modelVarUtil.varSet[1].lowerBound, integer ? 3.0 : (-2.5 + 1e-6) / -1);
                     }});
  }
  {
    // x = 1 fixed in x + y <= 1: y's upper bound becomes 0, y is removed in turn, the record is empty.
    DenseMip p = twoColumns(0, 1, HgVarType::kInteger);
    p.colLower[0] = 1;
    addRow(p, {1, 1}, -kInf, 1);
    cases.push_back({"fixing chain", p, true, [](const LocalMIPSolver& s) {
                       // Both columns are removed, but x arrives fixed by its own bounds [1, 1]
                       // while y gets fixed through the row, hence two removals and one inference.
                       EXPECT_EQ(s.deleteVarNum, 2u);
                       EXPECT_EQ(s.inferVarNum, 1u);
                       EXPECT_EQ(s.deleteConNum, 1u);
                       // The emptied record keeps its place at index 1 and is marked instead, so
                       // the indices of the other records do not shift.
                       EXPECT_TRUE(s.modelConUtil.conSet[1].inferSAT);
                       EXPECT_EQ(s.modelConUtil.conSet[1].termNum, 0u);
                       EXPECT_EQ(s.modelVarUtil.fixedNum, 2u);
                     }});
  }
  // A row without entries reads 0 <= up. With the tolerance 1e-6, -1e-7 still counts as satisfied
  // and the model loads, while -1e-5 makes it infeasible and the load is refused.
  for (double up : {-1e-7, -1e-5}) {
    DenseMip p = twoColumns(0, 1, HgVarType::kInteger);
    addRow(p, {1, 1}, -kInf, 1);
    addRow(p, {0, 0}, -kInf, up);  // no stored entry
    cases.push_back({up > -1e-6 ? "empty row within tolerance" : "empty row violated", p, up > -1e-6,
                     [](const LocalMIPSolver&) {}});
  }
  {
    DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
    addRow(p, {1, 0}, 3, kInf);
    addRow(p, {1, 0}, -kInf, 2);
    cases.push_back({"crossing bounds", p, false, [](const LocalMIPSolver& s) {
                       // The refusal comes after both one-term rows were applied, so the crossed
                       // bounds 3 and 2 can still be read in the variable.
                       EXPECT_EQ(s.modelVarUtil.varSet[0].lowerBound, 3.0);
                       EXPECT_EQ(s.modelVarUtil.varSet[0].upperBound, 2.0);
                     }});
  }
  // The free row is tried as the first and as the last row, so that the refusal is shown not to
  // depend on its place.
  for (int last : {0, 1}) {
    DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
    addRow(p, {1, 1}, -kInf, 4);
    addRow(p, {1, 1}, -kInf, kInf);
    if (last == 0) {
      // Coefficients and both sides have to move together, or the row would take on the other
      // one's limits.
      std::swap(p.a[0], p.a[1]);
      std::swap(p.rowLower[0], p.rowLower[1]);
      std::swap(p.rowUpper[0], p.rowUpper[1]);
    }
    cases.push_back({"free row", p, false, [](const LocalMIPSolver&) {}});
  }
  {
    DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
    addRow(p, {1, 1}, -kInf, 4);
    // Each ordered comparison with NaN is false, so a test for lower > upper alone would let this
    // bound through.
    p.colLower[1] = std::nan("");
    cases.push_back({"bound not a number", p, false, [](const LocalMIPSolver&) {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vavo::HgLp lp = c.p.toLp();
    LocalMIPSolver s(quick());
    EXPECT_EQ(s.load_model(&lp), c.loads);
    // Runs before the second load, which would replace the state under test.
    c.check(s);
    if (!c.loads) continue;
    // A second load on the same object gives the model of a fresh one.
    LocalMIPSolver fresh(quick());
    ASSERT_TRUE(fresh.load_model(&lp));
    ASSERT_TRUE(s.load_model(&lp));
    ASSERT_EQ(s.modelConUtil.conNum, fresh.modelConUtil.conNum);
    for (size_t k = 0; k < s.modelConUtil.conNum; ++k) {
      // Terms left over from the first load would show up here as longer vectors.
      EXPECT_EQ(s.modelConUtil.conSet[k].coeffSet, fresh.modelConUtil.conSet[k].coeffSet);
      EXPECT_EQ(s.modelConUtil.conSet[k].varIdxSet, fresh.modelConUtil.conSet[k].varIdxSet);
      EXPECT_EQ(s.modelConUtil.conSet[k].rhs, fresh.modelConUtil.conSet[k].rhs);
    }
    ASSERT_EQ(s.modelVarUtil.varNum, fresh.modelVarUtil.varNum);
    for (size_t v = 0; v < s.modelVarUtil.varNum; ++v) {
      // Loading tightens bounds, so a second load has to begin again from the model's own bounds
      // and not from the tightened ones.
      EXPECT_EQ(s.modelVarUtil.varSet[v].lowerBound, fresh.modelVarUtil.varSet[v].lowerBound);
      EXPECT_EQ(s.modelVarUtil.varSet[v].upperBound, fresh.modelVarUtil.varSet[v].upperBound);
      EXPECT_EQ(s.modelVarUtil.varSet[v].type, fresh.modelVarUtil.varSet[v].type);
    }
  }
}

TEST(LocalMipLoad, UnnamedAndSameNamedColumnsStayApart) {
  // max x0 + x1 + x2 over binaries with x0 + x1 <= 1: optimum 2 with x2 = 1.
  DenseMip p;
  p.colLower = {0, 0, 0};
  p.colUpper = {1, 1, 1};
  p.cost = {1, 1, 1};
  p.type = {HgVarType::kInteger, HgVarType::kInteger, HgVarType::kInteger};
  p.maximise = true;
  addRow(p, {1, 1, 0}, -kInf, 1);
  // Two binaries add up to at most 2, so this row cuts off no point and the optimum stays 2.
  addRow(p, {0, 1, 1}, -kInf, 2);
  // Naming 0 leaves the name lists empty, 1 gives the columns one shared name, and 2 uses empty
  // column names and one shared row name.
  for (int naming : {0, 1, 2}) {
    vavo::HgLp lp = p.toLp();
    if (naming == 1) lp.col_names_ = {"x", "x", "x"};
    if (naming == 2) {
      lp.col_names_ = {"", "", ""};
      lp.row_names_ = {"r", "r"};
    }
    SCOPED_TRACE(naming);
    LocalMIPSolver s(patient());
    ASSERT_TRUE(s.load_model(&lp));
    // Were columns looked up by name, the three equal names would collapse into one variable.
    EXPECT_EQ(s.modelVarUtil.varNum, 3u);
    // The objective and two rows; merging the two rows called "r" would give 2.
    EXPECT_EQ(s.modelConUtil.conNum, 3u);
    vavo::local_mip_solver_launcher launcher(lp, patient());
    double obj = 0;
    std::vector<double> x;
    ASSERT_EQ(launcher.run(obj, x), 0);
    EXPECT_LE(mip_test::violation(lp, x), 1e-9);
    // The value comes back in the model's own sense, 2 and not -2, although the records hold
    // negated costs.
    EXPECT_EQ(obj, 2);
    EXPECT_EQ(mip_test::objective(lp, x), 2);
  }
}

TEST(LocalMipLoad, MalformedModelsAreRefusedAndAnObjectLoadsAgain) {
  DenseMip p = twoColumns(0, 2, HgVarType::kInteger);
  p.cost = {-1, -2};
  addRow(p, {1, 1}, -kInf, 3);
  const vavo::HgLp good = p.toLp();
  // Each entry spoils one thing in a copy of the good model, so a refusal can be traced to that
  // entry alone. Row index 5, for example, points outside a model with one row.
  std::vector<std::pair<const char*, std::function<void(vavo::HgLp&)>>> breaks = {
      {"short costs", [](vavo::HgLp& lp) { lp.col_cost_.pop_back(); }},
      {"short row bounds", [](vavo::HgLp& lp) { lp.row_upper_.clear(); }},
      {"row index out of range", [](vavo::HgLp& lp) { lp.a_matrix_.index_[0] = 5; }},
      {"starts", [](vavo::HgLp& lp) { lp.a_matrix_.start_.pop_back(); }},
      {"infinite coefficient", [](vavo::HgLp& lp) { lp.a_matrix_.value_[0] = kInf; }},
      {"cost not a number", [](vavo::HgLp& lp) { lp.col_cost_[0] = std::nan(""); }},
      {"row side +inf below", [](vavo::HgLp& lp) { lp.row_lower_[0] = kInf; }},
      {"integrality length", [](vavo::HgLp& lp) { lp.integrality_.push_back(HgVarType::kInteger); }}};
  LocalMIPSolver s(patient());
  for (const auto& [name, apply] : breaks) {
    SCOPED_TRACE(name);
    vavo::HgLp lp = good;
    apply(lp);
    EXPECT_FALSE(s.load_model(&lp));
    vavo::local_mip_solver_launcher launcher(lp, quick());
    double obj = 0;
    std::vector<double> x;
    // Result 1 stands for a model that could not be loaded, as opposed to 13 for a search without
    // a point.
    EXPECT_EQ(launcher.run(obj, x), 1);
    // The same object loads a good model after a refused one.
    ASSERT_TRUE(s.load_model(&good));
  }
  // ... and solves it.
  ASSERT_TRUE(s.load_model(&good));
  ASSERT_TRUE(s.run(3, -kInf));
  std::vector<double> x;
  s.get_solution(x);
  EXPECT_LE(mip_test::violation(good, x), 1e-9);
  // The optimum is x = 1, y = 2 with -1 - 4 = -5.
  EXPECT_EQ(s.get_obj_value(), -5);
  // A row-wise matrix is read as the column-wise one.
  vavo::HgLp rowwise = good;
  // The two entries of the row now lie together under one start instead of one under each column;
  // the record built from them must be the same.
  rowwise.a_matrix_.ensureRowwise();
  ASSERT_TRUE(s.load_model(&rowwise));
  EXPECT_EQ(s.modelConUtil.conSet[1].coeffSet, (std::vector<double>{1, 1}));
  // A null model is refused like a malformed one.
  EXPECT_FALSE(s.load_model(nullptr));
}

// ---------------------------------------------------------------------------------------------------
// State records

TEST(LocalMipState, ViolatedListAndSpeedWindow) {
  vavo::local_con_util u;
  u.Allocate(10);
  for (size_t c : {5, 9, 2}) u.insertUnsat(c);
  u.RemoveUnsat(5);
  // Removal fills the gap with the last entry: [5, 9, 2] without 5 becomes [2, 9]. The moved
  // record's stored position has to follow, from 2 to 0, or its own removal would hit the wrong
  // slot.
  EXPECT_EQ(u.unsatConIdxs, (std::vector<size_t>{2, 9}));
  EXPECT_EQ(u.conSet[2].posInUnsatConIdxs, 0u);
  u.RemoveUnsat(2);
  EXPECT_EQ(u.unsatConIdxs, std::vector<size_t>{9});
  // Here the entry removed is itself the last one, so there is nothing to move into its place.
  u.RemoveUnsat(9);
  EXPECT_TRUE(u.unsatConIdxs.empty());
  for (size_t c : {1, 3, 4}) u.insertUnsat(c);
  u.insertUnsat(7);
  // Positions count from 0, so the fourth entry after the list was emptied sits at 3.
  EXPECT_EQ(u.conSet[7].posInUnsatConIdxs, 3u);

  vavo::local_con c;
  c.rhs = 10;
  c.feasibilityTol = 1e-6;
  c.lhs = 10;
  EXPECT_TRUE(c.SAT());
  EXPECT_FALSE(c.UNSAT());
  // An excess equal to the tolerance already counts as violated.
  c.lhs = 10 + 1e-6;
  EXPECT_FALSE(c.SAT());
  EXPECT_TRUE(c.UNSAT());

  vavo::statistics w(0.05, 10);
  // Speed is the objective's gain in percent of the new value per unit of time: from 100 to 90
  // within 1.0 gives 10 * 100 / 90, about 11.11.
  const double p1 = 10 * 100.0 / 90;
  w.add_measurement(100, 1.0);
  w.calc_stats();
  w.add_measurement(90, 2.0);
  w.calc_stats();
  EXPECT_EQ(w.get_stat_size(), 1u);
  // The sum trails the newest speed by one step: the speed from 100 to 90 is on record but enters
  // the sum with the next measurement. calc_stats therefore has to follow every add_measurement.
  EXPECT_EQ(w.speedSum, 0);
  w.add_measurement(80, 3.0);
  w.calc_stats();
  EXPECT_DOUBLE_EQ(w.speedSum, p1);
  EXPECT_DOUBLE_EQ(w.get_avg_speed(), p1);
  EXPECT_TRUE(w.check_stats());  // fewer records than the window
  vavo::statistics two(0.05, 2);
  for (auto [o, t] : std::vector<std::pair<double, double>>{{100.0, 1.0}, {90.0, 2.0}, {80.0, 3.0}, {70.0, 4.0}}) {
    two.add_measurement(o, t);
    two.calc_stats();
  }
  // The speeds are about 11.11, 12.5 and 14.29. The window of two has dropped the first and the
  // last is not yet counted, which leaves 10 * 100 / 80 = 12.5 for both sum and average.
  EXPECT_DOUBLE_EQ(two.speedSum, 12.5);
  EXPECT_DOUBLE_EQ(two.get_avg_speed(), 12.5);
  vavo::statistics same(0.05, 10);
  EXPECT_TRUE(same.add_measurement(1, 1.0));
  EXPECT_TRUE(same.add_measurement(1, 1.0));
  // The same objective and time are taken twice and refused the third time, although the window of
  // 10 still has room.
  EXPECT_FALSE(same.add_measurement(1, 1.0));
}

// ---------------------------------------------------------------------------------------------------
// Moves and scoring

TEST(LocalMipMoves, TightDeltaRoundsIntoTheRecordAndScoresCountWeights) {
  for (HgVarType t : {HgVarType::kInteger, HgVarType::kContinuous}) {
    // 2x + y <= 5 at x = 3, y = 2.
    DenseMip p = twoColumns(0, 10, t);
    p.colLower = {-10, -10};  // keeps the one-term rules and binaries out of the way
    addRow(p, {2, 1}, -kInf, 5);
    addRow(p, {-3, 1}, -kInf, 0);
    const vavo::HgLp lp = p.toLp();
    LocalMIPSolver s(quick());
    ASSERT_TRUE(s.load_model(&lp));
    vavo::local_mip& m = s.localMip;
    m.Allocate(1);
    // The values are set by hand and must be in place before InitState, which works out every
    // record's left side from them.
    m.localVarUtil.varSet[0].nowValue = 3;
    m.localVarUtil.varSet[1].nowValue = 2;
    m.InitState();
    double d = 0;
    // The two sides come from the state record and the coefficients from the model record, so both
    // arguments must have the same index. The third argument is the position of the term, here x.
    ASSERT_TRUE(m.TightDelta(m.localConUtil.conSet[1], s.modelConUtil.conSet[1], 0, d));
    // The left side is 2 * 3 + 2 = 8, so x has to change by (5 - 8) / 2 = -1.5. The integer step
    // goes on to -2, since -1 would leave 6 > 5.
    EXPECT_EQ(d, t == HgVarType::kInteger ? -2.0 : -1.5);
    // A negative coefficient rounds up: -3x + y <= R with R - L = 4 gives -4/3.
    m.localConUtil.conSet[2].rhs = m.localConUtil.conSet[2].lhs + 4;
    ASSERT_TRUE(m.TightDelta(m.localConUtil.conSet[2], s.modelConUtil.conSet[2], 0, d));
    // For the integer column -4/3 becomes -1, which uses 3 of the slack of 4; a step of -2 would
    // use 6 and break the row.
    EXPECT_EQ(d, t == HgVarType::kInteger ? -1.0 : -4.0 / 3);
    // A change that leaves the bounds is no tight change.
    m.localConUtil.conSet[2].rhs = m.localConUtil.conSet[2].lhs + 300;
    // The step would be 300 / -3 = -100, taking x from 3 to -97, far below its bound of -10.
    EXPECT_FALSE(m.TightDelta(m.localConUtil.conSet[2], s.modelConUtil.conSet[2], 0, d));
  }
  // Score: x turns a violated record of weight 4 satisfied and a satisfied one of weight 3 violated.
  DenseMip p = twoColumns(0, 10, HgVarType::kInteger);
  addRow(p, {1, 1}, 3, kInf);   // x + y >= 3: violated at 0
  addRow(p, {1, 0}, -kInf, 2);  // one-term: x <= 2 in the bounds too; its record stays
  addRow(p, {1, 1}, -kInf, 2);  // x + y <= 2: satisfied at 0
  addRow(p, {1, 1}, 5, kInf);   // violated, stays violated
  const vavo::HgLp lp = p.toLp();
  LocalMIPSolver s(quick());
  ASSERT_TRUE(s.load_model(&lp));
  vavo::local_mip& m = s.localMip;
  m.Allocate(1);
  // Puts both columns at 0; InitState then derives which records are violated at that point, so
  // the order matters.
  m.InitSolution();
  m.InitState();
  m.localConUtil.conSet[1].weight = 4;
  m.localConUtil.conSet[2].weight = 0;
  m.localConUtil.conSet[3].weight = 3;
  m.localConUtil.conSet[4].weight = 5;
  // x: 0 -> 3 makes record 1 hold (+4), record 3 fail (-3), record 4 closer (+5 / 2), record 2 of
  // weight 0 fail (0); the objective adds nothing before the first feasible point.
  EXPECT_EQ(m.TightScore(s.modelVarUtil.varSet[0], 3.0), 4 - 3 + 2);
  // Moving x down takes records 1 and 4 further from holding, each costing half its weight in
  // integer division: 4 / 2 = 2 and 5 / 2 = 2. Record 3 stays satisfied and adds nothing.
  EXPECT_EQ(m.TightScore(s.modelVarUtil.varSet[0], -0.5), -2 - 2);
  // From here on the objective in record 0 takes part in the score, which it did not in the two
  // checks above.
  m.isFoundFeasible = true;
  m.localConUtil.conSet[0].rhs = 0;
  m.localConUtil.conSet[0].weight = 7;
  // An unchanged objective counts - w(0); the two violated records stay as far: - 2 each.
  EXPECT_EQ(m.TightScore(s.modelVarUtil.varSet[0], 0.0), -7 - 2 - 2);
}

// ---------------------------------------------------------------------------------------------------
// The search against the model and against enumeration

DenseMip randomMip(std::mt19937& rng, bool enumerable) {
  // Every draw comes from the one generator, so adding, dropping or reordering a draw changes all
  // later models of the same seed. With enumerable set, some draws are skipped by
  // short-circuiting.
  std::uniform_int_distribution<int> coef(-5, 5), pct(0, 99);
  DenseMip p;
  // Up to 7 columns and 5 rows. With at most 4 values per integer column, enumeration meets no
  // more than 4^7 = 16384 points.
  const int n = 1 + static_cast<int>(rng() % 7);
  const int m = 1 + static_cast<int>(rng() % 5);
  p.maximise = pct(rng) < 40;
  p.offset = pct(rng) < 30 ? coef(rng) : 0;
  for (int j = 0; j < n; ++j) {
    const bool integer = enumerable || pct(rng) < 60;
    p.type.push_back(integer ? HgVarType::kInteger : HgVarType::kContinuous);
    // Integer division cuts towards zero, so the lower bounds run from -2 to 2.
    const int lo = pct(rng) < 40 ? 0 : coef(rng) / 2;
    const int width = pct(rng) < 40 ? 1 : 1 + static_cast<int>(rng() % 3);
    p.colLower.push_back(lo);
    // Infinite upper bounds are kept out of enumerable models, where the enumeration would not
    // end.
    p.colUpper.push_back(!enumerable && pct(rng) < 10 ? kInf : lo + width);
    p.cost.push_back(pct(rng) < 15 ? 0 : coef(rng));
  }
  std::vector<double> point(n);
  // Each coordinate is the lower bound or one above it. That stays within the bounds because every
  // width is at least 1.
  for (int j = 0; j < n; ++j) point[j] = p.colLower[j] + (std::isfinite(p.colUpper[j]) ? rng() % 2 : 1);
  const bool feasibleByConstruction = pct(rng) < 80;
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    double act = 0;
    for (int j = 0; j < n; ++j) {
      if (pct(rng) < 60) row[j] = coef(rng) + (pct(rng) < 20 ? 0.5 : 0.0);
      act += row[j] * point[j];
    }
    const int type = static_cast<int>(rng() % 4);  // <=, >=, =, ranged
    // In about 80 percent of the models the sides are laid around the activity of the chosen
    // point, so that point satisfies every row. Otherwise the base is random and the model may
    // have no solution.
    const double base = feasibleByConstruction ? act : coef(rng);
    double lo = -kInf, up = kInf;
    if (type == 0) up = base + rng() % 3;
    if (type == 1) lo = base - rng() % 3;
    if (type == 2) lo = up = base;
    if (type == 3) lo = base - rng() % 3, up = base + rng() % 3;
    addRow(p, row, lo, up);
  }
  return p;
}

// The best objective over every integer point (all columns integer), or nothing.
bool enumerate(const DenseMip& p, double& best) {
  const vavo::HgLp lp = p.toLp();
  std::vector<double> x = p.colLower;
  bool found = false;
  for (;;) {
    if (mip_test::violation(lp, x) <= 1e-9) {
      const double o = mip_test::objective(lp, x);
      if (!found || (p.maximise ? o > best : o < best)) best = o;
      found = true;
    }
    size_t k = 0;
    // Counts like an odometer: the first column below its upper bound goes up by one and those
    // before it return to their lower bounds. On [0, 1] x [0, 1] the order is 00, 10, 01, 11, and
    // when no column can go up every point has been seen.
    for (; k < x.size(); ++k) {
      if (x[k] < p.colUpper[k]) {
        x[k] += 1;
        break;
      }
      x[k] = p.colLower[k];
    }
    if (k == x.size()) return found;
  }
}

TEST(LocalMipSearch, ReportedPointsAreFeasibleAndNeverBeatEnumeration) {
  // The fixed seed repeats the models, but the searches run against the clock, so the totals at
  // the end are held to shares and not to exact counts.
  std::mt19937 rng(20240611);
  int feasibleModels = 0, found = 0, loadFailures = 0, optimal = 0;
  for (int trial = 0; trial < 120; ++trial) {
    const bool enumerable = trial % 2 == 0;
    const DenseMip p = randomMip(rng, enumerable);
    const vavo::HgLp lp = p.toLp();
    SCOPED_TRACE("trial " + std::to_string(trial));
    double optimum = 0;
    // Short-circuiting keeps enumerate away from models with continuous or unbounded columns.
    const bool feasible = enumerable && enumerate(p, optimum);
    feasibleModels += feasible;
    vavo::local_mip_solver_launcher launcher(lp, quick());
    // Values no search would leave by chance, so the checks below can tell that a run without a
    // point wrote to neither output.
    double obj = 12345;
    std::vector<double> x = {7};
    const int result = launcher.run(obj, x);
    // 0 means a point was found, 1 that the model was refused at loading and 13 that the search
    // ended without a point.
    ASSERT_TRUE(result == 0 || result == 1 || result == 13) << result;
    loadFailures += result == 1;
    if (result != 0) {
      EXPECT_EQ(obj, 12345);
      EXPECT_EQ(x, std::vector<double>{7});
      continue;
    }
    // Rows, bounds and integrality recomputed from the model; the objective without its offset.
    EXPECT_LE(mip_test::violation(lp, x), 1.001e-6);
    for (size_t j = 0; j < x.size(); ++j) {
      if (p.type[j] == HgVarType::kInteger) {
        EXPECT_EQ(x[j], std::round(x[j]));
      }
    }
    const double recomputed = mip_test::objective(lp, x) - p.offset;
    EXPECT_NEAR(obj, recomputed, 1e-9 * std::max(1.0, std::fabs(recomputed)));
    if (enumerable) {
      ASSERT_TRUE(feasible) << "a point on a model enumeration finds infeasible";
      found += 1;
      // Enumeration includes the offset and the launcher's value does not, so it is added before
      // the two are compared.
      const double o = obj + p.offset;
      optimal += std::fabs(o - optimum) <= 1e-9;
      if (p.maximise)
        EXPECT_LE(o, optimum + 1e-9);
      else
        EXPECT_GE(o, optimum - 1e-9);
    }
  }
  // Not vacuous: most enumerable feasible models get a point.
  EXPECT_GT(feasibleModels, 20);
  // Shares in integer arithmetic: at least 7 in 10 feasible models get a point, and further down
  // at least 8 in 10 of those points are optimal.
  EXPECT_GE(found * 10, feasibleModels * 7);
  // Random rows can be empty and violated or can make bounds cross, so some refusals are expected;
  // a third of the 120 models would be too many.
  EXPECT_LT(loadFailures, 40);
  // Models this small are mostly solved to optimality.
  EXPECT_GE(optimal * 10, found * 8);
}

TEST(LocalMipSearch, SettingsAtTheirEdgesEndWithACheckedAnswer) {
  // min -x - 2y + z: y is unbounded above but capped by its row, z continuous and free.
  DenseMip p = twoColumns(0, 4, HgVarType::kInteger);
  // The bound is open, but x + y <= 5 with x >= 0 keeps y at 5 or below.
  p.colUpper[1] = kInf;
  p.cost = {-1, -2};
  p.colLower.push_back(-kInf);
  p.colUpper.push_back(kInf);
  p.cost.push_back(1);
  p.type.push_back(HgVarType::kContinuous);
  addRow(p, {1, 1, 0}, -kInf, 5);
  addRow(p, {0, 1, -1}, -kInf, 1);
  const vavo::HgLp lp = p.toLp();
  std::vector<std::pair<const char*, std::function<void(vavo::common_settings&)>>> edges = {
      {"defaults", [](vavo::common_settings&) {}},
      {"no tabu variation", [](vavo::common_settings& s) { s.tabu_variation = 0; }},
      {"no samples", [](vavo::common_settings& s) {
         s.sample_unsat = s.bms_unsat_infeas = s.bms_unsat_feas = s.sample_sat = s.bms_sat = s.bms_flip = s.bms_random = 0;
       }},
      {"samples of one", [](vavo::common_settings& s) {
         s.sample_unsat = s.bms_unsat_infeas = s.bms_unsat_feas = s.sample_sat = s.bms_sat = s.bms_flip = s.bms_random = 1;
       }},
      {"no time", [](vavo::common_settings& s) { s.relative_cutoff = s.absolute_cutoff = 0; }},
      {"always smoothing", [](vavo::common_settings& s) { s.smooth_probability = 10000; }},
      {"no speed bound", [](vavo::common_settings& s) { s.speed_lb = 100; }}};
  for (const auto& [name, apply] : edges) {
    SCOPED_TRACE(name);
    // Fresh settings for every edge, so one edit does not carry over into the next.
    vavo::common_settings s = quick();
    apply(s);
    vavo::local_mip_solver_launcher launcher(lp, s);
    double obj = 0;
    std::vector<double> x;
    const int result = launcher.run(obj, x);
    // Some edges, such as no time at all, may end before a point is found, so both answers pass; a
    // point that is reported still has to hold.
    ASSERT_TRUE(result == 0 || result == 13);
    if (result != 0) continue;
    EXPECT_LE(mip_test::violation(lp, x), 1.001e-6);
    EXPECT_NEAR(obj, mip_test::objective(lp, x), 1e-9);
    EXPECT_GE(obj, -6 - 1e-9);  // the optimum: z >= y - 1 and x + y <= 5 give -x - y - 1 >= -6
  }
}

// ---------------------------------------------------------------------------------------------------
// The launcher

class LocalMipLauncher : public testing::Test {
 protected:
  // Gives the tests a running service root, which run_parallel needs for its threads. The log
  // manager is fetched from the root, so init has to succeed first; the level keeps the console to
  // errors.
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    ASSERT_TRUE(root->init());
    root->log_manager()->set_console_output_level(zr::logs::level_type::error);
  }
  void TearDown() override { root.reset(); }
  std::unique_ptr<zr::global_root> root;
};

// min -x - 2y, x + y <= 3, x, y integer in [0, 2]: optimum -5.
vavo::HgLp smallModel() {
  DenseMip p = twoColumns(0, 2, HgVarType::kInteger);
  p.cost = {-1, -2};
  addRow(p, {1, 1}, -kInf, 3);
  return p.toLp();
}

TEST_F(LocalMipLauncher, ResultsOfOneAndSeveralSearches) {
  const vavo::HgLp lp = smallModel();
  double obj = 99;
  std::vector<double> x;
  vavo::local_mip_solver_launcher launcher(lp, patient());
  ASSERT_EQ(launcher.run(obj, x), 0);
  EXPECT_EQ(obj, -5);
  // The optimum is unique, (2, 1) giving just -4, so the whole point can be compared.
  EXPECT_EQ(x, (std::vector<double>{1, 2}));
  obj = 99;
  x.clear();
  ASSERT_EQ(launcher.run_parallel(obj, x, {5, 7}), 0);
  EXPECT_EQ(obj, -5);
  EXPECT_LE(mip_test::violation(lp, x), 1e-9);
  EXPECT_EQ(launcher.started_threads(), 2u);

  // A free row: the model cannot be loaded.
  DenseMip free = twoColumns(0, 2, HgVarType::kInteger);
  addRow(free, {1, 1}, -kInf, kInf);
  const vavo::HgLp freeLp = free.toLp();
  vavo::local_mip_solver_launcher freeLauncher(freeLp, quick());
  obj = 99;
  x = {4, 4};
  EXPECT_EQ(freeLauncher.run(obj, x), 1);
  // Unlike run, the parallel mode returns 0 even though no search could load the model. Whether
  // there is a point shows in the outputs, which are checked further down.
  EXPECT_EQ(freeLauncher.run_parallel(obj, x, {1, 2}), 0);
  // No point anywhere (x + y = 1 and x + y = 2): both outputs keep what they held.
  DenseMip none = twoColumns(0, 5, HgVarType::kContinuous);
  // Each row can be met by itself, so loading accepts the model and the searches run until their
  // limit, hence 13 and not 1.
  addRow(none, {1, 1}, 1, 1);
  addRow(none, {1, 1}, 2, 2);
  const vavo::HgLp noneLp = none.toLp();
  vavo::local_mip_solver_launcher noneLauncher(noneLp, quick());
  EXPECT_EQ(noneLauncher.run(obj, x), 13);
  EXPECT_EQ(noneLauncher.run_parallel(obj, x, {1, 2, 3}), 0);
  EXPECT_EQ(obj, 99);
  EXPECT_EQ(x, (std::vector<double>{4, 4}));
  // Without seeds there is no search to start, and this case does return 13.
  EXPECT_EQ(noneLauncher.run_parallel(obj, x, {}), 13);
}

TEST_F(LocalMipLauncher, ParallelModeStartsOneThreadPerSeed) {
  // More seeds than the machine has threads: every search gets its own thread, all at once.
  const size_t machine = std::max(1u, std::thread::hardware_concurrency());
  const vavo::HgLp lp = smallModel();
  std::vector<uint64_t> seeds(machine + 3);
  for (size_t i = 0; i < seeds.size(); ++i) seeds[i] = 11 + i;
  vavo::local_mip_solver_launcher launcher(lp, patient());
  double obj = 99;
  std::vector<double> x;
  ASSERT_EQ(launcher.run_parallel(obj, x, seeds), 0);
  EXPECT_EQ(launcher.started_threads(), seeds.size());
  EXPECT_EQ(obj, -5);
  EXPECT_LE(mip_test::violation(lp, x), 1e-9);
  // Without a service root no thread starts: no search runs and the outputs keep what they held.
  root.reset();
  obj = 99;
  x.clear();
  ASSERT_EQ(launcher.run_parallel(obj, x, {1, 2, 3}), 0);
  // The count belongs to the latest call: 0 here, not the number from the run before.
  EXPECT_EQ(launcher.started_threads(), 0u);
  EXPECT_EQ(obj, 99);
  EXPECT_TRUE(x.empty());
}

// ---------------------------------------------------------------------------------------------------
// The two steps in the MIP driver

struct Fixture {
  // Callback, options, start and model are declared before the solver, so they are built first and
  // destroyed last. The solver keeps using the options held here, which lets tests change them
  // after construction.
  vavo::HgCallback callback;
  vavo::HgOptions options;
  vavo::HgSolution start;
  vavo::HgLp lp;
  std::unique_ptr<vavo::HgMipSolver> mip;
  explicit Fixture(const vavo::HgLp& model, bool localMip) : lp(model) {
    // Presolve is off so that the solver's model keeps both columns and points can be compared
    // column by column.
    options.presolve = "false";
    options.output_flag = false;
    options.mip_heuristic_run_local_mip = localMip;
    options.mip_heuristic_local_mip_rel_timeout = 0.02;
    mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    // Presolve and then setup have to run before a heuristic step is called directly, since the
    // tests go round the solver's normal run.
    mip->runMipPresolve(-1);
    mip->mipData->runSetup();
  }
};

TEST(LocalMipDriver, OutputSwitchStaysOnRepeatsAreCountedAndSubMipsRunIt) {
  DenseMip p = twoColumns(0, 2, HgVarType::kInteger);
  p.cost = {-1, -2};
  p.offset = 10;
  addRow(p, {1, 1}, -kInf, 3);
  for (int repeat : {0, 1}) {
    Fixture f(p.toLp(), true);
    // Set after the solver was built and still in effect, because the solver reads this very
    // options object.
    f.options.mip_heuristic_local_mip_repeat = repeat;
    // The log settings must point at this object's own flag, or the switch made by the search
    // could not be seen in it below.
    ASSERT_EQ(f.options.log_options.output_flag, &f.options.output_flag);
    f.mip->localMIP();
    f.mip->localMIP();
    // The search switches the output on and leaves it so; with no run allowed nothing changes.
    EXPECT_EQ(f.options.output_flag, repeat > 0);
    // Two calls with a limit of one leave the count at 1: the second call does not search.
    EXPECT_EQ(f.mip->localMipCallCount, static_cast<size_t>(repeat));
    const vavo::HgMipSolverData& d = *f.mip->mipData;
    if (repeat == 0) {
      EXPECT_TRUE(d.localMipSolution.empty());
      continue;
    }
    ASSERT_EQ(d.localMipSolution.size(), 2u);
    EXPECT_LE(mip_test::violation(*f.mip->model, d.localMipSolution), 1e-9);
    // The slot's objective is the search's: the model's objective without its offset.
    EXPECT_EQ(d.localMipObjective, mip_test::objective(*f.mip->model, d.localMipSolution) - p.offset);
  }
  // A sub-MIP (of RENS or RINS) runs the search as well, counted by its own solver.
  {
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.presolve = "false";
    options.output_flag = false;
    options.mip_heuristic_run_local_mip = true;
    vavo::HgSolution start;
    const vavo::HgLp lp = p.toLp();
    // Built by hand because Fixture has no way to pass the two trailing sub-MIP arguments.
    vavo::HgMipSolver sub(callback, options, lp, start, true, 1);
    sub.runMipPresolve(-1);
    sub.mipData->runSetup();
    sub.localMIP();
    EXPECT_EQ(sub.localMipCallCount, 1u);
    EXPECT_EQ(sub.mipData->localMipSolution.size(), 2u);
  }
  // The search's own absolute timeout ends it: x + y = 1 and x + y = 2 have no point, so only a
  // limit does.
  {
    DenseMip none = twoColumns(0, 5, HgVarType::kContinuous);
    addRow(none, {1, 1}, 1, 1);
    addRow(none, {1, 1}, 2, 2);
    Fixture f(none.toLp(), true);
    // The relative limit is set far out of reach, which leaves the absolute 0.05 to end the
    // search.
    f.options.mip_heuristic_local_mip_rel_timeout = 100;
    f.options.mip_heuristic_local_mip_abs_timeout = 0.05;
    const auto t0 = std::chrono::steady_clock::now();
    f.mip->localMIP();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 30.0);  // hang guard
    EXPECT_TRUE(f.mip->mipData->localMipSolution.empty());
  }
}

TEST(LocalMipDriver, ChooserTriesAPointOnlyBesideAnEqualSizedOneOrAlone) {
  DenseMip p = twoColumns(0, 2, HgVarType::kInteger);
  p.cost = {-1, -2};
  addRow(p, {1, 1}, -kInf, 3);
  // Feasible with objective -1 - 2 = -3 but not optimal, so it can be recognised as the point put
  // into the slot.
  const std::vector<double> point = {1, 1};
  for (int which : {0, 1}) {
    for (bool otherOn : {true, false}) {
      SCOPED_TRACE(std::string(which == 0 ? "feasibility jump's point" : "local MIP's point") +
                   (otherOn ? ", both heuristics on" : ", only its own heuristic on"));
      Fixture f(p.toLp(), true);
      if (!otherOn) {
        // Switches off the heuristic whose slot stays empty, leaving on the one that owns the
        // point.
        f.options.mip_heuristic_run_local_mip = which == 1;
        f.options.mip_heuristic_run_feasibility_jump = which == 0;
      }
      vavo::HgMipSolverData& d = *f.mip->mipData;
      (which == 0 ? d.jumpSolution : d.localMipSolution) = point;
      (which == 0 ? d.jumpObjective : d.localMipObjective) = -3;
      // Must be empty beforehand, or a point found during setup could pass for the chooser's
      // result.
      ASSERT_TRUE(d.incumbent.empty());
      f.mip->chooseLmFj();
      // Beside an empty point of the other heuristic the sizes differ: nothing is tried.
      EXPECT_EQ(d.incumbent, otherOn ? std::vector<double>{} : point);
      // Both slots are emptied whether or not the point was tried, so a later call cannot offer it
      // again.
      EXPECT_TRUE(d.jumpSolution.empty());
      EXPECT_TRUE(d.localMipSolution.empty());
    }
  }
  // Neither found one: nothing is offered.
  Fixture f(p.toLp(), true);
  // Two empty points do have equal sizes, so this shows that equal sizes alone do not produce an
  // incumbent.
  f.mip->chooseLmFj();
  EXPECT_TRUE(f.mip->mipData->incumbent.empty());
}

}  // namespace

}  // namespace vavo_mip_local_mip_test
