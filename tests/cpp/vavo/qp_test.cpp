// The active-set QP solver: every shared QP by both readers and in maximisation form, KKT-checked in
// long double; random small QPs against active-set enumeration; planted optima of 10^2 to 10^3
// columns; the settings table and a hot start; statuses; the closed-form start's cases. ICrash and
// the crossover bridge on equality-row LPs.
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <tuple>

#include "../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/icrash/ICrash.hpp"
#include "vavo/icrash/ICrashUtil.hpp"
#include "vavo/qp/a_quass.hpp"
#include "vavo/qp/basis1.hpp"
#include "vavo/qp/factor.hpp"
#include "vavo/qp/pricing.hpp"
#include "vavo/qp/quass.hpp"
#include "qp_test_util.hpp"

namespace vavo_qp_test {

namespace {

using vavo::HgModelStatus;
using vavo::kHgInf;
using vavo_test::close_to;
using vavo_test::DenseQp;
using vavo_test::qp_kkt;
using vavo_test::qp_run;

// The storage's quadratic objective (lower triangle of coefficients of x_r x_c) as a square Hessian.
void storage_hessian(const zr::lp::lp_storage& s, vavo::HgHessian& h) {
  const int n = static_cast<int>(s.get_col_count());
  std::vector<std::map<int, double>> cols(n);
  const auto& quad = s.get_objective_quad();
  for (size_t c = 0; c < quad.columns.size(); c++)
    for (const auto& cell : quad.columns[c].cells) {
      const int r = static_cast<int>(cell.row), col = static_cast<int>(c);
      if (r == col) {
        cols[col][r] += 2 * cell.value;
      } else {
        cols[col][r] += cell.value;
        cols[r][col] += cell.value;
      }
    }
  h.dim_ = n;
  h.format_ = vavo::HessianFormat::kSquare;
  h.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    for (auto [r, v] : cols[j]) {
      h.index_.push_back(r);
      h.value_.push_back(v);
    }
    h.start_.push_back(static_cast<int>(h.index_.size()));
  }
}

std::vector<std::string> qp_files() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(vavo_test::data_dir() + "/qp"))
    files.push_back("qp/" + e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string plain_copy(const std::string& rel) {
  std::string text;
  EXPECT_TRUE(test_files::read_text(vavo_test::data_dir() + "/" + rel, text));
  // VAVO's reader picks its format by the extension: QPS is free MPS.
  const std::string name = std::filesystem::path(rel).stem().stem().string() + ".mps";
  return test_files::write_file(vavo_test::temp_dir() / name, text);
}

class VavoQpFiles : public testing::TestWithParam<std::string> {};

TEST_P(VavoQpFiles, ReachOptimumByEitherReaderAndAsMaximisation) {
  const std::string rel = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // Its null space of over two thousand takes minutes under the sanitizers; the release build runs it.
  if (rel.find("AUG3DCQP") != std::string::npos) GTEST_SKIP();
#endif
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  // VAVO's own reader.
  qp_run own;
  ASSERT_NE(own.solver.readModel(plain_copy(rel)), vavo::HgStatus::Error);
  const vavo::HgModel read = own.solver.getModel();
  ASSERT_FALSE(read.hessian_.empty());
  own.status = own.solver.run();
  ASSERT_EQ(own.model_status(), HgModelStatus::kOptimal) << rel;
  EXPECT_TRUE(close_to(own.objective(), expected)) << own.objective() << " vs " << expected;
  EXPECT_TRUE(close_to(static_cast<double>(vavo_test::qp_objective(read, own.solution().col_value)), expected));
  EXPECT_TRUE(qp_kkt(read, own.solution()));
  // AUG3DCQP's null space of thousands takes seconds per solve: one solve here, the rest in bench/.
  if (rel.find("AUG3DCQP") != std::string::npos) return;
  // The framework's parser, its storage turned into a model here.
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  vavo::HgModel model;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, model.lp_));
  storage_hessian(*storage, model.hessian_);
  qp_run framework;
  framework.solve(model);
  ASSERT_EQ(framework.model_status(), HgModelStatus::kOptimal) << rel;
  EXPECT_TRUE(close_to(framework.objective(), expected)) << framework.objective() << " vs " << expected;
  EXPECT_TRUE(qp_kkt(framework.solver.getModel(), framework.solution()));
  // max -1/2 x'Qx - c'x - offset has the negated optimum.
  vavo::HgModel negated = read;
  negated.lp_.sense_ = vavo::ObjSense::kMaximize;
  negated.lp_.offset_ = -negated.lp_.offset_;
  for (double& c : negated.lp_.col_cost_) c = -c;
  for (double& v : negated.hessian_.value_) v = -v;
  qp_run maximise;
  maximise.solve(negated);
  ASSERT_EQ(maximise.model_status(), HgModelStatus::kOptimal) << rel;
  EXPECT_TRUE(close_to(maximise.objective(), -expected)) << maximise.objective() << " vs " << -expected;
  EXPECT_TRUE(qp_kkt(maximise.solver.getModel(), maximise.solution()));
}

// One QPS file gives one model, read by VAVO's reader or the framework's: each coefficient of Q holds
// the value given last for its pair of columns, whether the pair is repeated or given in both triangles
// under QUADOBJ; QMATRIX gives the whole symmetric matrix. Oracle: Q written out by hand, and the
// interior minimiser of 1/2 x'Qx - x - y, x = Q^-1 (1, 1). A QMATRIX whose entries (u, v) and (v, u)
// differ, one of them possibly left out or given as 0, is refused by both readers, naming the pair: no
// single value per pair keeps x'Qx as written.
TEST(VavoQp, QpsReadersBuildOneModelFromOneFile) {
  const std::string head =
      "NAME qps\nROWS\n N obj\nCOLUMNS\n x obj -1\n y obj -1\nBOUNDS\n LO b x -10\n UP b x 10\n LO b y -10\n"
      " UP b y 10\n";
  struct Case {
    const char* name;
    std::string section;
    double qxx, qxy, qyy;
  } cases[] = {
      {"one triangle", "QUADOBJ\n x x 2\n x y 1\n y y 2\n", 2, 1, 2},
      {"whole matrix", "QMATRIX\n x x 2\n x y 1\n y x 1\n y y 2\n", 2, 1, 2},
  };
  auto dense = [](const vavo::HgHessian& h) {
    std::vector<std::vector<double>> q(2, std::vector<double>(2, 0.0));
    for (int j = 0; j < h.dim_; j++)
      for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
        q[h.index_[k]][j] += h.value_[k];
        if (h.format_ == vavo::HessianFormat::kTriangular && h.index_[k] != j) q[j][h.index_[k]] += h.value_[k];
      }
    return q;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        test_files::write_file(vavo_test::temp_dir() / (std::string("readers_") + c.name + ".mps"), head + c.section + "ENDATA\n");
    const std::vector<std::vector<double>> expected = {{c.qxx, c.qxy}, {c.qxy, c.qyy}};
    const double det = c.qxx * c.qyy - c.qxy * c.qxy;
    const double optimum = -0.5 * ((c.qyy - c.qxy) + (c.qxx - c.qxy)) / det;
    qp_run own;
    ASSERT_NE(own.solver.readModel(path), vavo::HgStatus::Error);
    EXPECT_EQ(dense(own.solver.getModel().hessian_), expected);
    own.status = own.solver.run();
    ASSERT_EQ(own.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(own.objective(), optimum)) << own.objective() << " vs " << optimum;
    zr::ulmo::lp_parser_system parsers;
    ASSERT_TRUE(parsers.init());
    auto storage = parsers.load_file_data(path);
    ASSERT_TRUE(storage);
    vavo::HgModel model;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, model.lp_));
    storage_hessian(*storage, model.hessian_);
    EXPECT_EQ(dense(model.hessian_), expected);
    qp_run framework;
    framework.solve(model);
    ASSERT_EQ(framework.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(framework.objective(), optimum)) << framework.objective() << " vs " << optimum;
  }
  for (const std::string section : {"QMATRIX\n x x 2\n x y 0.5\n y x 1\n y y 2\n", "QMATRIX\n x x 2\n x y 1\n y y 2\n",
                                    "QMATRIX\n x x 2\n x y 0.0\n y x 1.0\n y y 2\n"}) {
    const std::string path = test_files::write_file(vavo_test::temp_dir() / "readers_asymmetric.mps", head + section + "ENDATA\n");
    zr::global_root root(nullptr);
    ASSERT_TRUE(root.init());
    root.log_manager()->set_console_output_level(zr::logs::level_type::debug);
    std::string log;
    {
      log_capture cap;
      qp_run own({{"output_flag", "true"}, {"log_to_console", "true"}});
      EXPECT_EQ(own.solver.readModel(path), vavo::HgStatus::Error) << section;
      zr::ulmo::lp_parser_system parsers;
      ASSERT_TRUE(parsers.init());
      EXPECT_FALSE(parsers.load_file_data(path)) << section;
      log = cap.take();
    }
    EXPECT_TRUE(has(log, "QMATRIX is not symmetric: it gives")) << log;
    EXPECT_TRUE(has(log, "<QMATRIX> is not symmetric: it gives")) << log;
    EXPECT_TRUE(has(log, "for columns \"y\" and \"x\"") || has(log, "for columns \"x\" and \"y\"")) << log;
  }
  // A name that no COLUMNS line declared, in either place of a line: VAVO's reader makes it a column
  // (cost 0, [0, +inf)); the framework's refuses the file (skipping the entry would drop a term).
  for (const std::string section : {"QUADOBJ\n x x 2\n y y 2\n z z 4\n", "QUADOBJ\n x x 2\n x z 1\n y y 2\n"}) {
    const std::string path = test_files::write_file(vavo_test::temp_dir() / "readers_undeclared.mps", head + section + "ENDATA\n");
    qp_run own;
    EXPECT_NE(own.solver.readModel(path), vavo::HgStatus::Error) << section;
    EXPECT_EQ(own.solver.getLp().num_col_, 3) << section;
    EXPECT_EQ(own.solver.getLp().col_names_[2], "z") << section;
    zr::ulmo::lp_parser_system parsers;
    ASSERT_TRUE(parsers.init());
    EXPECT_FALSE(parsers.load_file_data(path)) << section;
  }
}

// VAVO's free MPS reader keeps every entry it reads, both triangles of a QUADOBJ line: an entry given
// twice adds up (it took the value given last, and QUADOBJ's two triangles named one coefficient). The
// Hessians below are the sums of the file's entries by hand; the optimum of min 1/2 x'Qx - x - y, inside
// the box, is -1/2 (1, 1) Q^-1 (1, 1).
TEST(VavoQp, FreeMpsReaderAddsUpEntriesGivenTwice) {
  const std::string head =
      "NAME qps\nROWS\n N obj\nCOLUMNS\n x obj -1\n y obj -1\nBOUNDS\n LO b x -10\n UP b x 10\n LO b y -10\n"
      " UP b y 10\n";
  struct Case {
    const char* name;
    std::string section;
    double qxx, qxy, qyy;
  } cases[] = {
      {"a diagonal entry twice", "QUADOBJ\n x x 1\n x x 1\n y y 1\n", 2, 0, 1},
      {"both triangles under QUADOBJ", "QUADOBJ\n x x 2\n x y 1\n y x 1\n y y 3\n", 2, 2, 3},
      {"QMATRIX, a pair and its mirror twice", "QMATRIX\n x x 2\n x y 1\n y x 1\n x y 1\n y x 1\n y y 3\n", 2, 2, 3},
      {"QUADOBJ and QSECTION of the objective", "QUADOBJ\n x x 1\n x y 1\n y y 3\nQSECTION obj\n x x 1\n x y 1\n", 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test_files::write_file(vavo_test::temp_dir() / "free_reader_twice.mps", head + c.section + "ENDATA\n");
    const double det = c.qxx * c.qyy - c.qxy * c.qxy;
    const double optimum = -0.5 * ((c.qyy - c.qxy) + (c.qxx - c.qxy)) / det;
    qp_run own;
    ASSERT_NE(own.solver.readModel(path), vavo::HgStatus::Error);
    own.status = own.solver.run();
    ASSERT_EQ(own.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(own.objective(), optimum)) << own.objective() << " vs " << optimum;
  }
  // A QMATRIX pair given twice beside its mirror given once is no symmetric matrix (3 + 1 against 1).
  const std::string path = test_files::write_file(vavo_test::temp_dir() / "free_reader_asymmetric.mps",
                                                  head + "QMATRIX\n x x 2\n x y 3\n y x 1\n x y 1\n y y 2\nENDATA\n");
  qp_run own;
  EXPECT_EQ(own.solver.readModel(path), vavo::HgStatus::Error);
}

// The fixed-layout reader keeps an entry given twice beside the first, and the two add up, as in the
// free reader (it held the value given last: one file read as two models). Oracle as above: Q summed
// by hand from the file's lines.
TEST(VavoQp, FixedMpsReaderAddsUpEntriesGivenTwice) {
  auto line = [](const std::string& type, const std::string& a, const std::string& b, const std::string& v) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, " %-2s %-8s  %-8s  %s\n", type.c_str(), a.c_str(), b.c_str(), v.c_str());
    return std::string(buffer);
  };
  const std::string head = "NAME          qps\nROWS\n" + line("N", "obj", "", "") + "COLUMNS\n" + line("", "x", "obj", "-1") +
                           line("", "y", "obj", "-1") + "RHS\nBOUNDS\n" + line("LO", "b", "x", "-10") +
                           line("UP", "b", "x", "10") + line("LO", "b", "y", "-10") + line("UP", "b", "y", "10");
  struct Case {
    const char* name;
    std::string section;
    double qxx, qxy, qyy;
  } cases[] = {
      {"a diagonal entry twice", "QUADOBJ\n" + line("", "x", "x", "1") + line("", "x", "x", "1") + line("", "y", "y", "1"), 2, 0, 1},
      {"an entry below the diagonal twice",
       "QUADOBJ\n" + line("", "x", "x", "2") + line("", "x", "y", "1") + line("", "x", "y", "1") + line("", "y", "y", "3"), 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = test_files::write_file(vavo_test::temp_dir() / "fixed_reader_twice.mps", head + c.section + "ENDATA\n");
    const double det = c.qxx * c.qyy - c.qxy * c.qxy;
    const double optimum = -0.5 * ((c.qyy - c.qxy) + (c.qxx - c.qxy)) / det;
    qp_run own(std::vector<std::pair<std::string, std::string>>{{"mps_parser_type_free", "false"}});
    ASSERT_NE(own.solver.readModel(path), vavo::HgStatus::Error);
    own.status = own.solver.run();
    ASSERT_EQ(own.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(own.objective(), optimum)) << own.objective() << " vs " << optimum;
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, VavoQpFiles, testing::ValuesIn(qp_files()), [](const auto& info) {
  std::string name = std::filesystem::path(info.param).stem().stem().string();
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace

namespace {

using vavo_test::DenseLp;
using vavo_test::enumerate_optimum;

// A strictly convex QP with n columns and m rows of every kind: boxed, fixed, one-sided and free
// columns; <=, >=, equality, ranged and free rows around a random point, some shifted off it.
DenseQp random_small_qp(std::mt19937& rng, int n, int m) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  DenseQp qp;
  std::vector<std::vector<double>> r(n, std::vector<double>(n));
  for (auto& row : r)
    for (double& v : row) v = pick(-2, 2);
  qp.q.assign(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      for (int t = 0; t < n; t++) qp.q[i][j] += r[t][i] * r[t][j];
      if (i == j) qp.q[i][j] += 0.5;
    }
  vavo_test::random_bounds_and_rows(rng, [&](int lo, int hi) { return static_cast<double>(pick(lo, hi)); }, n, m, 5,
                                    false, qp.lp);
  return qp;
}

TEST(VavoQp, RandomSmallQpsMatchActiveSetEnumeration) {
  std::mt19937 rng(45);
  int optimal = 0, infeasible = 0;
  for (int seed = 0; seed < 300; seed++) {
    const int n = 1 + seed % 5, m = (seed / 5) % 5;
    const DenseQp qp = random_small_qp(rng, n, m);
    std::vector<double> x;
    double value = 0;
    const bool feasible = enumerate_optimum(qp, x, value);
    // Every pricing rule, with and without regularisation.
    qp_run run({{"simplex_primal_edge_weight_strategy", std::to_string(seed % 3)},
                {"qp_regularization_value", seed % 2 ? "0" : "1e-7"}});
    run.solve(qp.toModel());
    SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n << " m " << m);
    if (!feasible) {
      EXPECT_EQ(run.model_status(), HgModelStatus::kInfeasible);
      // Crossed bounds are refused before the QP solver runs; otherwise its point of an infeasible QP
      // is the origin, marked valid, with every status basic.
      bool crossed = false;
      for (int i = 0; i < m; i++) crossed = crossed || qp.lp.rowLower[i] > qp.lp.rowUpper[i];
      EXPECT_EQ(run.solution().value_valid, !crossed);
      if (!crossed) {
        for (double v : run.solution().col_value) EXPECT_EQ(v, 0.0);
        for (auto s : run.solver.getBasis().col_status) EXPECT_EQ(s, vavo::HgBasisStatus::kBasic);
      }
      infeasible++;
      continue;
    }
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    optimal++;
    EXPECT_TRUE(close_to(run.objective(), value)) << run.objective() << " vs " << value;
    for (int j = 0; j < n; j++) EXPECT_NEAR(run.solution().col_value[j], x[j], 1e-6 * std::max(1.0, std::fabs(x[j])));
    EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
  }
  // Both outcomes are exercised.
  EXPECT_GT(optimal, 150);
  EXPECT_GT(infeasible, 10);
}

// Semidefinite QPs (a low-rank Q: flat directions, free columns among them), often unbounded. An
// optimum must pass the KKT check and stay when every column is boxed in [-1e6, 1e6]; an unbounded
// answer must show in the boxed problems, whose optimum falls with the box. Never an unchecked
// optimum: before, the regularised minimiser far out was reported optimal, or the loop cycled.
TEST(VavoQp, SemidefiniteQpsEndOptimalWithKktOrUnboundedAsTheBoxShows) {
  std::mt19937 rng(4545);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int optimal = 0, unbounded = 0;
  auto boxed = [](vavo::HgModel model, double b) {
    for (double& l : model.lp_.col_lower_) l = std::max(l, -b);
    for (double& u : model.lp_.col_upper_) u = std::min(u, b);
    qp_run run;
    run.solve(model);
    return run.model_status() == HgModelStatus::kOptimal ? run.objective() : std::nan("");
  };
  for (int seed = 0; seed < 150; seed++) {
    const int n = 2 + seed % 5, m = seed % 4;
    DenseQp qp = random_small_qp(rng, n, m);
    // Q = r r' over one or two random vectors.
    for (auto& row : qp.q) std::fill(row.begin(), row.end(), 0.0);
    for (int t = 0, rank = pick(1, 2); t < rank; t++) {
      std::vector<double> r(n);
      for (double& v : r) v = pick(0, 2) ? pick(-2, 2) : 0;
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) qp.q[i][j] += r[i] * r[j];
    }
    const vavo::HgModel model = qp.toModel();
    qp_run run;
    run.solve(model);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n << " m " << m);
    if (run.model_status() == HgModelStatus::kInfeasible) continue;
    if (run.model_status() == HgModelStatus::kOptimal) {
      optimal++;
      EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
      EXPECT_TRUE(close_to(boxed(model, 1e6), run.objective(), 1e-6)) << run.objective();
      continue;
    }
    ASSERT_EQ(run.model_status(), HgModelStatus::kUnbounded);
    unbounded++;
    const double small = boxed(model, 1e2), large = boxed(model, 1e4);
    EXPECT_LT(large, small - 10) << small << " " << large;
  }
  EXPECT_GT(optimal, 20);
  EXPECT_GT(unbounded, 20);
}

}  // namespace

namespace {

// A QP with the given dense Hessian (entries stored only where nonzero), costs and column boxes, and
// rows a x in [rl, ru].
vavo::HgModel small_model(const std::vector<std::vector<double>>& q, const std::vector<double>& c,
                          const std::vector<double>& cl, const std::vector<double>& cu,
                          const std::vector<std::vector<double>>& a = {}, const std::vector<double>& rl = {},
                          const std::vector<double>& ru = {}) {
  DenseQp qp;
  qp.q = q;
  qp.lp.cost = c;
  qp.lp.colLower = cl;
  qp.lp.colUpper = cu;
  qp.lp.a = a;
  qp.lp.rowLower = rl;
  qp.lp.rowUpper = ru;
  return qp.toSparseModel();
}

bool primal_feasible(const vavo::HgModel& model, const std::vector<double>& x, double tol = 1e-7) {
  const vavo::HgLp& lp = model.lp_;
  std::vector<double> activity(lp.num_row_, 0.0);
  for (int j = 0; j < lp.num_col_; j++) {
    if (x[j] < lp.col_lower_[j] - tol || x[j] > lp.col_upper_[j] + tol) return false;
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
      activity[lp.a_matrix_.index_[e]] += lp.a_matrix_.value_[e] * x[j];
  }
  for (int i = 0; i < lp.num_row_; i++)
    if (activity[i] < lp.row_lower_[i] - tol || activity[i] > lp.row_upper_[i] + tol) return false;
  return true;
}

TEST(VavoQp, BoxStartsEndAtTheBoxedOptimum) {
  const double inf = kHgInf;
  struct Case {
    const char* name;
    vavo::HgModel model;
    std::vector<double> x;  // empty: the optimum is not unique
    double objective;
    bool regularised = true;
    bool start_is_answer = false;  // the closed form lies inside the box: no loop iteration after it
  } cases[] = {
      // Fill-in of the factor matters: the stored positions alone give (-0.83, 1, 1.67).
      {"fill-in", small_model({{2, 1, 1}, {1, 2, 0}, {1, 0, 2}}, {-1, -2, -3}, {-10, -10, -10}, {10, 10, 10}),
       {-1.5, 1.75, 2.25}, -4.375, true, true},
      // A column without Hessian entries: no closed form; its cost puts it at its lower bound.
      {"no curvature", small_model({{1, 0}, {0, 0}}, {-1, 1}, {0, 0}, {5, 5}), {1, 0}, -0.5},
      // Tiny curvature: the unconstrained minimiser 1e8 is far outside the box, not unbounded.
      {"tiny curvature", small_model({{1e-8}}, {-1}, {0}, {10}), {10}, -10 + 5e-7},
      // The closed-form point outside the box is not the answer.
      {"clipped", small_model({{1, 0}, {0, 1}}, {-20, 3}, {0, -inf}, {10, inf}), {10, -3}, -154.5},
      // An interior minimiser below 1e-4 is the answer as it is: cut to 0 it is not stationary.
      {"tiny interior component", small_model({{1}}, {-5e-5}, {-1}, {1}), {5e-5}, -1.25e-9, true, true},
      // Curvature far below the regularisation's 1e-7: min -x + 1e-10 x^2 at 5e9 (the regularised
      // minimiser is 1e7, and beyond 0.5 / 1e-7 with no upper bound it looks unbounded).
      {"curvature below the regularisation", small_model({{2e-10}}, {-1}, {0}, {1e12}), {5e9}, -2.5e9, true, true},
      {"curvature below the regularisation, free", small_model({{2e-10}}, {-1}, {-inf}, {inf}), {5e9}, -2.5e9, true,
       true},
      // Singular and not regularised: the factor's zero pivot is no minimiser (min 1/2 (x0 + x1)^2 +
      // x0 + x1 is -0.5 on x0 + x1 = -1).
      {"singular, no regularisation", small_model({{1, 1}, {1, 1}}, {1, 1}, {-2, -2}, {2, 2}), {}, -0.5, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    qp_run run({{"qp_regularization_value", c.regularised ? "1e-7" : "0"}, {"output_flag", "false"}});
    run.solve(c.model);
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    for (size_t j = 0; j < c.x.size(); j++)
      EXPECT_NEAR(run.solution().col_value[j], c.x[j], 1e-6 * std::max(1.0, std::fabs(c.x[j])));
    EXPECT_TRUE(close_to(run.objective(), c.objective, 1e-9)) << run.objective();
    EXPECT_TRUE(close_to(static_cast<double>(vavo_test::qp_objective(c.model, run.solution().col_value)), c.objective, 1e-9));
    EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
    // the loop from another start reaches these optima too: only the count shows the closed form answered
    if (c.start_is_answer) EXPECT_EQ(run.solver.getInfo().qp_iteration_count, 0);
  }
}

// Directions that only the regularisation curves, a stiff reduced Hessian and an optimum far out,
// each with its closed-form answer; the time limit ends a loop that would cycle.
TEST(VavoQp, FlatStiffAndFarDirectionsEndAtTheirAnswer) {
  const double inf = kHgInf;
  struct Case {
    const char* name;
    vavo::HgModel model;
    HgModelStatus status;
    std::vector<double> x;
    double objective;
  } cases[] = {
      // y has no cost and no curvature: a release of its bound must not jump it across its box, where
      // the next pricing releases it again (min 1/2 x^2 + x: -0.5 at x = -1).
      {"level column", small_model({{1, 0}, {0, 0}}, {1, 0}, {-100, -100}, {100, 100}), HgModelStatus::kOptimal,
       {-1}, -0.5},
      // min 2x^2 + x + 5y - z over 2x - 2y - z >= -5 falls without bound as y goes to -inf.
      {"unbounded flat column",
       small_model({{4, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 5, -1}, {0, -inf, 0}, {inf, inf, inf}, {{2, -2, -1}}, {-5},
                   {inf}),
       HgModelStatus::kUnbounded, {}, 0},
      // Rank one: along x0 the reduced Hessian is stiff and the Newton steps short; the optimum
      // (-49.25, -100) has g = (0, 3.5).
      {"stiff reduced Hessian", small_model({{4, -2}, {-2, 1}}, {-3, 5}, {-100, -100}, {100, 100}),
       HgModelStatus::kOptimal, {-49.25, -100}, -351.125},
      // min x^2 - y over x + y <= 1e8: y = 1e8 + 0.5 at x = -0.5, far beyond the regularised
      // minimiser 1e7 of -y + 1e-7 y^2 / 2.
      {"far optimum", small_model({{2, 0}, {0, 0}}, {0, -1}, {-inf, 0}, {inf, inf}, {{1, 1}}, {-inf}, {1e8}),
       HgModelStatus::kOptimal, {-0.5, 1e8 + 0.5}, -1e8 - 0.25},
      // min -x + 1e-10 x^2 with a (free) row: -2.5e9 at 5e9, where the regularisation's pull 1e-7 x
      // outweighs the real curvature; boxed by 1e12 or not bounded above, it is no ray.
      {"curvature below the regularisation", small_model({{2e-10}}, {-1}, {0}, {1e12}, {{1}}, {-inf}, {inf}),
       HgModelStatus::kOptimal, {5e9}, -2.5e9},
      {"curvature below the regularisation, free", small_model({{2e-10}}, {-1}, {0}, {inf}, {{1}}, {-inf}, {inf}),
       HgModelStatus::kOptimal, {5e9}, -2.5e9},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    qp_run run({{"time_limit", "20"}, {"output_flag", "false"}});
    run.solve(c.model);
    ASSERT_EQ(run.model_status(), c.status);
    if (c.status != HgModelStatus::kOptimal) continue;
    for (size_t j = 0; j < c.x.size(); j++)
      EXPECT_NEAR(run.solution().col_value[j], c.x[j], 1e-6 * std::max(1.0, std::fabs(c.x[j])));
    EXPECT_TRUE(close_to(run.objective(), c.objective, 1e-9)) << run.objective();
    EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
  }
}

// Without regularisation a singular reduced Hessian has no Cholesky factor: the loop may give up on
// these unbounded QPs, but never with an optimum (NaN from the factor, or a point that is not
// stationary).
TEST(VavoQp, WithoutRegularisationNoOptimumIsClaimedThatIsNone) {
  const double inf = kHgInf;
  const vavo::HgModel cases[] = {
      // The rows fix x0, x2 and x3; x1 (cost 6, free, in no row) falls without bound.
      small_model({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {5, 6, 2, -5}, {0, -inf, 1, -inf},
                  {inf, inf, 3, inf}, {{1, 0, 2, 0}, {0, 0, 1, 0}, {-1, 0, 0, -1}}, {2, 1, 3}, {2, 1, 3}),
      // Q = r r' on (x1, x2, x5), r = (2, 1, 2); per unit of x3 the direction x1 += t, x2 += 1 - 2t,
      // x5 -= 0.5 keeps r'd = 0 and both rows, and its cost 2.5 - 4t falls for t > 0.625.
      small_model({{0, 0, 0, 0, 0, 0}, {0, 4, 2, 0, 0, 4}, {0, 2, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
                   {0, 4, 2, 0, 0, 4}},
                  {0, 6, 5, -1, -1, 3}, {-2, -3, -inf, 0, -1, -inf}, {-2, inf, inf, inf, -1, inf},
                  {{0, 2, 1, -2, -2, -2}, {0, -2, 1, 0, -2, -2}}, {0, -inf}, {2, 7}),
      // Free columns, Q singular with Q (1, -0.5, -1) = 0 and c (1, -0.5, -1) = -8: far out along that
      // ray Qx + c can round to zero in doubles.
      small_model({{5, 2, 4}, {2, 4, 0}, {4, 0, 4}}, {-4, -4, 6}, {-inf, -inf, -inf}, {inf, inf, inf}),
      // x2 (cost -5, no curvature) rises without bound in x2 - x0 + x1 >= 1; the direction that
      // releases the row is x2 with round-off in x0 and x1, whose curvature is round-off too.
      small_model({{2, -2, 0}, {-2, 4, 0}, {0, 0, 0}}, {-5, 1, -5}, {-1, 0, 0}, {inf, inf, inf}, {{-1, 1, 1}}, {1},
                  {inf}),
  };
  for (const auto& model : cases) {
    SCOPED_TRACE(&model - cases);
    qp_run run({{"qp_regularization_value", "0"}, {"time_limit", "20"}});
    run.solve(model);
    EXPECT_TRUE(run.model_status() == HgModelStatus::kUnbounded || run.model_status() == HgModelStatus::kSolveError)
        << static_cast<int>(run.model_status()) << " " << run.objective();
  }
}

// Hessians flat along a direction, at scales 1 to 1e7, its block far out or none: min x0 + 2 x1 +
// s (x0 + x1)^2 (x1 free; flat along (1, -1), where the objective falls by 1 a unit) and the separable
// min -x0 + x2 + s (x1^2 + x2^2) (x0 without curvature) over x0 <= B. Closed forms: -B - 1/s at x0 = B,
// x0 + x1 = -1/s, and -B - 1/(4s) at (B, 0, -1/(2s)); without B unbounded, its ray (1, -1) or e0. With
// entries of 1e5 and more the regularised minimiser passed for the optimum of the unbounded ones,
// stopped short of B or ended undetermined; with regularisation 0 the free one ran without end.
TEST(VavoQp, FlatDirectionsOfStiffHessiansEndAtTheirAnswer) {
  const double inf = kHgInf;
  for (const double s : {1.0, 1e5, 1e7})
    for (const double bound : {10.0, 1e3, 1e9, inf})
      for (const char* regularisation : {"1e-7", "0"})
        for (const bool separable : {false, true}) {
          SCOPED_TRACE(testing::Message() << "scale " << s << " bound " << bound << " regularisation "
                                          << regularisation << (separable ? " separable" : " rank one"));
          const vavo::HgModel model =
              separable ? small_model({{0, 0, 0}, {0, 2 * s, 0}, {0, 0, 2 * s}}, {-1, 0, 1}, {0, -1, -5}, {bound, 1, 5})
                        : small_model({{2 * s, 2 * s}, {2 * s, 2 * s}}, {1, 2}, {-inf, -inf}, {bound, inf});
          qp_run run({{"qp_regularization_value", regularisation}, {"time_limit", "20"}});
          run.solve(model);
          if (bound == inf) {
            EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
            continue;
          }
          ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
          const double optimum = separable ? -bound - 1 / (4 * s) : -bound - 1 / s;
          const std::vector<double>& x = run.solution().col_value;
          EXPECT_TRUE(primal_feasible(model, x));
          EXPECT_EQ(x[0], bound);
          EXPECT_TRUE(close_to(static_cast<double>(vavo_test::exact_qp_objective(model, x)), optimum, 1e-12))
              << static_cast<double>(vavo_test::exact_qp_objective(model, x)) << " vs " << optimum;
          EXPECT_TRUE(close_to(run.objective(), optimum, 1e-12)) << run.objective();
        }
}

// The random QPs flat along a column or a pair of columns, blocked at 10 to 1e9 or unbounded, Hessian
// scales 1e-6 to 1e7 (vavo_test::flat_direction_case): each pricing rule reaches the planted optimum,
// in exact arithmetic, at a point that meets the rows exactly within the tolerance, or calls the
// planted ray unbounded, with multipliers that pass the KKT check in exact arithmetic. The seeds
// include those that ended undetermined, stopped short or reported an objective off by a fifth (243,
// 477: multipliers of a gradient drifted by products of 1e13; 756: passes counted settled beside the
// far columns' round-off, and a row left off its side by 1.2e-7; 237, 429, 876, 1174: passes skipped
// where the regularisation's own pull came to the round-off of the gradient's terms; 2350, 2499:
// passes that end with residuals of 0.1 beside entries of 1.5e8 on columns of 1e7; 2023, 2428, 2781:
// 101 while the share of the row correction on a far column was lost below its unit in the last
// place, 2781 with a row left 1e-7 off its side). Without regularisation the seeds that ended undetermined: the pair fixed near 1e9 whose free columns were
// left off by 1e-7 (477 and others), and columns at a far bound beside a multiplier of 3e-6 that
// scaled the direction leaving the vertex below the negligible length (753, 1069, 2688).
TEST(VavoQp, FlatDirectionCampaignSeedsReachTheirAnswers) {
  const std::vector<std::pair<std::string, std::string>> variants[] = {
      {{"time_limit", "20"}},
      {{"time_limit", "20"}, {"simplex_primal_edge_weight_strategy", "0"}},
      {{"time_limit", "20"}, {"simplex_primal_edge_weight_strategy", "2"}}};
  const std::vector<std::pair<std::string, std::string>> unregularised = {{"time_limit", "20"},
                                                                          {"qp_regularization_value", "0"}};
  std::vector<int> seeds = {4, 13, 21, 35, 45, 88, 102, 141, 145, 159, 162, 181, 237, 243, 429, 477, 756, 876, 1174, 2350, 2499,
                            2023, 2428, 2781};
  for (int seed = 0; seed < 40; seed++) seeds.push_back(seed * 5 + 1);
  auto check = [](const vavo_test::CampaignCase& c, const std::vector<std::pair<std::string, std::string>>& options) {
    qp_run run(options);
    run.solve(c.model);
    if (c.expect == 2) {
      EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
      return;
    }
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    const std::vector<double>& x = run.solution().col_value;
    EXPECT_TRUE(vavo_test::exact_feasible(c.model, x));
    EXPECT_TRUE(vavo_test::exact_qp_kkt(c.model, run.solution()));
    const double value = static_cast<double>(vavo_test::exact_qp_objective(c.model, x));
    EXPECT_TRUE(close_to(value, c.optimum, 1e-9)) << value << " vs " << c.optimum;
    EXPECT_TRUE(close_to(run.objective(), value, 1e-9)) << run.objective() << " vs " << value;
  };
  for (int seed : seeds)
    for (const vavo_test::CampaignCase& c : vavo_test::qp_campaign_cases(seed)) {
      if (!c.flat) continue;
      for (const auto& options : variants) {
        SCOPED_TRACE(testing::Message() << c.family << " seed " << seed << " options " << options.size());
        check(c, options);
      }
    }
  for (int seed : {229, 477, 495, 555, 753, 1069, 2688})
    for (const vavo_test::CampaignCase& c : vavo_test::qp_campaign_cases(seed)) {
      if (!c.flat) continue;
      SCOPED_TRACE(testing::Message() << c.family << " seed " << seed << " without regularisation");
      check(c, unregularised);
    }
}

// The null-space limit ends the solve as an error: a separable QP of 60 columns in [-1, 1] whose
// optimum x_j = -c_j / q_j lies inside the box (the row over every seventh column is left slack) has a
// null space of 60 there; with the limit 40 the run ends Solve_error, with the default it ends at the
// closed-form optimum.
TEST(VavoQp, TheNullspaceLimitEndsTheSolveAsAnError) {
  const int n = 60;
  std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
  std::vector<double> c(n), lower(n, -1.0), upper(n, 1.0);
  std::vector<std::vector<double>> a(1, std::vector<double>(n, 0.0));
  double optimum = 0;
  for (int j = 0; j < n; j++) {
    q[j][j] = 1 + j % 3;
    c[j] = j % 2 ? 1 : -1;
    if (j % 7 == 0) a[0][j] = 1;
    optimum -= c[j] * c[j] / (2 * q[j][j]);
  }
  const vavo::HgModel model = small_model(q, c, lower, upper, a, {-kHgInf}, {3});
  for (const char* limit : {"40", "4000"}) {
    SCOPED_TRACE(limit);
    qp_run run(std::vector<std::pair<std::string, std::string>>{{"qp_nullspace_limit", limit}});
    run.solve(model);
    if (std::string(limit) == "40") {
      EXPECT_EQ(run.model_status(), HgModelStatus::kSolveError);
      continue;
    }
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(run.objective(), optimum, 1e-9)) << run.objective() << " vs " << optimum;
    // Within the dual tolerance 1e-7 over curvatures of 1 and more.
    for (int j = 0; j < n; j++) EXPECT_NEAR(run.solution().col_value[j], -c[j] / q[j][j], 1e-6);
  }
}

TEST(VavoQp, StatusesOfInfeasibleUnboundedLimitedAndMalformedQps) {
  const double inf = kHgInf;
  {  // rows that contradict each other: the origin with zero duals and every status basic
    qp_run run;
    run.solve(small_model({{1, 0}, {0, 1}}, {1, 1}, {0, 0}, {5, 5}, {{1, 1}, {1, 1}}, {3, -inf}, {inf, 1}));
    EXPECT_EQ(run.model_status(), HgModelStatus::kInfeasible);
    ASSERT_TRUE(run.solution().value_valid);
    EXPECT_TRUE(run.solution().dual_valid);
    EXPECT_EQ(run.solution().col_value, (std::vector<double>{0, 0}));
    EXPECT_EQ(run.solution().row_dual, (std::vector<double>{0, 0}));
    ASSERT_TRUE(run.solver.getBasis().valid);
    for (auto s : run.solver.getBasis().row_status) EXPECT_EQ(s, vavo::HgBasisStatus::kBasic);
  }
  {  // no curvature along x2, which decreases without bound; run again from the basis of that answer
    qp_run run;
    run.solve(small_model({{1, 0}, {0, 0}}, {0, -1}, {-inf, -inf}, {inf, inf}, {{1, -1}}, {-inf}, {0}));
    EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
    ASSERT_TRUE(run.solver.getBasis().valid);
    run.status = run.solver.run();
    EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
  }
  {  // a Newton step into a null space that only the regularisation curves: x1 - x2 = 4 - x0 falls
     // without bound (the regularised minimiser far out is no optimum); with x2 boxed the row holds
    qp_run run;
    run.solve(small_model({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, -1, 0}, {0, -inf, -inf}, {inf, inf, inf},
                          {{1, 1, -1}}, {4}, {4}));
    EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
    qp_run held_run;
    const vavo::HgModel boxed = small_model({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, {1, -1, 0}, {-3, -inf, -3},
                                            {inf, inf, inf}, {{1, 1, 1}}, {-inf}, {4});
    held_run.solve(boxed);
    ASSERT_EQ(held_run.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(held_run.objective(), -6.5)) << held_run.objective();
    EXPECT_TRUE(qp_kkt(held_run.solver.getModel(), held_run.solution()));
  }
  // Six columns pulled to 5 by their costs but held by one row: the optimum has a null space of five.
  const vavo::HgModel held = small_model(
      std::vector<std::vector<double>>{{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
                                       {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}},
      std::vector<double>(6, -10), std::vector<double>(6, 0), std::vector<double>(6, 5), {{1, 1, 1, 1, 1, 1}}, {-inf},
      {3});
  {
    qp_run run;
    run.solve(held);
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
  }
  {  // the iteration limit keeps a feasible point
    qp_run run({{"qp_iteration_limit", "1"}, {"output_flag", "false"}});
    run.solve(held);
    EXPECT_EQ(run.model_status(), HgModelStatus::kIterationLimit);
    ASSERT_TRUE(run.solution().value_valid);
    EXPECT_TRUE(primal_feasible(held, run.solution().col_value));
  }
  {  // so does the time limit
    qp_run run({{"time_limit", "0"}, {"output_flag", "false"}});
    run.solve(held);
    EXPECT_EQ(run.model_status(), HgModelStatus::kTimeLimit);
  }
  {  // a null space beyond the limit is a solve error
    qp_run run({{"qp_nullspace_limit", "2"}, {"output_flag", "false"}});
    EXPECT_EQ(run.solve(held), vavo::HgStatus::Error);
    EXPECT_EQ(run.model_status(), HgModelStatus::kSolveError);
    EXPECT_FALSE(run.solution().value_valid);
  }
  {  // a non-convex Hessian is refused: the active-set loop would end at a local point (-2 here, -6.25
     // at (2, -2.25)); semidefinite ones, singular or with a zero column, still solve
    struct Case {
      std::vector<std::vector<double>> q;
      bool convex;
    } cases[] = {{{{0, 2}, {2, 2}}, false}, {{{1, 3}, {3, 1}}, false}, {{{-1e-3, 0}, {0, 1}}, false},
                 {{{0, 1}, {1, 0}}, false}, {{{1, 1}, {1, 1}}, true}, {{{0, 0}, {0, 4}}, true},
                 {{{4, -2}, {-2, 1}}, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.q[0][0] << " " << c.q[0][1] << " " << c.q[1][1]);
      qp_run run;
      const vavo::HgStatus status = run.solve(small_model(c.q, {-2, -1}, {-2, -2}, {2, 2}));
      if (c.convex) {
        EXPECT_EQ(run.model_status(), HgModelStatus::kOptimal);
        EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
      } else {
        // a negative diagonal is refused already when the model is passed
        EXPECT_EQ(status, vavo::HgStatus::Error);
        EXPECT_NE(run.model_status(), HgModelStatus::kOptimal);
        EXPECT_FALSE(run.solution().value_valid);
      }
    }
  }
  {  // a Hessian wider than the model is refused, not cut to the columns (which loses its last entry)
    vavo::HgModel wide = held;
    wide.hessian_.dim_ = 7;
    wide.hessian_.index_.push_back(6);
    wide.hessian_.value_.push_back(1.0);
    wide.hessian_.start_.push_back(wide.hessian_.start_.back() + 1);
    qp_run run;
    EXPECT_EQ(run.solver.passModel(wide), vavo::HgStatus::Error);
    EXPECT_FALSE(run.solution().value_valid);
  }
}

}  // namespace

namespace {

// A strictly convex QP whose optimum is planted: x*, the active sides and their multipliers are chosen,
// c = A'y + z - Qx* follows, so x* is the unique minimiser. Q is tridiagonal and diagonally dominant;
// rows have four entries; columns and rows of every kind (at a bound, interior, free, equality).
struct Planted {
  vavo::HgModel model;
  std::vector<double> x;
  double objective = 0;
};

Planted planted_qp(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto u = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  const double inf = kHgInf;
  DenseLp lp;
  lp.cost.assign(n, 0.0);
  lp.colLower.assign(n, 0.0);
  lp.colUpper.assign(n, 0.0);
  std::vector<double> x(n), z(n, 0.0), y(m, 0.0);
  for (int j = 0; j < n; j++) {
    x[j] = u(-2, 2);
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {  // at its lower bound, pulled below
      lp.colLower[j] = x[j];
      lp.colUpper[j] = kind == 0 ? x[j] + u(1, 3) : inf;
      z[j] = u(0.5, 2);
    } else if (kind == 2) {  // at its upper bound
      lp.colLower[j] = x[j] - u(1, 3);
      lp.colUpper[j] = x[j];
      z[j] = -u(0.5, 2);
    } else if (kind == 3) {  // free
      lp.colLower[j] = -inf;
      lp.colUpper[j] = inf;
    } else {
      lp.colLower[j] = x[j] - u(0.5, 2);
      lp.colUpper[j] = x[j] + u(0.5, 2);
    }
  }
  std::vector<std::vector<std::pair<int, double>>> rows(m);
  lp.a.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++) {
    for (int t = 0; t < 4; t++) lp.a[i][static_cast<int>(u(0, n)) % n] = std::round(u(-3, 3) * 4) / 4;
    double r = 0;
    for (int j = 0; j < n; j++) r += lp.a[i][j] * x[j];
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(kind == 0 ? r + u(1, 3) : inf);
      y[i] = u(0.5, 2);
    } else if (kind == 2) {
      lp.rowLower.push_back(-inf), lp.rowUpper.push_back(r);
      y[i] = -u(0.5, 2);
    } else if (kind == 3) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(r);
      y[i] = u(-2, 2);
    } else {
      lp.rowLower.push_back(r - u(0.5, 2)), lp.rowUpper.push_back(r + u(0.5, 2));
    }
  }
  // Q: diagonal 2 to 4, neighbours -0.5.
  std::vector<double> diag(n);
  for (double& v : diag) v = u(2, 4);
  auto qx = [&](int j) {
    double v = diag[j] * x[j];
    if (j > 0) v -= 0.5 * x[j - 1];
    if (j + 1 < n) v -= 0.5 * x[j + 1];
    return v;
  };
  for (int j = 0; j < n; j++) {
    double aty = 0;
    for (int i = 0; i < m; i++) aty += lp.a[i][j] * y[i];
    lp.cost[j] = aty + z[j] - qx(j);
  }
  Planted p;
  p.x = x;
  p.model.lp_ = lp.toLp();
  vavo::HgHessian& h = p.model.hessian_;
  h.dim_ = n;
  h.format_ = vavo::HessianFormat::kTriangular;
  h.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    h.index_.push_back(j);
    h.value_.push_back(diag[j]);
    if (j + 1 < n) {
      h.index_.push_back(j + 1);
      h.value_.push_back(-0.5);
    }
    h.start_.push_back(static_cast<int>(h.index_.size()));
  }
  p.objective = static_cast<double>(vavo_test::qp_objective(p.model, x));
  return p;
}

double max_distance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (size_t j = 0; j < a.size(); j++) d = std::max(d, std::fabs(a[j] - b[j]));
  return d;
}

// A model over [0, 1]^n with costs c and the Hessian given by its lower-triangle entries (row, column,
// value), in the solver's normal form (each column's diagonal first, a zero one where none is given).
vavo::HgModel box_model(int n, const std::vector<double>& c, std::vector<std::tuple<int, int, double>> lower) {
  std::vector<char> has_diagonal(n, 0);
  for (const auto& entry : lower)
    if (std::get<0>(entry) == std::get<1>(entry)) has_diagonal[std::get<0>(entry)] = 1;
  for (int j = 0; j < n; j++)
    if (!has_diagonal[j]) lower.push_back({j, j, 0.0});
  vavo::HgModel model;
  vavo::HgLp& lp = model.lp_;
  lp.num_col_ = n;
  lp.num_row_ = 0;
  lp.col_cost_.assign(n, 0.0);
  for (size_t j = 0; j < c.size(); j++) lp.col_cost_[j] = c[j];
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, 1.0);
  lp.a_matrix_.format_ = vavo::MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.start_.assign(n + 1, 0);
  std::sort(lower.begin(), lower.end(), [](const auto& a, const auto& b) {
    return std::get<1>(a) != std::get<1>(b) ? std::get<1>(a) < std::get<1>(b) : std::get<0>(a) < std::get<0>(b);
  });
  vavo::HgHessian& h = model.hessian_;
  h.dim_ = n;
  h.format_ = vavo::HessianFormat::kTriangular;
  h.start_.assign(n + 1, 0);
  for (const auto& [row, col, value] : lower) {
    h.index_.push_back(row);
    h.value_.push_back(value);
    h.start_[col + 1]++;
  }
  for (int j = 0; j < n; j++) h.start_[j + 1] += h.start_[j];
  return model;
}

bool indefinite(const vavo::HgModel& model) {
  vavo::Instance instance;
  vavo::qpInstanceFromModel(model, instance);
  return vavo::hessianIndefinite(instance);
}

// Whether the integer matrix q is positive semidefinite, exactly: every principal minor is nonnegative
// (determinants by fraction-free elimination in 64-bit integers).
bool exactly_semidefinite(const std::vector<std::vector<int64_t>>& q) {
  const int n = static_cast<int>(q.size());
  for (int mask = 1; mask < (1 << n); mask++) {
    std::vector<int> idx;
    for (int i = 0; i < n; i++)
      if (mask >> i & 1) idx.push_back(i);
    const int k = static_cast<int>(idx.size());
    std::vector<std::vector<int64_t>> a(k, std::vector<int64_t>(k));
    for (int r = 0; r < k; r++)
      for (int c = 0; c < k; c++) a[r][c] = q[idx[r]][idx[c]];
    int64_t previous = 1, sign = 1;
    bool zero = false;
    for (int p = 0; p < k && !zero; p++) {
      if (a[p][p] == 0) {
        int swap = -1;
        for (int r = p + 1; r < k; r++)
          if (a[r][p] != 0) swap = r;
        if (swap < 0) {
          zero = true;
          break;
        }
        std::swap(a[p], a[swap]);
        sign = -sign;
      }
      for (int r = p + 1; r < k; r++)
        for (int c = p + 1; c < k; c++) a[r][c] = (a[r][c] * a[p][p] - a[r][p] * a[p][c]) / previous;
      previous = a[p][p];
    }
    if (!zero && sign * a[k - 1][k - 1] < 0) return false;
  }
  return true;
}

// The Hessian's convexity is examined at every size, sparse or not. Oracles: integer certificates,
// v'Qv < 0 for an integer v (exact), Q = B'B for an integer B, and Sylvester's criterion in integers.
TEST(VavoQp, NonConvexHessiansAreRefusedAtEverySize) {
  // 1/2 x'Qx + 0.2 x0 + 0.1 x1 over [0, 1]^n, Q the identity but Q01 = -3: v = e0 + e1 gives v'Qv = -4;
  // the minimum -1.7 is at x0 = x1 = 1, while x = 0 is a KKT point the loop would report.
  for (int n : {2, 2000, 2001, 20000}) {
    SCOPED_TRACE(n);
    std::vector<std::tuple<int, int, double>> lower{{1, 0, -3.0}};
    for (int j = 0; j < n; j++) lower.push_back({j, j, 1.0});
    const vavo::HgModel model = box_model(n, {0.2, 0.1}, lower);
    qp_run run;
    EXPECT_EQ(run.solve(model), vavo::HgStatus::Error);
    EXPECT_EQ(run.model_status(), HgModelStatus::kModelError);
    EXPECT_FALSE(run.solution().value_valid);
    // With Q01 = -0.5 the Hessian is semidefinite (diagonally dominant) and x = 0 is the optimum: its
    // gradient c >= 0 holds every column at its lower bound.
    std::get<2>(lower[0]) = -0.5;
    qp_run convex;
    convex.solve(box_model(n, {0.2, 0.1}, lower));
    ASSERT_EQ(convex.model_status(), HgModelStatus::kOptimal);
    EXPECT_NEAR(convex.objective(), 0.0, 1e-12);
  }
  // Q = B'B + M (e_a e_b' + e_b e_a') with B banded (rows of three integers at i, i+1 and i+7): B'B is
  // semidefinite; the coupling M of two far columns makes v = e_a + e_b negative when
  // M < -(Q_aa + Q_bb) / 2, so the factor must carry fill-in across the band to see it.
  for (int n : {300, 30000}) {
    SCOPED_TRACE(n);
    std::mt19937 rng(n);
    std::uniform_int_distribution<int> entry(-2, 2);
    std::map<std::pair<int, int>, int64_t> btb;  // (row >= column) of B'B
    for (int i = 0; i < n; i++) {
      std::vector<std::pair<int, int>> row;
      for (int offset : {0, 1, 7})
        if (i + offset < n) row.push_back({i + offset, entry(rng)});
      for (auto [a, va] : row)
        for (auto [b, vb] : row)
          if (a >= b) btb[{a, b}] += static_cast<int64_t>(va) * vb;
    }
    std::vector<std::tuple<int, int, double>> lower;
    for (const auto& [at, v] : btb)
      if (v != 0) lower.push_back({at.first, at.second, static_cast<double>(v)});
    EXPECT_FALSE(indefinite(box_model(n, {}, lower))) << "B'B";
    const int a = n / 5, b = n - 3;
    const int64_t qaa = btb[{a, a}], qbb = btb[{b, b}];
    lower.push_back({b, a, -static_cast<double>(qaa + qbb + 1)});  // v'Qv = qaa + qbb - 2 (qaa + qbb + 1) < 0
    EXPECT_TRUE(indefinite(box_model(n, {}, lower))) << "B'B with a far coupling";
  }
  // Random integer matrices, columns scaled by powers of two (exact, so semidefiniteness is kept):
  // semidefinite ones pass, and those with a clear certificate v'Qv <= -|v|^2 max|Q| / 100 are refused.
  std::mt19937 rng(7);
  int checked_psd = 0, checked_indefinite = 0;
  for (int trial = 0; trial < 600; trial++) {
    const int n = 2 + trial % 5;
    std::uniform_int_distribution<int> off(-3, 3), diag(0, 4), exponent(-20, 20);
    std::vector<std::vector<int64_t>> q(n, std::vector<int64_t>(n, 0));
    if (trial % 2) {  // B'B for an integer B: semidefinite, often singular
      std::vector<std::vector<int>> bm(1 + trial % 3, std::vector<int>(n));
      for (auto& row : bm)
        for (int& v : row) v = off(rng);
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
          for (const auto& row : bm) q[i][j] += static_cast<int64_t>(row[i]) * row[j];
    } else {
      for (int i = 0; i < n; i++) {
        q[i][i] = diag(rng);
        for (int j = 0; j < i; j++) q[i][j] = q[j][i] = off(rng);
      }
    }
    const bool psd = exactly_semidefinite(q);
    bool clear = false;
    int64_t largest = 0;
    for (const auto& row : q)
      for (int64_t v : row) largest = std::max(largest, v < 0 ? -v : v);
    if (!psd) {
      std::vector<int> v(n, -1);
      for (int code = 0; code < 1 << (2 * n) && !clear; code++) {
        int64_t norm = 0, value = 0;
        for (int i = 0; i < n; i++) {
          v[i] = (code >> (2 * i) & 3) - 1;
          norm += v[i] * v[i];
        }
        for (int i = 0; i < n; i++)
          for (int j = 0; j < n; j++) value += v[i] * q[i][j] * v[j];
        clear = norm > 0 && 100 * value <= -norm * largest;
      }
      if (!clear) continue;
    }
    std::vector<double> scale(n);
    for (double& sc : scale) sc = std::ldexp(1.0, exponent(rng));
    std::vector<std::tuple<int, int, double>> lower;
    for (int j = 0; j < n; j++)
      for (int i = j; i < n; i++)
        if (q[i][j] != 0) lower.push_back({i, j, static_cast<double>(q[i][j]) * scale[i] * scale[j]});
    SCOPED_TRACE(testing::Message() << "trial " << trial << (psd ? " semidefinite" : " indefinite"));
    bool negative_diagonal = false;
    for (int i = 0; i < n; i++) negative_diagonal = negative_diagonal || q[i][i] < 0;
    if (negative_diagonal) continue;  // refused by the diagonal check before
    EXPECT_EQ(indefinite(box_model(n, {}, lower)), !psd) << [&] { std::string t; for (auto& row : q) { for (auto v : row) t += std::to_string(v) + " "; t += "| "; } for (double sc : scale) t += std::to_string(std::log2(sc)) + " "; return t; }();
    (psd ? checked_psd : checked_indefinite)++;
  }
  EXPECT_GT(checked_psd, 200);
  EXPECT_GT(checked_indefinite, 50);
}

// A convex QP of 15 columns whose Hessian has rank 2 and entries up to 1.8e7, and the same divided by
// 1e6: with and without regularisation, by either reader, the optimum of the file's known answer
// (the scaled one 1e6 times the other), KKT-checked in long double. Along the flat directions of Q
// the factor's extension is round-off, which ended the solve undetermined.
TEST(VavoQp, RankTwoHessianAtTwoScalesEndsOptimal) {
  for (const char* rel : {"qp_scaled/f7_qp_scaled.mps", "qp_scaled/f7_qp_scaled_down.mps"})
    for (const char* regularisation : {"1e-7", "0"}) {
      SCOPED_TRACE(std::string(rel) + " regularisation " + regularisation);
      double expected = 0;
      ASSERT_TRUE(vavo_test::known_answer(rel, expected));
      const std::string path = vavo_test::data_dir() + "/" + rel;
      const std::vector<std::pair<std::string, std::string>> options = {{"qp_regularization_value", regularisation}};
      qp_run own(options);
      ASSERT_NE(own.solver.readModel(path), vavo::HgStatus::Error);
      own.status = own.solver.run();
      ASSERT_EQ(own.model_status(), HgModelStatus::kOptimal);
      EXPECT_TRUE(close_to(own.objective(), expected, 1e-9)) << own.objective();
      EXPECT_TRUE(qp_kkt(own.solver.getModel(), own.solution()));
      zr::ulmo::lp_parser_system parsers;
      ASSERT_TRUE(parsers.init());
      auto storage = parsers.load_file_data(path);
      ASSERT_TRUE(storage);
      vavo::HgModel model;
      ASSERT_TRUE(vavo_test::to_hglp(*storage, model.lp_));
      storage_hessian(*storage, model.hessian_);
      qp_run framework(options);
      framework.solve(model);
      ASSERT_EQ(framework.model_status(), HgModelStatus::kOptimal);
      EXPECT_TRUE(close_to(framework.objective(), expected, 1e-9)) << framework.objective();
    }
}

// Seeds of the random QP campaign (bench/vavo/qp_campaign.cpp) whose models ended undetermined, cycled
// or were called unbounded: planted optima of 2 to 40 columns with the objective scaled by up to 1e7
// (83: a flat direction's factor extension failing; 97: the passes walking along a flat direction by
// noise; 167: the check of an unblocked pricing step in and out of a bound; 349, 923, 1987: slopes of
// round-off taken for unbounded rays; 581: swaps at steps of length zero), a spread of further seeds,
// and semidefinite QPs (41, 359, 874, 1001, 1307) whose flat directions jumped past the regularised
// minimiser to a block and back. 349 also ends in a solve error when the LU solves hand back their
// index lists re-sorted by position instead of in solve order. Oracles: the planted optimum and KKT in long double on the model
// divided by its scale; for the semidefinite ones a ray of the LP over the recession cone with Qr = 0.
// Without regularisation 1215 was called unbounded while Newton steps right after a full one, whose
// gain is below the objective's round-off, still counted as moves.
TEST(VavoQp, CampaignSeedsReachTheirAnswers) {
  const std::vector<std::pair<std::string, std::string>> variants[] = {
      {{"time_limit", "20"}},
      {{"time_limit", "20"}, {"simplex_primal_edge_weight_strategy", "0"}},
      {{"time_limit", "20"}, {"simplex_primal_edge_weight_strategy", "2"}}};
  const std::vector<std::pair<std::string, std::string>> unregularised = {{"time_limit", "20"},
                                                                          {"qp_regularization_value", "0"}};
  // 1511, 1637, 1861 and 1973 end in a solve error when the reduced Hessian is formed as (Z'Q)Z over every
  // column instead of Z'(Q z_i) over the null-space columns.
  std::vector<int> scaled_seeds = {83, 97, 167, 349, 581, 923, 1987, 1511, 1637, 1861, 1973, 1215};
  for (int seed = 0; seed < 60; seed++) scaled_seeds.push_back(seed * 7 + 3);
  for (int seed : scaled_seeds)
    for (const vavo_test::CampaignCase& c : vavo_test::qp_campaign_cases(seed)) {
      if (c.family != "scaled") continue;
      std::vector<std::vector<std::pair<std::string, std::string>>> runs(std::begin(variants), std::end(variants));
      if (seed == 1215) runs.push_back(unregularised);
      for (const auto& options : runs) {
        SCOPED_TRACE(testing::Message() << "scaled seed " << seed << " " << options.back().first << " "
                                        << options.back().second);
        qp_run run(options);
        run.solve(c.model);
        ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
        const double divide = std::max(1.0, c.objective_scale);
        vavo::HgModel model = c.model;
        vavo::HgSolution solution = run.solution();
        vavo_test::divide_objective(model, solution, divide);
        EXPECT_TRUE(qp_kkt(model, solution));
        const double value = static_cast<double>(vavo_test::qp_objective(c.model, run.solution().col_value));
        EXPECT_TRUE(close_to(value / divide, c.optimum / divide)) << value << " vs " << c.optimum;
      }
    }
  for (int seed : {41, 359, 874, 1001, 1307})
    for (const vavo_test::CampaignCase& c : vavo_test::qp_campaign_cases(seed)) {
      if (c.family != "semi") continue;
      SCOPED_TRACE(testing::Message() << "semidefinite seed " << seed);
      // the oracle: feasible rows and a ray along which the objective falls
      ASSERT_NE(vavo_test::lp_status(c.model.lp_), static_cast<int>(HgModelStatus::kInfeasible));
      ASSERT_LT(vavo_test::ray_value(c.model), -1e-7);
      for (const auto& options : variants) {
        qp_run run(options);
        run.solve(c.model);
        EXPECT_EQ(run.model_status(), HgModelStatus::kUnbounded);
      }
    }
}

TEST(VavoQp, PlantedOptimaOfHundredsOfColumns) {
  for (auto [n, m] : {std::pair{100, 30}, std::pair{400, 120}, std::pair{1000, 250}}) {
    SCOPED_TRACE(n);
    const Planted p = planted_qp(n, m, 7 + n);
    qp_run run;
    run.solve(p.model);
    ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(run.objective(), p.objective)) << run.objective() << " vs " << p.objective;
    EXPECT_LT(max_distance(run.solution().col_value, p.x), 1e-6);
    EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
  }
}

// One optimum whatever the ratio test, the pricing rule and the regularisation: the solver's QP entry
// is called directly so that every setting is reachable. (Steepest-edge weights updated with B^-1
// applied to the entering column instead of to the leaving row of B^-1 ended "planted 200" without
// regularisation as optimal at a point whose objective lies 6.2 above the dual's.)
TEST(VavoQp, EverySettingReachesTheSameOptimum) {
  std::vector<std::pair<std::string, Planted>> models;
  models.push_back({"planted 60", planted_qp(60, 20, 3)});
  models.push_back({"planted 200", planted_qp(200, 70, 4)});
  {
    std::mt19937 rng(9);
    Planted small;
    const DenseQp qp = random_small_qp(rng, 5, 4);
    small.model = qp.toModel();
    ASSERT_TRUE(vavo_test::enumerate_optimum(qp, small.x, small.objective));
    models.push_back({"small", small});
  }
  for (auto& [name, p] : models) {
    for (int ratio : {vavo::kTwoPass, vavo::kTextbook})
      for (int pricing : {vavo::kDantzig, vavo::kDevex, vavo::kSteepestEdge})
        for (double regularisation : {0.0, 1e-7}) {
          SCOPED_TRACE(testing::Message() << name << " ratio " << ratio << " pricing " << pricing << " reg "
                                          << regularisation);
          vavo::HgModel model = p.model;
          model.lp_.a_matrix_.ensureColwise();
          vavo::Instance instance;
          vavo::qpInstanceFromModel(model, instance);
          vavo::Settings settings;
          settings.iteration_limit = 1000000;
          settings.ratio_test = ratio;
          settings.pricing = pricing;
          settings.hessian_regularization = regularisation;
          vavo::Statistics statistics;
          vavo::HgModelStatus status = HgModelStatus::kNotset;
          vavo::HgBasis basis;
          vavo::HgSolution solution;
          vavo::HgTimer timer;
          vavo::solveqp(instance, settings, statistics, status, basis, solution, timer);
          ASSERT_EQ(status, HgModelStatus::kOptimal);
          EXPECT_LT(max_distance(solution.col_value, p.x), 1e-6);
          EXPECT_TRUE(close_to(static_cast<double>(vavo_test::qp_objective(model, solution.col_value)), p.objective));
          EXPECT_TRUE(qp_kkt(model, solution));
        }
  }
}

// A vertex reached by a blocked step and refactorised there (the factor recomputed at order 0, with no
// storage), then left by the next pricing step: the factor gains its first row. min (x - 4)^2 +
// (y - 2)^2 over [0, 5]^2 and x - y <= 1, refactorised after every basis update: from (0, 0) the
// step along x stops at (1, 0) on the row, and the pricing releases y >= 0 there.
TEST(VavoQp, AFactorOfOrderZeroTakesItsFirstDirection) {
  DenseQp qp;
  qp.q = {{2, 0}, {0, 2}};
  qp.lp.cost = {-8, -4};
  qp.lp.colLower = {0, 0};
  qp.lp.colUpper = {5, 5};
  qp.lp.a = {{1, -1}};
  qp.lp.rowLower = {-kHgInf};
  qp.lp.rowUpper = {1};
  std::vector<double> x;
  double value = 0;
  ASSERT_TRUE(enumerate_optimum(qp, x, value));
  vavo::HgModel model = qp.toModel();
  model.lp_.a_matrix_.ensureColwise();
  for (double regularisation : {0.0, 1e-7}) {
    SCOPED_TRACE(regularisation);
    vavo::Instance instance;
    vavo::qpInstanceFromModel(model, instance);
    vavo::Settings settings;
    settings.pricing = vavo::kDantzig;
    settings.refactorisation_frequency = 1;
    settings.iteration_limit = 1000;
    settings.hessian_regularization = regularisation;
    vavo::Statistics statistics;
    vavo::HgModelStatus status = HgModelStatus::kNotset;
    vavo::HgBasis basis;
    vavo::HgSolution solution;
    vavo::HgTimer timer;
    vavo::solveqp(instance, settings, statistics, status, basis, solution, timer);
    ASSERT_EQ(status, HgModelStatus::kOptimal);
    EXPECT_LT(max_distance(solution.col_value, x), 1e-6);
    EXPECT_TRUE(close_to(static_cast<double>(vavo_test::qp_objective(model, solution.col_value)), value));
    EXPECT_TRUE(qp_kkt(model, solution));
  }
}

// A re-solve after a small cost change starts from the previous optimum and needs few iterations.
TEST(VavoQp, HotStartAfterACostChange) {
  const Planted p = planted_qp(300, 90, 11);
  qp_run run;
  run.solve(p.model);
  ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
  const int first = run.solver.getInfo().qp_iteration_count;
  const vavo::HgSolution solution = run.solution();
  const vavo::HgBasis basis = run.solver.getBasis();
  ASSERT_EQ(run.solver.changeColCost(5, p.model.lp_.col_cost_[5] + 0.01), vavo::HgStatus::Ok);
  // The previous optimum, still feasible, is handed back as the start.
  ASSERT_NE(run.solver.setSolution(solution), vavo::HgStatus::Error);
  ASSERT_NE(run.solver.setBasis(basis), vavo::HgStatus::Error);
  run.status = run.solver.run();
  ASSERT_EQ(run.model_status(), HgModelStatus::kOptimal);
  const int again = run.solver.getInfo().qp_iteration_count;
  EXPECT_TRUE(qp_kkt(run.solver.getModel(), run.solution()));
  qp_run fresh;
  fresh.solve(run.solver.getModel());
  EXPECT_TRUE(close_to(run.objective(), fresh.objective()));
  EXPECT_LT(again * 5, first) << again << " vs " << first;
}

}  // namespace

namespace {

// min c'x over Ax = b, 0 <= x <= 4: b = A x0 for an interior x0, so the rows can be met.
DenseLp equality_lp(unsigned seed, int n, int m) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  DenseLp lp;
  std::vector<double> x0(n);
  for (int j = 0; j < n; j++) {
    lp.cost.push_back(pick(-5, 5));
    lp.colLower.push_back(0);
    lp.colUpper.push_back(4);
    x0[j] = pick(1, 3);
  }
  for (int i = 0; i < m; i++) {
    std::vector<double> row(n);
    double b = 0;
    for (int j = 0; j < n; j++) b += (row[j] = pick(0, 3) == 0 ? pick(-2, 2) : 0) * x0[j];
    row[i % n] = row[i % n] == 0 ? 1 : row[i % n];
    b = 0;
    for (int j = 0; j < n; j++) b += row[j] * x0[j];
    lp.a.push_back(row);
    lp.rowLower.push_back(b);
    lp.rowUpper.push_back(b);
  }
  return lp;
}

// Each implemented strategy ends on the rows (the objective is the crossover's business) inside the
// bounds; ADMM, the exact subproblem and breakpoints are refused.
TEST(VavoICrash, EveryImplementedStrategyEndsOnTheRowsWithinTheBounds) {
  for (unsigned seed = 1; seed <= 3; seed++) {
    const vavo::HgLp lp = equality_lp(seed, 12, 6).toLp();
    for (auto strategy : {vavo::ICrashStrategy::kPenalty, vavo::ICrashStrategy::kIca,
                          vavo::ICrashStrategy::kUpdatePenalty, vavo::ICrashStrategy::kUpdateAdmm}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " strategy " << static_cast<int>(strategy));
      vavo::ICrashOptions options;
      options.strategy = strategy;
      vavo::ICrashInfo info;
      ASSERT_EQ(vavo::callICrash(lp, options, info), vavo::HgStatus::Ok);
      ASSERT_EQ(static_cast<int>(info.x_values.size()), lp.num_col_);
      for (int j = 0; j < lp.num_col_; j++) {
        EXPECT_GE(info.x_values[j], lp.col_lower_[j]);
        EXPECT_LE(info.x_values[j], lp.col_upper_[j]);
      }
      // The rows recomputed from the returned point.
      std::vector<double> activity(lp.num_row_, 0.0);
      for (int j = 0; j < lp.num_col_; j++)
        for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
          activity[lp.a_matrix_.index_[e]] += lp.a_matrix_.value_[e] * info.x_values[j];
      // Approximately: the penalty weight ends finite.
      for (int i = 0; i < lp.num_row_; i++) EXPECT_NEAR(activity[i], lp.row_upper_[i], 1e-3);
    }
    vavo::ICrashInfo info;
    vavo::ICrashOptions admm;
    admm.strategy = vavo::ICrashStrategy::kAdmm;
    EXPECT_EQ(vavo::callICrash(lp, admm, info), vavo::HgStatus::Error);
    vavo::ICrashOptions exact;
    exact.exact = true;
    EXPECT_EQ(vavo::callICrash(lp, exact, info), vavo::HgStatus::Error);
    vavo::ICrashOptions breakpoints;
    breakpoints.breakpoints = true;
    EXPECT_EQ(vavo::callICrash(lp, breakpoints, info), vavo::HgStatus::Error);
  }
}

}  // namespace

namespace {

// Crossover from a perturbed simplex optimum. Given the optimum's duals as well (the columns with a
// zero reduced cost moved by up to 1e-3), it ends at a basic optimum that passes the LP certificate.
// Given the column values alone (every column moved) it has no reduced costs to keep, so whether the
// vertex it reaches is optimal depends on its starting basis, and with it on which of several optimal
// vertices the simplex returned: it ends at a feasible basic solution and says Optimal exactly when
// that solution passes the certificate. ICrash followed by crossover ends at the simplex optimum.
// A working set whose normals are dependent: the factorisation puts a bound in place of one of them.
// Every member then has a place in B, n of them in all, and their normals span R^n (a 2x2 or 3x3
// determinant, worked out here). Kept with position -1, a member made n - 1 constraints pass for a
// vertex, and the loop swapped constraints at steps of zero for ever.
TEST(VavoQpBasis, ADependentWorkingSetKeepsOnlyMembersWithAPlace) {
  struct Case {
    const char* name;
    int n;
    std::vector<std::vector<double>> rows;  // dense, one per row
    std::vector<int> active, inactive;
  };
  const std::vector<Case> cases = {
      {"a row twice over", 2, {{1, 1}, {2, 2}}, {0, 1}, {}},
      {"a row that two others add up to", 3, {{1, 0, 1}, {0, 1, 1}, {1, 1, 2}}, {0, 1, 2}, {}},
      {"a row and the bound it repeats", 2, {{0, 3}}, {0, 2}, {}},
      {"the other way round, beside a row that stays", 3, {{1, 1, 1}, {0, 0, -2}}, {4, 1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vavo::Instance inst;
    inst.variable_count = c.n;
    inst.constraint_count = static_cast<int>(c.rows.size());
    const int m = inst.constraint_count;
    vavo::MatrixBase& a = inst.constraint_matrix.given;
    a.row_count = m;
    a.column_count = c.n;
    a.column_starts.assign(1, 0);
    for (int j = 0; j < c.n; j++) {
      for (int i = 0; i < m; i++)
        if (c.rows[i][j] != 0) {
          a.row_indices.push_back(i);
          a.entries.push_back(c.rows[i][j]);
        }
      a.column_starts.push_back(static_cast<int>(a.entries.size()));
    }
    inst.constraint_lower.assign(m, 0.0);
    inst.constraint_upper.assign(m, kHgInf);
    inst.variable_lower.assign(c.n, 0.0);
    inst.variable_upper.assign(c.n, kHgInf);
    inst.linear_cost = vavo::QpVector(c.n);
    vavo::Statistics stats;
    vavo::Runtime runtime(inst, vavo::Settings(), stats);
    vavo::Basis basis(runtime, c.active,
                      std::vector<vavo::BasisStatus>(c.active.size(), vavo::BasisStatus::ActiveAtLowerBound),
                      c.inactive);
    basis.build();
    std::vector<int> members = basis.active_constraints;
    members.insert(members.end(), basis.inactive_in_basis.begin(), basis.inactive_in_basis.end());
    ASSERT_EQ(static_cast<int>(members.size()), c.n);
    std::vector<std::vector<double>> normals;
    for (int k : members) {
      EXPECT_GE(basis.factor_position[k], 0) << "member " << k;
      std::vector<double> v(c.n, 0.0);
      if (k < m)
        v = c.rows[k];
      else
        v[k - m] = 1.0;
      normals.push_back(v);
    }
    const auto& b = normals;
    const double det = c.n == 2 ? b[0][0] * b[1][1] - b[0][1] * b[1][0]
                                : b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                                      b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                                      b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    EXPECT_NE(det, 0.0);
  }
}

TEST(VavoCrossover, FromAPerturbedOptimumAndAfterICrash) {
  for (unsigned seed = 1; seed <= 3; seed++) {
    SCOPED_TRACE(seed);
    const vavo::HgLp lp = equality_lp(seed, 12, 6).toLp();
    qp_run simplex;
    simplex.solver.passModel(lp);
    simplex.solver.run();
    ASSERT_EQ(simplex.model_status(), HgModelStatus::kOptimal);
    const double optimum = simplex.objective();
    for (bool with_duals : {true, false}) {
      SCOPED_TRACE(with_duals ? "primal and dual values" : "primal values alone");
      vavo::HgSolution start = simplex.solution();
      start.dual_valid = with_duals;
      std::mt19937 rng(seed);
      for (int j = 0; j < lp.num_col_; j++) {
        const double shift = std::uniform_real_distribution<double>(-1e-3, 1e-3)(rng);
        if (with_duals && start.col_dual[j] != 0) continue;
        start.col_value[j] = std::min(lp.col_upper_[j], std::max(lp.col_lower_[j], start.col_value[j] + shift));
      }
      qp_run cross;
      cross.solver.passModel(lp);
      ASSERT_NE(cross.solver.crossover(start), vavo::HgStatus::Error);
      EXPECT_TRUE(cross.solver.getBasis().valid);
      EXPECT_TRUE(lp_certificate::feasible(vavo_test::view(lp), cross.solution().col_value.data()));
      const bool certified = lp_certificate::optimal(vavo_test::view(lp), cross.solution().col_value.data(),
                                                     cross.solution().row_dual.data(), 1e-6);
      if (with_duals) {
        ASSERT_EQ(cross.model_status(), HgModelStatus::kOptimal);
        EXPECT_TRUE(close_to(cross.objective(), optimum)) << cross.objective() << " vs " << optimum;
        EXPECT_TRUE(certified);
      } else {
        EXPECT_EQ(cross.model_status(), certified ? HgModelStatus::kOptimal : HgModelStatus::kUnknown);
      }
    }

    qp_run icrash({{"icrash", "true"}, {"output_flag", "false"}});
    icrash.solver.passModel(lp);
    icrash.status = icrash.solver.run();
    ASSERT_EQ(icrash.model_status(), HgModelStatus::kOptimal);
    EXPECT_TRUE(close_to(icrash.objective(), optimum)) << icrash.objective() << " vs " << optimum;
    // The ICrash point itself, before crossover (the default strategy, 30 iterations at most): inside
    // the bounds, and the first outer iteration whose rows are met to a residual sum of squares below
    // 1e-8 ends it; its record holds the point's own residual and objective; the weight, 0.001 at the
    // start, falls tenfold at every third iteration.
    const vavo::ICrashInfo& info = icrash.solver.icrash_info_;
    ASSERT_EQ(static_cast<int>(info.x_values.size()), lp.num_col_);
    std::vector<double> activity(lp.num_row_, 0.0);
    double cx = 0;
    for (int j = 0; j < lp.num_col_; j++) {
      const double x = info.x_values[j];
      EXPECT_GE(x, lp.col_lower_[j]);
      EXPECT_LE(x, lp.col_upper_[j]);
      cx += lp.col_cost_[j] * x;
      for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++)
        activity[lp.a_matrix_.index_[e]] += lp.a_matrix_.value_[e] * x;
    }
    double residual = 0;
    for (int i = 0; i < lp.num_row_; i++) residual += std::pow(lp.row_upper_[i] - activity[i], 2);
    const int k = info.num_iterations;
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 30);
    ASSERT_EQ(static_cast<int>(info.details.size()), k + 1);
    EXPECT_LT(residual, 1e-8);
    EXPECT_GE(info.details[k - 1].residual_norm_2, 1e-8) << "ran on past a point that met the rows";
    EXPECT_NEAR(info.final_residual_norm_2, residual, 1e-12);
    EXPECT_NEAR(info.final_lp_objective, cx, 1e-9 * std::max(1.0, std::fabs(cx)));
    EXPECT_DOUBLE_EQ(info.final_weight, 1e-3 * std::pow(0.1, k / 3));
  }
}

// One coordinate step of the penalty subproblem, min c'x + |U - Ax|^2 / (2 mu) in x_col alone, ends at
// the minimiser of that one-dimensional function within the column's bounds, whether the rows lie
// above or below their upper bounds; the residuals it leaves are those of the new point.
TEST(VavoICrash, PenaltyCoordinateStepMinimisesItsSubproblem) {
  DenseLp dense;
  dense.cost = {1, -2};
  dense.colLower = {-10, 0};
  dense.colUpper = {10, 10};
  dense.a = {{1, 1}, {2, -1}};
  dense.rowLower = {1, -3};
  dense.rowUpper = {1, -3};
  const vavo::HgLp lp = dense.toLp();
  const double mu = 1e-3;
  auto penalty = [&](const std::vector<double>& x) {
    double value = 0;
    for (int j = 0; j < 2; j++) value += lp.col_cost_[j] * x[j];
    for (int i = 0; i < 2; i++) value += std::pow(lp.row_upper_[i] - (dense.a[i][0] * x[0] + dense.a[i][1] * x[1]), 2) / (2 * mu);
    return value;
  };
  // Rows above their bounds (4 > 1, 3 > -3), below them (-1 < 1, -5 < -3), and one of each.
  for (const std::vector<double>& start : {std::vector<double>{1, 3}, std::vector<double>{-3, 2}, std::vector<double>{-2, 4}})
    for (int col = 0; col < 2; col++) {
      SCOPED_TRACE(testing::Message() << "start " << start[0] << " " << start[1] << " column " << col);
      vavo::HgSolution sol;
      sol.col_value = start;
      sol.row_value = {start[0] + start[1], 2 * start[0] - start[1]};
      std::vector<double> residual(2);
      for (int i = 0; i < 2; i++) residual[i] = std::fabs(lp.row_upper_[i] - sol.row_value[i]);
      double objective = 0;
      vavo::minimizeComponentQP(col, mu, lp, objective, residual, sol);
      const std::vector<double> x = sol.col_value;
      EXPECT_EQ(x[1 - col], start[1 - col]);
      ASSERT_GE(x[col], lp.col_lower_[col]);
      ASSERT_LE(x[col], lp.col_upper_[col]);
      for (double delta : {-1e-3, 1e-3}) {
        std::vector<double> moved = x;
        moved[col] = std::min(lp.col_upper_[col], std::max(lp.col_lower_[col], x[col] + delta));
        EXPECT_LE(penalty(x), penalty(moved) + 1e-9);
      }
      for (int i = 0; i < 2; i++) {
        const double v = dense.a[i][0] * x[0] + dense.a[i][1] * x[1];
        EXPECT_NEAR(sol.row_value[i], v, 1e-12);
        EXPECT_NEAR(residual[i], std::fabs(lp.row_upper_[i] - v), 1e-12);
      }
    }
}

}  // namespace

}  // namespace vavo_qp_test
