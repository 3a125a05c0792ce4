#pragma once
// Helpers of the MIP tests: small models built from dense rows, a solve through the solver object,
// and the oracle that checks a point against the model itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/global_root.hpp"
#include "framework/test_support.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace mip_test {

struct DenseMip {
  std::vector<std::vector<double>> a;
  std::vector<double> rowLower, rowUpper, colLower, colUpper, cost;
  std::vector<vavo::HgVarType> type;
  bool maximise = false;
  double offset = 0;

  vavo::HgLp toLp() const {
    vavo::HgLp lp;
    lp.num_col_ = static_cast<int>(cost.size());
    lp.num_row_ = static_cast<int>(a.size());
    lp.col_cost_ = cost;
    lp.col_lower_ = colLower;
    lp.col_upper_ = colUpper;
    lp.row_lower_ = rowLower;
    lp.row_upper_ = rowUpper;
    lp.integrality_ = type;
    lp.offset_ = offset;
    lp.sense_ = maximise ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
    vavo::HgSparseMatrix& m = lp.a_matrix_;
    m.format_ = vavo::MatrixFormat::kColwise;
    m.num_col_ = lp.num_col_;
    m.num_row_ = lp.num_row_;
    m.start_.assign(1, 0);
    for (int j = 0; j < lp.num_col_; ++j) {
      for (int i = 0; i < lp.num_row_; ++i)
        if (a[i][j] != 0) {
          m.index_.push_back(i);
          m.value_.push_back(a[i][j]);
        }
      m.start_.push_back(static_cast<int>(m.index_.size()));
    }
    return lp;
  }
};

// Appends the row lower <= a x <= upper.
inline void addRow(DenseMip& p, std::vector<double> a, double lower, double upper) {
  p.a.push_back(std::move(a));
  p.rowLower.push_back(lower);
  p.rowUpper.push_back(upper);
}

// The largest violation of a point: bounds, integrality and rows of the model (not finite: +inf).
inline double violation(const vavo::HgLp& lp, const std::vector<double>& x) {
  if (static_cast<int>(x.size()) != lp.num_col_) return INFINITY;
  double worst = 0;
  std::vector<double> activity(lp.num_row_, 0.0);
  for (int j = 0; j < lp.num_col_; ++j) {
    if (!std::isfinite(x[j])) return INFINITY;
    worst = std::max({worst, lp.col_lower_[j] - x[j], x[j] - lp.col_upper_[j]});
    if (!lp.integrality_.empty() && lp.integrality_[j] == vavo::HgVarType::kInteger)
      worst = std::max(worst, std::fabs(x[j] - std::round(x[j])));
    for (int k = lp.a_matrix_.start_[j]; k < lp.a_matrix_.start_[j + 1]; ++k)
      activity[lp.a_matrix_.index_[k]] += lp.a_matrix_.value_[k] * x[j];
  }
  for (int i = 0; i < lp.num_row_; ++i)
    worst = std::max({worst, lp.row_lower_[i] - activity[i], activity[i] - lp.row_upper_[i]});
  return worst;
}

inline double objective(const vavo::HgLp& lp, const std::vector<double>& x) {
  double obj = lp.offset_;
  for (int j = 0; j < lp.num_col_; ++j) obj += lp.col_cost_[j] * x[j];
  return obj;
}

// A MIP solver set up for its search on a model presolve leaves alone.
struct SetUpMip {
  vavo::HgCallback callback;
  vavo::HgOptions options;
  vavo::HgSolution start;
  vavo::HgLp lp;
  std::unique_ptr<vavo::HgMipSolver> mip;
  explicit SetUpMip(const vavo::HgLp& model) : lp(model) {
    options.presolve = "false";
    options.output_flag = false;
    mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    mip->runMipPresolve(-1);
    mip->mipData->runSetup();
  }
};

// The MIP's log read back from the console: a service root routes the lines there while it lives.
struct ConsoleLog {
  std::unique_ptr<zr::global_root> root = std::make_unique<zr::global_root>(nullptr);
  ConsoleLog() { root->init(); }
  template <typename F>
  std::string of(F&& f) {
    log_capture capture;
    f();
    return capture.take();
  }
};

// The source codes of the progress lines, in the order printed: a line's text starts with "| ",
// the code and a blank (the header lines start with "|S" and "|-").
inline std::string progressSources(const std::string& log) {
  std::string codes;
  for (size_t at = log.find("] | "); at != std::string::npos; at = log.find("] | ", at + 1))
    if (at + 5 < log.size() && log[at + 5] == ' ') codes += log[at + 4];
  return codes;
}

inline void quiet(vavo::vavo_solver& s) { s.setOptionValue("output_flag", std::getenv("MIP_TEST_LOG") != nullptr); }

}  // namespace mip_test
