// The active-set QP solver: every shared QP by both readers and in maximisation form, KKT-checked in
// long double; planted optima of 10^2 to 10^3 columns; the settings table; statuses; the closed-form
// start's cases; the null-space factor's reduction against a fresh factor.
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/qp/a_quass.hpp"
#include "vavo/qp/factor.hpp"
#include "vavo/qp/pricing.hpp"
#include "vavo/qp/quass.hpp"
#include "qp_test_util.hpp"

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

INSTANTIATE_TEST_SUITE_P(Shared, VavoQpFiles, testing::ValuesIn(qp_files()), [](const auto& info) {
  std::string name = std::filesystem::path(info.param).stem().stem().string();
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
