// VAVO's own files (solution, basis, options) round tripped and refused when malformed, and the
// ranging of an optimal basis checked against re-solves just inside and just outside its ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_files_test {

namespace {

using vavo::HgBasisStatus;
using vavo::HgStatus;
using vavo::kHgInf;

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A feasible, bounded LP with random data: no degeneracy to speak of.
vavo::HgLp randomLp(unsigned seed, int n, int m, bool maximize) {
  // The seed and the order of the draws below together decide the LP, so adding or moving a draw
  // changes the data of each test that uses this seed.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0), pos(0.2, 2.0);
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.sense_ = maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  std::vector<double> x0(n);
  for (int j = 0; j < n; j++) {
    lp.col_cost_.push_back(u(rng) * 3);
    // By column index, the lower bound is -5 for 2, 5, 8 and so on and 0 otherwise, and the upper
    // bound is infinite for 3, 7, 11 and so on and 10 otherwise. Five columns get lower bounds 0,
    // 0, -5, 0, 0 and upper bounds 10, 10, 10, infinity, 10.
    lp.col_lower_.push_back(j % 3 == 2 ? -5.0 : 0.0);
    lp.col_upper_.push_back(j % 4 == 3 ? kHgInf : 10.0);
    // A column without an upper bound gets a cost that makes growth worse: positive when
    // minimizing, negative when maximizing. The other columns have two finite bounds, so the
    // objective cannot run off to infinity.
    if (lp.col_upper_[j] == kHgInf) lp.col_cost_[j] = maximize ? -pos(rng) : pos(rng);
    // The reference point lies from 1.8 up to 9, strictly inside the column bounds. The rows are
    // built around it further down, which is what makes the LP feasible.
    x0[j] = 1 + 4 * pos(rng);
  }
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m;
  lp.a_matrix_.start_.assign(1, 0);
  std::vector<double> act(m, 0.0);
  // The matrix is stored by columns, with about a third of the entries left out in a diagonal
  // pattern. With three rows, column 0 holds rows 0 and 2, column 1 holds rows 1 and 2, and column
  // 2 holds rows 0 and 1. Meanwhile act gathers the row activities at x0.
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < m; i++) {
      if ((i + j) % 3 == 1) continue;
      const double a = u(rng);
      lp.a_matrix_.index_.push_back(i);
      lp.a_matrix_.value_.push_back(a);
      act[i] += a * x0[j];
    }
    // The end of this column is the start of the next, so start_ ends with n + 1 entries, the last
    // being the number of nonzeros.
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  }
  for (int i = 0; i < m; i++) {
    // Rows cycle through three kinds: upper bound alone, lower bound alone, and both. A finite
    // bound stands at least 0.2 away from the activity at x0, so x0 satisfies the rows with room
    // to spare.
    lp.row_lower_.push_back(i % 3 == 0 ? -kHgInf : act[i] - pos(rng));
    lp.row_upper_.push_back(i % 3 == 1 ? kHgInf : act[i] + pos(rng));
  }
  return lp;
}

// Keeps the whole run next to the two results read most often, because the file tests also need
// its options, basis, solution and info after the solve.
struct solved {
  vavo_test::lp_run run;
  double objective = 0;
  bool optimal = false;
};

// The LP is taken by value because the run may change the LP it works on, for instance by scaling
// it. The caller's model keeps its original data.
void solve(vavo::HgLp lp, solved& out) {
  out.run.solve(lp);
  out.optimal = out.run.model_status == vavo::HgModelStatus::kOptimal;
  out.objective = out.run.info.objective_function_value;
}

// The objective is returned whatever the outcome, so it means something only when the flag comes
// back true. Callers must look at the flag before they rely on a value that may come from an
// infeasible or unbounded LP.
double resolveObjective(const vavo::HgLp& lp, bool& optimal) {
  solved s;
  solve(lp, s);
  optimal = s.optimal;
  return s.objective;
}

// A model with names longer than 80 characters, solved to optimality.
struct named_model {
  // Column names are 94 characters long, a letter from a to e repeated 90 times plus a suffix, and
  // row names are 89. They differ from one another by that letter, so names stay unique. The
  // constructor does not check that the solve succeeded; a test that depends on it has to assert
  // that itself.
  vavo::HgModel model;
  solved result;
  named_model() {
    model.lp_ = randomLp(7, 5, 3, false);
    model.lp_.model_name_ = std::string(100, 'M');
    for (int j = 0; j < 5; j++) model.lp_.col_names_.push_back(std::string(90, 'a' + j) + "_col");
    for (int i = 0; i < 3; i++) model.lp_.row_names_.push_back("row_" + std::string(85, 'p' + i));
    solve(model.lp_, result);
  }
};

// The raw form carries primal values, duals and, once appended, the basis; the sparse form carries
// primal values alone. The branches at the end of the loop check that the reader marks as valid
// just what the file held.
TEST(VavoFiles, RawSolutionAndBasisRoundTripWithLongNames) {
  named_model nm;
  ASSERT_TRUE(nm.result.optimal);
  const auto dir = vavo_test::temp_dir();
  for (int style : {vavo::kSolutionStyleRaw, vavo::kSolutionStyleSparse}) {
    const std::string path = (dir / ("sol" + std::to_string(style) + ".txt")).string();
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    auto& r = nm.result.run;
    vavo::writeSolutionFile(f, r.options, nm.model, r.basis, r.solution, r.info, r.model_status, style);
    // The basis is a section of its own, written to the same open stream after the solution. The
    // reader gets it back through the heading line put in front of it.
    if (style == vavo::kSolutionStyleRaw) {
      std::fputs("\n# Basis\n", f);
      vavo::writeBasisFile(f, r.options, nm.model.lp_, r.basis);
    }
    // The text may still sit in the stream's buffer, so the file has to be closed before it is
    // read back.
    ASSERT_EQ(std::fclose(f), 0);
    vavo::HgLp lp = nm.model.lp_;
    // Basis and solution start empty, so whatever is compared below must have come from the file.
    vavo::HgBasis basis;
    vavo::HgSolution solution;
    ASSERT_EQ(vavo::readSolutionFile(path, r.options, lp, basis, solution, style), HgStatus::Ok) << slurp(path);
    ASSERT_TRUE(solution.value_valid);
    // Values pass through decimal text and are compared within a small tolerance, while the basis
    // statuses further down must match exactly.
    for (int j = 0; j < lp.num_col_; j++) EXPECT_NEAR(solution.col_value[j], r.solution.col_value[j], 1e-11);
    for (int i = 0; i < lp.num_row_; i++) EXPECT_NEAR(solution.row_value[i], r.solution.row_value[i], 1e-10);
    if (style == vavo::kSolutionStyleRaw) {
      ASSERT_TRUE(solution.dual_valid);
      for (int j = 0; j < lp.num_col_; j++) EXPECT_NEAR(solution.col_dual[j], r.solution.col_dual[j], 1e-11);
      for (int i = 0; i < lp.num_row_; i++) EXPECT_NEAR(solution.row_dual[i], r.solution.row_dual[i], 1e-11);
      EXPECT_TRUE(basis.valid);
      EXPECT_EQ(basis.col_status, r.basis.col_status);
      EXPECT_EQ(basis.row_status, r.basis.row_status);
    } else {
      EXPECT_FALSE(solution.dual_valid);
      EXPECT_FALSE(basis.valid);
    }
  }
  // The MIPLIB form: "=obj=" and then names and values, in any order.
  const std::string obj = (dir / "obj.sol").string();
  {
    // The inner block closes the stream, which flushes the text before the reader opens the file.
    std::ofstream o(obj);
    o << "=obj= 12.5\n" << nm.model.lp_.col_names_[3] << " 2.5\n" << nm.model.lp_.col_names_[0] << " -1\n";
  }
  vavo::HgLp lp = nm.model.lp_;
  vavo::HgBasis basis;
  vavo::HgSolution solution;
  ASSERT_EQ(vavo::readSolutionFile(obj, nm.result.run.options, lp, basis, solution, 0), HgStatus::Ok);
  // Columns the file does not name read as zero. The -1 for column 0 lies below its lower bound of
  // 0 and is accepted, so the reader does not check values against bounds.
  EXPECT_EQ(solution.col_value, (std::vector<double>{-1, 0, 0, 2.5, 0}));
  std::vector<double> rows;
  vavo::calculateRowValuesQuad(lp, solution.col_value, rows);
  // This form has no row values. The reader computes them from the columns, and they must equal
  // the result of calculateRowValuesQuad exactly.
  EXPECT_EQ(solution.row_value, rows);
}

TEST(VavoFiles, BasisFileReadsByNameInAnyOrderAndV1ByPosition) {
  named_model nm;
  const auto& lp0 = nm.model.lp_;
  const auto& b0 = nm.result.run.basis;
  ASSERT_TRUE(b0.valid);
  // Entries reversed: the names place them.
  std::string text = "Solver_basis_file v2\nValid\n# Columns 5\n";
  // A status is written as its integer value after the name, one entry to a line.
  for (int j = 4; j >= 0; j--) text += lp0.col_names_[j] + " " + std::to_string(int(b0.col_status[j])) + "\n";
  text += "# Rows 3\n";
  for (int i = 2; i >= 0; i--) text += lp0.row_names_[i] + " " + std::to_string(int(b0.row_status[i])) + "\n";
  const auto dir = vavo_test::temp_dir();
  const std::string path = test_files::write_file(dir / "rev.bas", text);
  vavo::HgLp lp = lp0;
  vavo::HgBasis basis;
  // readBasisFile fills entries that already exist, so both vectors need their full size before
  // the call.
  basis.col_status.assign(5, HgBasisStatus::kNonbasic);
  basis.row_status.assign(3, HgBasisStatus::kNonbasic);
  vavo::HgOptions options;
  options.output_flag = false;
  EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, basis, path), HgStatus::Ok);
  EXPECT_EQ(basis.col_status, b0.col_status);
  EXPECT_EQ(basis.row_status, b0.row_status);

  // Version 1 lines hold a status and no name, so their order must be that of the LP. The file is
  // read completely, yet the result is a warning and not Ok.
  std::string v1 = "Solver_basis_file v1\nValid\n# Columns 5\n";
  for (int j = 0; j < 5; j++) v1 += std::to_string(int(b0.col_status[j])) + "\n";
  v1 += "# Rows 3\n";
  for (int i = 0; i < 3; i++) v1 += std::to_string(int(b0.row_status[i])) + "\n";
  vavo::HgBasis basis1;
  basis1.col_status.assign(5, HgBasisStatus::kNonbasic);
  basis1.row_status.assign(3, HgBasisStatus::kNonbasic);
  EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, basis1, test_files::write_file(dir / "v1.bas", v1)),
            HgStatus::Warning);
  EXPECT_EQ(basis1.col_status, b0.col_status);

  // "None" leaves the statuses and clears valid.
  vavo::HgBasis none = b0;
  EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, none,
                                test_files::write_file(dir / "none.bas", "Solver_basis_file v2\nNone\n")),
            HgStatus::Ok);
  EXPECT_FALSE(none.valid);
  EXPECT_EQ(none.col_status, b0.col_status);
}

// The reader trusts the file past its version and count checks: a status is stored as its low
// byte, and what was read before an error stays (callers read into
// a copy and check it).
TEST(VavoFiles, BasisFileReadingStopsOnlyAtItsChecks) {
  // This LP serves for its counts and names, two columns and one row; it is not solved.
  vavo::HgLp lp = randomLp(3, 2, 1, false);
  lp.col_names_ = {"c0", "c1"};
  lp.row_names_ = {"r0"};
  using S = HgBasisStatus;
  // In the texts below, 0 reads back as L, 1 as B and 2 as U.
  const S N = S::kNonbasic, Z = S::kZero, U = S::kUpper, L = S::kLower, B = S::kBasic;
  const std::string head = "Solver_basis_file v2\nValid\n";
  // The statuses are those expected after the call, which starts from columns N, Z and row U.
  // Start values still present in a case therefore mark entries the reader did not reach.
  struct Case {
    std::string text;
    HgStatus result;
    std::vector<S> cols, rows;
  };
  // The cases break off at later and later points of the file: header, validity line, column
  // count, column entries, row count, row entries. Where the columns come as c1 0 and then c0 1,
  // the names place them, so the result is B, L. A status of -1 is kept as 255 and the read still
  // returns Ok.
  const std::vector<Case> cases = {
      {"", HgStatus::Error, {N, Z}, {U}},
      {"Solver_basis_file", HgStatus::Error, {N, Z}, {U}},
      {"Solver_basis_file v3\nValid\n# Columns 2\nc0 0\nc1 1\n# Rows 1\nr0 0\n", HgStatus::Error, {N, Z}, {U}},
      {"Solver_basis_file v2\n", HgStatus::Error, {N, Z}, {U}},
      {head, HgStatus::Error, {N, Z}, {U}},
      {head + "# Columns two\nc0 0\nc1 1\n# Rows 1\nr0 0\n", HgStatus::Error, {N, Z}, {U}},
      {head + "# Columns 3\nc0 0\nc1 1\nc1 1\n# Rows 1\nr0 0\n", HgStatus::Error, {N, Z}, {U}},
      // the first entry stays when the second name is unknown
      {head + "# Columns 2\nc0 0\nc9 1\n# Rows 1\nr0 0\n", HgStatus::Error, {L, Z}, {U}},
      // the columns stay when the rows' count is wrong
      {head + "# Columns 2\nc1 0\nc0 1\n# Rows 2\nr0 0\nr0 0\n", HgStatus::Error, {B, L}, {U}},
      {head + "# Columns 2\nc0 0\nc1 1\n", HgStatus::Error, {L, B}, {U}},
      // a status outside 0-4 is stored as its low byte
      {head + "# Columns 2\nc0 5\nc1 1\n# Rows 1\nr0 7\n", HgStatus::Ok, {S(5), B}, {S(7)}},
      {head + "# Columns 2\nc0 -1\nc1 1\n# Rows 1\nr0 0\n", HgStatus::Ok, {S(255), B}, {L}},
      // a missing last entry: its empty name is not found
      {head + "# Columns 2\nc0 2\nc1 1\n# Rows 1\n", HgStatus::Error, {U, B}, {U}},
      {"Solver_basis_file v2\nNone\n", HgStatus::Ok, {N, Z}, {U}},
  };
  vavo::HgOptions options;
  options.output_flag = false;
  const auto dir = vavo_test::temp_dir();
  for (size_t k = 0; k < cases.size(); k++) {
    SCOPED_TRACE(cases[k].text);
    vavo::HgBasis basis;
    // The flag is raised before the call so that the check below can tell whether the reader
    // cleared it.
    basis.valid = true;
    basis.col_status = {N, Z};
    basis.row_status = {U};
    const std::string path = test_files::write_file(dir / ("bad" + std::to_string(k) + ".bas"), cases[k].text);
    EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, basis, path), cases[k].result);
    // Just the None case clears the flag. It stays true after an error, so a caller has to go by
    // the returned status to know that the read failed.
    EXPECT_EQ(basis.valid, cases[k].text.find("None") == std::string::npos);
    EXPECT_EQ(basis.col_status, cases[k].cols);
    EXPECT_EQ(basis.row_status, cases[k].rows);
  }
  vavo::HgBasis basis;
  EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, basis, (dir / "missing.bas").string()), HgStatus::Error);
  // A basis shorter than the LP: a name whose column lies past its statuses is refused, not written
  // past their end.
  vavo::HgBasis short_basis;
  // The count of 1 in the file agrees with this one status, but c1 is the LP's column 1 and would
  // need a second one.
  short_basis.col_status = {N};
  short_basis.row_status = {U};
  const std::string shorter =
      test_files::write_file(dir / "short.bas", head + "# Columns 1\nc1 0\n# Rows 1\nr0 0\n");
  EXPECT_EQ(vavo::readBasisFile(options.log_options, lp, short_basis, shorter), HgStatus::Error);
  EXPECT_EQ(short_basis.col_status, std::vector<S>({N}));
}

// Unlike the basis reader on its own, the solution reader gives all or nothing: unless the result
// is Ok, the caller's solution and basis keep their old contents, however far the reading got.
TEST(VavoFiles, MalformedSolutionFilesChangeNothing) {
  vavo::HgLp lp = randomLp(3, 2, 1, false);
  lp.col_names_ = {"c0", "c1"};
  lp.row_names_ = {"r0"};
  // The pieces follow the order of a raw file: heading and primal status, columns, rows, duals. A
  // case joins the intact pieces it needs and then breaks the next one, so the failure comes at
  // the intended section.
  const std::string top = "Model_name = m\nModel_status = Optimal\n\n# Primal solution values\nFeasible\nObjective 1\n";
  const std::string cols = "# Columns 2\nc0 1\nc1 2\n";
  const std::string rows = "# Rows 1\nr0 3\n";
  const std::string duals = "\n# Dual solution values\nFeasible\n# Columns 2\nc0 0\nc1 0\n# Rows 1\nr0 0\n";
  struct bad_case {
    std::string text;
    HgStatus expect;
  };
  // Two cases expect a warning: a version 1 basis section and a file whose primal section is None.
  // They are in the same list because a warning stores nothing either. The count 99999999999 does
  // not fit a 32-bit int and must be refused, not wrapped to some other number.
  const std::vector<bad_case> bad = {
      {"", HgStatus::Error},
      {"Model_name = m\nModel_status = Optimal\n", HgStatus::Error},
      {top, HgStatus::Error},
      {top + "# Columns 3x\n", HgStatus::Error},
      {top + "# Columns -\n", HgStatus::Error},
      {top + "# Columns 99999999999\n", HgStatus::Error},
      {top + "Columns 2\nc0 1\nc1 2\n", HgStatus::Error},
      {top + "# Columns 3\nc0 1\nc1 2\nc1 2\n", HgStatus::Error},
      {top + "# Columns 2\nc0 1\n", HgStatus::Error},
      {top + "# Columns 2\nc0 1\nc1 abc\n", HgStatus::Error},
      {top + "# Columns 2\nc0 1\nc7 2\n", HgStatus::Error},
      {top + "# Columns -1\nc0 1\n", HgStatus::Error},
      {top + cols + rows + "\n# Dual solution values\nFeasible\n# Columns 2\nc0 0\n", HgStatus::Error},
      {top + cols + rows + duals + "\n# Basis\nSolver_basis_file v2\nValid\n# Columns 2\nc9 0\nc1 1\n# Rows 1\nr0 0\n",
       HgStatus::Error},
      {top + cols + rows + duals + "\n# Basis\nSolver_basis_file v1\nValid\n# Columns 2\n0\n1\n# Rows 1\n0\n",
       HgStatus::Warning},
      {top + cols + rows + duals + "\n# Basis\nSolver_basis_file v2\nValid\n# Columns 2\nc0 0\n", HgStatus::Error},
      {"Model_name = m\nModel_status = Infeasible\n\n# Primal solution values\nNone\n", HgStatus::Warning},
      {"=obj= 3\nc0 1\nc5 2\n", HgStatus::Error},
      {"=obj= 3\nc0 1\nc1\n", HgStatus::Error},
      {"=obj= 3\nc0 1\nc1 two\n", HgStatus::Error},
  };
  vavo::HgOptions options;
  options.output_flag = false;
  const auto dir = vavo_test::temp_dir();
  for (size_t k = 0; k < bad.size(); k++) {
    vavo::HgSolution solution;
    // The values 7, 8 and 9 are given by none of the texts, so finding them afterwards shows that
    // nothing was stored.
    solution.value_valid = true;
    solution.col_value = {7, 8};
    solution.row_value = {9};
    vavo::HgBasis basis;
    basis.valid = true;
    basis.col_status = {HgBasisStatus::kNonbasic, HgBasisStatus::kZero};
    basis.row_status = {HgBasisStatus::kBasic};
    const std::string path = test_files::write_file(dir / ("bad" + std::to_string(k) + ".sol"), bad[k].text);
    // A new copy for each case keeps anything the reader does to the LP from reaching the next
    // one.
    vavo::HgLp copy = lp;
    EXPECT_EQ(vavo::readSolutionFile(path, options, copy, basis, solution, 0), bad[k].expect) << bad[k].text;
    EXPECT_EQ(solution.col_value, (std::vector<double>{7, 8})) << bad[k].text;
    EXPECT_EQ(solution.row_value, (std::vector<double>{9}));
    EXPECT_TRUE(solution.value_valid);
    EXPECT_TRUE(basis.valid);
    EXPECT_EQ(basis.col_status[0], HgBasisStatus::kNonbasic);
  }
  // Without column names the sparse form's index places the value: one past either end is refused.
  vavo::HgLp unnamed = lp;
  unnamed.col_names_.clear();
  // A negative column count marks the sparse form, whose entries hold a name, a value and an
  // index. With two columns the valid indices are 0 and 1, so 7, -1 and 2 all fall outside.
  for (const char* entry : {"x 1 7\n", "x 1 -1\n", "x 1 2\n"}) {
    vavo::HgSolution solution;
    solution.col_value = {7, 8};
    vavo::HgBasis basis;
    const std::string path =
        test_files::write_file(dir / "sparse.sol", top + "# Columns -1\n" + std::string(entry));
    EXPECT_EQ(vavo::readSolutionFile(path, options, unnamed, basis, solution, 0), HgStatus::Error) << entry;
    EXPECT_EQ(solution.col_value, (std::vector<double>{7, 8})) << entry;
  }
  vavo::HgSolution solution;
  vavo::HgBasis basis;
  // This reads the empty file that the first loop wrote as case 0, now with style 1.
  EXPECT_EQ(vavo::readSolutionFile((dir / "bad0.sol").string(), options, lp, basis, solution, 1), HgStatus::Error);
  // A complete file without duals or basis still reads, with row values from the file.
  const std::string good = test_files::write_file(dir / "good.sol", top + cols + rows);
  EXPECT_EQ(vavo::readSolutionFile(good, options, lp, basis, solution, 0), HgStatus::Ok);
  EXPECT_EQ(solution.col_value, (std::vector<double>{1, 2}));
  EXPECT_EQ(solution.row_value, (std::vector<double>{3}));
}

TEST(VavoFiles, SolutionReaderLineOperations) {
  const auto dir = vavo_test::temp_dir();
  // The value matters just for accepted lines; for the others it is a filler that is not compared.
  struct count_case {
    std::string line;
    bool ok;
    int value;
  };
  // A line needs the hash, a keyword and a number that uses up its whole word: 3x and a lone minus
  // sign fail. 2147483648 is one more than the largest 32-bit int. The line with Columns first has
  // three words but no hash.
  const std::vector<count_case> counts = {{"# Columns 12\n", true, 12},  {"# Rows -3\n", true, -3},
                                          {"# Columns 3x\n", false, 0},  {"# Columns -\n", false, 0},
                                          {"# Columns 2147483648\n", false, 0}, {"Columns 2 3\n", false, 0},
                                          {"# Columns\n", false, 0},      {"", false, 0}};
  for (size_t k = 0; k < counts.size(); k++) {
    std::ifstream in(test_files::write_file(dir / ("count" + std::to_string(k)), counts[k].line));
    std::string hash, keyword, value_text;
    int value = 0;
    EXPECT_EQ(vavo::readSolutionFileHashKeywordIntLineOk(hash, keyword, value_text, value, in), counts[k].ok)
        << counts[k].line;
    if (counts[k].ok) EXPECT_EQ(value, counts[k].value);
  }
  {
    // The helpers share one stream and take one line at a time. The first must drop the rest of
    // its line, or the second would start at 1.5 instead of c1. After the third line nothing is
    // left, so the keyword and ignore helpers report failure.
    std::ifstream in(test_files::write_file(dir / "ids", "c0 1.5 rest of line\nc1 2.5 7\nc2 -1\n"));
    std::string id;
    double value = 0;
    int index = 0;
    ASSERT_TRUE(vavo::readSolutionFileIdIgnoreLineOk(id, in));
    EXPECT_EQ(id, "c0");
    ASSERT_TRUE(vavo::readSolutionFileIdDoubleIntLineOk(id, value, index, in));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(index, 7);
    ASSERT_TRUE(vavo::readSolutionFileIdDoubleLineOk(id, value, in));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(vavo::readSolutionFileKeywordLineOk(id, in));
    EXPECT_FALSE(vavo::readSolutionFileIgnoreLineOk(in));
    // The error return both closes the stream and supplies the status, so a reader can leave in
    // one statement.
    EXPECT_EQ(vavo::readSolutionFileErrorReturn(in), HgStatus::Error);
    EXPECT_FALSE(in.is_open());
  }
  // The return stores the work copies only for Ok, and closes the stream on every path.
  vavo::HgSolution solution, read_solution;
  vavo::HgBasis basis, read_basis;
  solution.col_value = {1};
  read_solution.col_value = {2};
  read_solution.value_valid = true;
  read_basis.valid = true;
  // Ok has to come last. The targets are shared by the three rounds and Ok overwrites them, so a
  // later round would find 2 where it expects 1.
  for (HgStatus status : {HgStatus::Warning, HgStatus::Error, HgStatus::Ok}) {
    std::ifstream in(test_files::write_file(dir / "ret", "x\n"));
    EXPECT_EQ(vavo::readSolutionFileReturn(status, solution, basis, read_solution, read_basis, in), status);
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(solution.col_value[0], status == HgStatus::Ok ? 2 : 1);
    EXPECT_EQ(basis.valid, status == HgStatus::Ok);
  }
}

TEST(VavoFiles, RangingWriterReportsAFailedWrite) {
  named_model nm;
  const auto dir = vavo_test::temp_dir();
  // The file must exist, since opening a missing one for reading would give a null stream.
  const std::string path = test_files::write_file(dir / "ro.txt", "x");
  FILE* f = std::fopen(path.c_str(), "r");  // writes to a read-only stream fail
  ASSERT_NE(f, nullptr);
  auto& r = nm.result.run;
  vavo::HgRanging ranging;
  EXPECT_EQ(vavo::writeRangingFile(f, nm.model.lp_, 0, r.basis, r.solution, ranging, 0), HgStatus::Error);
  // The writer leaves the stream open even when it fails; closing it remains the caller's job.
  std::fclose(f);
}

// A small write sits in the stream's buffer until the close, so only the close shows a full device; a
// large one fails on the way (as on a disk that fills), and the stream's error flag keeps that for the close.
TEST(VavoFiles, SolverWritersReportAFailedClose) {
  // This Linux device opens normally but fails writes with a no-space error, so the failure comes
  // from writing and not from opening. Systems without it skip the test.
  if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full";
  // Five columns give output small enough for the buffer, and 2000 columns give the large write.
  for (int n : {5, 2000}) {
    SCOPED_TRACE(n);
    vavo::vavo_solver s;
    s.setOptionValue("output_flag", false);
    ASSERT_EQ(s.passModel(randomLp(7, n, 3, false)), HgStatus::Ok);
    ASSERT_EQ(s.run(), HgStatus::Ok);
    for (int style = -1; style <= 4; style++)  // 2, 3: Glpsol
      EXPECT_EQ(s.writeSolution("/dev/full", style), HgStatus::Error) << style;
    EXPECT_EQ(s.writeBasis("/dev/full"), HgStatus::Error);
    EXPECT_EQ(s.writeOptions("/dev/full", false), HgStatus::Error);
  }
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  ASSERT_EQ(s.passModel(randomLp(7, 5, 3, false)), HgStatus::Ok);
  // The model writers are chosen by the file's extension: links to /dev/full under those names.
  for (const char* name : {"full.mps", "full.lp"}) {
    const std::filesystem::path link = vavo_test::temp_dir() / name;
    // A link left by an earlier run would make create_symlink throw. Removing it deletes the link
    // and not the device it points to.
    std::filesystem::remove(link);
    std::filesystem::create_symlink("/dev/full", link);
    EXPECT_EQ(s.writeModel(link.string()), HgStatus::Error) << name;
  }
}

// A run's file steps: a failed one is not hidden by a later one that succeeds.
TEST(VavoFiles, RunReportsAFailedFileStepBeforeASuccessfulOne) {
  const auto dir = vavo_test::temp_dir();
  // The folder is not created, so opening this path for writing fails.
  const std::string missing = (dir / "no_such_dir" / "iis.lp").string();
  const std::string solution = (dir / "solution.txt").string();
  for (bool iis_fails : {false, true}) {
    SCOPED_TRACE(iis_fails ? "IIS model to a missing folder" : "IIS model to a good path");
    vavo::vavo_solver s;
    s.setOptionValue("output_flag", false);
    ASSERT_EQ(s.passModel(randomLp(7, 5, 3, false)), HgStatus::Ok);
    // The IIS model is the earlier of the two file steps and the solution file the later, so the
    // failure is placed where a success follows it.
    s.setOptionValue("write_iis_model_file", iis_fails ? missing : (dir / "iis.lp").string());
    s.setOptionValue("write_solution_file", solution);
    // An old solution file would satisfy the existence check below even if this run had written
    // none.
    std::remove(solution.c_str());
    // (a model without names gets a warning when its names are made up for the solution file)
    const HgStatus status = s.run();
    if (iis_fails)
      EXPECT_EQ(status, HgStatus::Error);
    else
      EXPECT_NE(status, HgStatus::Error);
    // A failed file step shows in the returned status alone; the model status still tells how the
    // solve ended.
    EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
    EXPECT_TRUE(std::ifstream(solution).good());  // the later step still ran
  }
}

TEST(VavoFiles, OptionsFileRoundTripsAndMarkdownListsOptions) {
  vavo::HgOptions options;
  options.output_flag = false;
  // One integer, one real and one string option are changed, so the round trip covers three kinds
  // of value.
  ASSERT_EQ(vavo::setLocalOptionValue(options.log_options, "simplex_strategy", options.records, 4),
            vavo::OptionStatus::kOk);
  // The value has 14 significant digits and is compared exactly after reading, so a writer that
  // printed fewer would fail here.
  ASSERT_EQ(vavo::setLocalOptionValue(options.log_options, "primal_feasibility_tolerance", options.records,
                                      1.2345678901234e-8),
            vavo::OptionStatus::kOk);
  ASSERT_EQ(vavo::setLocalOptionValue(options.log_options, "presolve", options.log_options, options.records,
                                      std::string("false")),
            vavo::OptionStatus::kOk);
  const auto dir = vavo_test::temp_dir();
  // The first pass writes the full list, the second just the options that differ from their
  // defaults. Both must restore the three changed values into fresh options.
  for (bool deviations : {false, true}) {
    const std::string path = (dir / (deviations ? "dev.set" : "all.set")).string();
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_EQ(vavo::writeOptionsToFile(f, options.log_options, options.records, deviations, vavo::HgFileType::kFull),
              HgStatus::Ok);
    std::fclose(f);
    vavo::HgOptions back;
    back.output_flag = false;
    ASSERT_EQ(vavo::loadOptionsFromFile(back.log_options, back, path), HgStatus::Ok);
    EXPECT_EQ(back.simplex_strategy, 4);
    EXPECT_EQ(back.primal_feasibility_tolerance, 1.2345678901234e-8);
    EXPECT_EQ(back.presolve, "false");
    if (deviations) {
      // The time limit was left at its default, so a file of deviations must not mention it.
      EXPECT_EQ(slurp(path).find("time_limit"), std::string::npos);
    }
  }
  const std::string md = (dir / "opts.md").string();
  FILE* f = std::fopen(md.c_str(), "w");
  ASSERT_EQ(vavo::writeOptionsToFile(f, options.log_options, options.records, false, vavo::HgFileType::kMd),
            HgStatus::Ok);
  std::fclose(f);
  const std::string text = slurp(md);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // checks that the text begins with the title.
  EXPECT_EQ(text.rfind("# [List of options](@id option-definitions)\n", 0), 0u);
  // In the heading the underscore is escaped with a backslash for Markdown, while in the link id
  // it becomes a hyphen.
  EXPECT_NE(text.find("## [output\\_flag](@id option-output-flag)\n"), std::string::npos);
  EXPECT_EQ(text.find("simplex_crash_strategy"), std::string::npos);  // advanced: never listed
}

// Ranging: within a reported range the basis stays optimal (the objective is linear in the moved
// cost or value); just beyond it the re-solved objective leaves that line.
// The ranging of a solve: the solver object of that solve, engine included, as the solver builds it.
HgStatus rangingOf(vavo::HgLp& lp, vavo_test::lp_run& r, vavo::HgRanging& ranging) {
  // The LP passed in must be the one the run solved, with the scaling the run gave it, because the
  // engine's data belongs to that form.
  vavo::HgLpSolverObject so(lp, r.basis, r.solution, r.info, r.ekk, r.callback, r.options, r.timer, r.call_time);
  // The constructor does not receive the model status, and ranging refuses anything but an optimal
  // one, so it has to be set before the call.
  so.model_status_ = r.model_status;
  return vavo::getRangingData(ranging, so);
}

void checkRanging(unsigned seed, bool maximize) {
  // This copy stays as generated and is the base for each re-solve; the run works on solved_lp and
  // may scale it.
  const vavo::HgLp lp = randomLp(seed, 7, 5, maximize);
  vavo::HgLp solved_lp = lp;
  vavo_test::lp_run r;
  r.solve(solved_lp);
  ASSERT_EQ(r.model_status, vavo::HgModelStatus::kOptimal);
  vavo::HgRanging ranging;
  ASSERT_EQ(rangingOf(solved_lp, r, ranging), HgStatus::Ok);
  ASSERT_TRUE(ranging.valid);
  // The cost records have room for columns and rows, 7 + 5 = 12 entries, although just the first
  // seven are computed.
  ASSERT_EQ(ranging.col_cost_up.value.size(), size_t(lp.num_col_ + lp.num_row_));
  // The factor turns an objective change into a gain: positive means better for both senses.
  const double z = r.info.objective_function_value, better = maximize ? 1.0 : -1.0;
  const double tol = 1e-7 * (1 + std::fabs(z));
  // The engine solved the scaled LP: ranging reads it in the LP's own units.
  EXPECT_TRUE(solved_lp.scale_.has_scaling);
  int checked_inside = 0, checked_outside = 0, checked_infinite = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    // While the basis holds, a change d in this cost moves the objective by d times x, which gives
    // the line the re-solves are compared with.
    const double c = lp.col_cost_[j], x = r.solution.col_value[j];
    for (int side = 0; side < 2; side++) {
      const auto& rec = side ? ranging.col_cost_up : ranging.col_cost_down;
      const double limit = rec.value[j];
      if (!std::isfinite(limit)) {
        // No basis change however far the cost moves that way.
        ASSERT_EQ(limit, side ? kHgInf : -kHgInf);
        EXPECT_EQ(rec.in_var[j], -1);
        bool optimal;
        vavo::HgLp moved = lp;
        // Costs here lie between -3 and 3, so a shift of 50 is far beyond their range. A column at
        // value 0 must leave the objective at z, and one at value 2 must move it by 100.
        moved.col_cost_[j] = c + (side ? 50.0 : -50.0);
        EXPECT_NEAR(resolveObjective(moved, optimal), z + (moved.col_cost_[j] - c) * x, tol) << "cost far " << j;
        EXPECT_TRUE(optimal);
        checked_infinite++;
        continue;
      }
      // With the limit practically at the present cost, the inner and outer points would coincide
      // and show nothing.
      if (std::fabs(limit - c) < 1e-6) continue;
      EXPECT_NEAR(rec.objective[j], z + (limit - c) * x, tol);
      bool optimal;
      vavo::HgLp moved = lp;
      // The test points sit at nine tenths of the way to the limit and one tenth past it. A cost
      // of 1 with limit 3 is tried at 2.8 and 3.2.
      moved.col_cost_[j] = c + 0.9 * (limit - c);
      EXPECT_NEAR(resolveObjective(moved, optimal), z + (moved.col_cost_[j] - c) * x, tol) << "cost in " << j;
      checked_inside++;
      moved.col_cost_[j] = limit + 0.1 * (limit - c);
      const double out = resolveObjective(moved, optimal);
      // Past its range a cost may change sign, and a column without an upper bound can then make
      // the LP unbounded, which leaves no objective to compare.
      if (optimal) {
        // The old solution stays feasible when a cost changes and its objective lies on the line,
        // so a new optimal basis can only do better. When minimizing, a line value of 10 and a
        // result of 9.5 give a gain of 0.5.
        EXPECT_GT(better * (out - (z + (moved.col_cost_[j] - c) * x)), tol) << "cost out " << j;
        checked_outside++;
      }
    }
  }
  // Bounds: fix a column or a row activity at a value within or beyond its range.
  for (int k = 0; k < lp.num_col_ + lp.num_row_; k++) {
    const bool col = k < lp.num_col_;
    const int i = col ? k : k - lp.num_col_;
    const double x = col ? r.solution.col_value[i] : r.solution.row_value[i];
    for (int side = 0; side < 2; side++) {
      const auto& rec = col ? (side ? ranging.col_bound_up : ranging.col_bound_down)
                            : (side ? ranging.row_bound_up : ranging.row_bound_down);
      const double limit = rec.value[i], limit_obj = rec.objective[i];
      if (!std::isfinite(limit) || std::fabs(limit - x) < 1e-6 || !std::isfinite(limit_obj)) continue;
      // Setting both bounds to v forces the column or row activity to that value, and a fresh copy
      // keeps one trial from affecting the next.
      auto fixed_at = [&](double v, bool& optimal) {
        vavo::HgLp moved = lp;
        if (col) {
          moved.col_lower_[i] = moved.col_upper_[i] = v;
        } else {
          moved.row_lower_[i] = moved.row_upper_[i] = v;
        }
        return resolveObjective(moved, optimal);
      };
      // The slope comes from two known points, the present optimum and the reported limit. With x
      // = 2, z = 10, limit 4 and limit objective 14 it is 2, so the inner point 3.8 must give
      // 13.6.
      const double slope = (limit_obj - z) / (limit - x);
      bool optimal;
      const double inside = x + 0.9 * (limit - x);
      EXPECT_NEAR(fixed_at(inside, optimal), z + slope * (inside - x), tol) << "bound in " << k << " side " << side;
      EXPECT_TRUE(optimal);
      checked_inside++;
      // Beyond a range that ends at the variable's own bound nothing changes: skip those.
      if (rec.in_var[i] == k || rec.out_var[i] == k || rec.in_var[i] == -1) continue;
      const double outside = limit + 0.1 * (limit - x);
      const double out = fixed_at(outside, optimal);
      // A value past the limit can make the LP infeasible; such a trial is not counted.
      if (optimal) {
        // The sign is the reverse of the cost check. Forcing a variable past its range costs more
        // than the line predicts, since the optimum is convex in the fixed value when minimizing
        // and concave when maximizing. In the same example, the outer point 4.2 must give more
        // than 14.4.
        EXPECT_GT(-better * (out - (z + slope * (outside - x))), tol) << "bound out " << k << " side " << side;
        checked_outside++;
      }
    }
  }
  // Many entries are passed over above, so these minimums make sure that enough comparisons of
  // each kind really took place.
  EXPECT_GT(checked_inside, 10);
  EXPECT_GT(checked_outside, 3);
  EXPECT_GT(checked_infinite, 0);
  // Only the column entries of the cost records are computed.
  for (int i = lp.num_col_; i < lp.num_col_ + lp.num_row_; i++)
    for (const auto* rec : {&ranging.col_cost_up, &ranging.col_cost_down}) {
      EXPECT_EQ(rec->value[i], 0.0);
      EXPECT_EQ(rec->in_var[i], 0);
      EXPECT_EQ(rec->out_var[i], 0);
    }
}

TEST(VavoRanging, AgreesWithResolvesInsideAndOutside) {
  // A fatal assertion leaves just the checkRanging call it is in, so the remaining seeds still
  // run.
  for (unsigned seed : {1u, 2u, 3u}) checkRanging(seed, false);
  for (unsigned seed : {4u, 5u}) checkRanging(seed, true);
}

// x1 >= 1 and x2 = x3 with x2 free, nonbasic at zero with a zero dual, and x3 <= 5 basic: x2 meets x3
// moving up and nothing moving down, so x3's downward range has no blocking row. Fixing x3 at any
// value below 0 keeps the objective (x2 follows it), so the range runs to x3's own lower bound.
TEST(VavoRanging, FreeNonbasicWithOneBlockingSide) {
  vavo_test::DenseLp d;
  // The first row holds x1 alone and the second is x2 - x3, fixed at 0 by its equal bounds.
  d.a = {{1, 0, 0}, {0, 1, -1}};
  d.rowLower = {1, 0};
  d.rowUpper = {kHgInf, 0};
  d.colLower = {0, -kHgInf, -kHgInf};
  d.colUpper = {10, kHgInf, 5};
  d.cost = {1, 0, 0};
  vavo::HgLp lp = d.toLp();
  vavo_test::lp_run r;
  // The starting basis leads to the vertex x1 = 1, x2 = x3 = 0. Another optimal basis could have
  // x2 basic instead, and the case under test would not arise, so the assertions after the solve
  // confirm these statuses.
  r.basis.col_status = {HgBasisStatus::kBasic, HgBasisStatus::kZero, HgBasisStatus::kBasic};
  r.basis.row_status = {HgBasisStatus::kLower, HgBasisStatus::kLower};
  r.basis.valid = true;
  r.solve(lp);
  ASSERT_EQ(r.model_status, vavo::HgModelStatus::kOptimal);
  ASSERT_EQ(r.basis.col_status[1], HgBasisStatus::kZero);
  ASSERT_EQ(r.basis.col_status[2], HgBasisStatus::kBasic);
  vavo::HgRanging ranging;
  ASSERT_EQ(rangingOf(lp, r, ranging), HgStatus::Ok);
  const double z = r.info.objective_function_value;
  EXPECT_EQ(z, 1.0);
  // The objective stays at z along the whole unbounded range, and with no basis change there is no
  // entering or leaving variable, hence the two -1 entries.
  EXPECT_EQ(ranging.col_bound_down.value[2], -kHgInf);
  EXPECT_EQ(ranging.col_bound_down.objective[2], z);
  EXPECT_EQ(ranging.col_bound_down.in_var[2], -1);
  EXPECT_EQ(ranging.col_bound_down.out_var[2], -1);
  for (double v : {-1.0, -100.0}) {
    vavo::HgLp moved = d.toLp();
    moved.col_lower_[2] = moved.col_upper_[2] = v;
    bool optimal;
    // x1 stays at 1 with cost 1 and the other costs are zero, so the objective is exactly 1 and
    // needs no tolerance.
    EXPECT_EQ(resolveObjective(moved, optimal), z) << v;
    EXPECT_TRUE(optimal);
  }
}

TEST(VavoRanging, RefusesWithoutOptimalBasisAndWritesNoneWhenInvalid) {
  vavo::HgLp lp = randomLp(1, 4, 2, false);
  vavo_test::lp_run r;
  r.solve(lp);
  vavo::HgRanging ranging;
  // The flag is raised first to show that a refusal clears it, so old ranging data cannot pass for
  // the result of this call.
  ranging.valid = true;
  const vavo::HgModelStatus optimal = r.model_status;
  r.model_status = vavo::HgModelStatus::kInfeasible;
  EXPECT_EQ(rangingOf(lp, r, ranging), HgStatus::Error);
  EXPECT_FALSE(ranging.valid);
  // An engine that no longer holds the basis has nothing to range.
  r.model_status = optimal;
  r.ekk.invalidate();
  EXPECT_EQ(rangingOf(lp, r, ranging), HgStatus::Error);
  const auto dir = vavo_test::temp_dir();
  const std::string path = (dir / "rng.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  // The two refusals left the ranging invalid. Writing it is still a success: the writer puts a
  // single None line in the file.
  EXPECT_EQ(vavo::writeRangingFile(f, lp, 0, r.basis, r.solution, ranging, 0), HgStatus::Ok);
  std::fclose(f);
  EXPECT_EQ(slurp(path), "None\n");
}

}  // namespace

}  // namespace vavo_files_test
