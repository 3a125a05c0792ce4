#pragma once
// Helpers of the VAVO tests: shared models copied into an HgLp, one LP solve through solveLp with
// the records a solver object would own, and the certificate view of an HgLp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/lp_certificate.hpp"
#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_storage.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo_test {

inline std::string data_dir() { return test_files::data_dir(); }

// min x1 + x2 with x1 + 2 x2 >= side, both in [0, 4]: feasible up to a side of 12.
inline vavo::HgLp one_row_lp(double side) {
  vavo::HgLp lp;
  lp.num_col_ = 2;
  lp.num_row_ = 1;
  lp.col_cost_ = {1, 1};
  lp.col_lower_ = {0, 0};
  lp.col_upper_ = {4, 4};
  lp.row_lower_ = {side};
  lp.row_upper_ = {vavo::kHgInf};
  lp.a_matrix_.num_col_ = 2;
  lp.a_matrix_.num_row_ = 1;
  lp.a_matrix_.start_ = {0, 1, 2};
  lp.a_matrix_.index_ = {0, 0};
  lp.a_matrix_.value_ = {1, 2};
  return lp;
}

inline std::filesystem::path temp_dir() {
  static const std::filesystem::path dir = test_files::temp_dir("vavo");
  return dir;
}

inline std::shared_ptr<zr::lp::lp_storage> load_shared(const std::string& rel) {
  std::string path = data_dir() + "/" + rel;
  if (rel.size() > 3 && rel.substr(rel.size() - 3) == ".gz") {
    std::string text;
    if (!test_files::read_text(path, text)) return {};
    path = test_files::write_file(temp_dir() / std::filesystem::path(rel).stem(), text);
  }
  zr::ulmo::lp_parser_system sys;
  if (!sys.init()) return {};
  return sys.load_file_data(path);
}

inline bool known_answer(const std::string& rel, double& value) {
  std::ifstream in(data_dir() + "/answers.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string file, kind, ans;
    std::getline(ss, file, ',');
    std::getline(ss, kind, ',');
    std::getline(ss, ans, ',');
    if (file == rel) {
      value = std::stod(ans);
      return true;
    }
  }
  return false;
}

inline bool all_lps_requested() {
  const char* all = std::getenv("PLIVEX_VAVO_ALL_LPS");
  return all && std::string(all) == "1";
}

// The LPs of the test data (MPS and CPLEX LP files), sorted: every one with PLIVEX_VAVO_ALL_LPS=1,
// otherwise all but the few that take seconds per solve with some strategy, so that the suites that
// run several strategies over the list stay fast.
inline std::vector<std::string> test_lps(bool with_long = all_lps_requested()) {
  static const char* const long_lps[] = {"pilot87", "pilot", "greenbeb", "fit2d", "d6cube", "degen3"};
  std::vector<std::string> files;
  for (const char* dir : {"lp", "lp/cplex-lp"})
    for (const auto& e : std::filesystem::directory_iterator(data_dir() + "/" + dir)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || (name.find(".mps") == std::string::npos && name.find(".lp") == std::string::npos))
        continue;
      const std::string stem = name.substr(0, name.find('.'));
      if (!with_long && std::find(std::begin(long_lps), std::end(long_lps), stem) != std::end(long_lps)) continue;
      files.push_back(std::string(dir) + "/" + name);
    }
  std::sort(files.begin(), files.end());
  return files;
}

// Dense rank with full pivoting, entries below tol times the largest one counting as zero.
inline int dense_rank(std::vector<std::vector<double>> a, double tol) {
  const int m = static_cast<int>(a.size()), n = m ? static_cast<int>(a[0].size()) : 0;
  int rank = 0;
  std::vector<bool> row_used(m, false), col_used(n, false);
  double scale = 0;
  for (const auto& row : a)
    for (double v : row) scale = std::max(scale, std::fabs(v));
  for (int step = 0; step < std::min(m, n); step++) {
    int pr = -1, pc = -1;
    double best = tol * scale;
    for (int i = 0; i < m; i++)
      for (int j = 0; j < n; j++)
        if (!row_used[i] && !col_used[j] && std::fabs(a[i][j]) > best) {
          best = std::fabs(a[i][j]);
          pr = i;
          pc = j;
        }
    if (pr < 0) break;
    row_used[pr] = col_used[pc] = true;
    rank++;
    for (int i = 0; i < m; i++) {
      if (row_used[i] || a[i][pc] == 0) continue;
      const double f = a[i][pc] / a[pr][pc];
      for (int j = 0; j < n; j++) a[i][j] -= f * a[pr][j];
    }
  }
  return rank;
}

// The dense columns of [A I] for the given variables (columns first, then one logical per row).
inline std::vector<std::vector<double>> dense_basis(const vavo::HgSparseMatrix& a, const std::vector<int>& vars) {
  const int m = a.num_row_, n = a.num_col_;
  std::vector<std::vector<double>> b(m, std::vector<double>(vars.size(), 0.0));
  for (size_t k = 0; k < vars.size(); k++) {
    const int v = vars[k];
    if (v >= n) {
      b[v - n][k] = 1;
      continue;
    }
    for (int e = a.start_[v]; e < a.start_[v + 1]; e++) b[a.index_[e]][k] += a.value_[e];
  }
  return b;
}

// The column-wise matrix of dense rows (rows[i][j]), zero entries left out.
inline void set_dense_rows(vavo::HgSparseMatrix& a, const std::vector<std::vector<double>>& rows, int num_col) {
  a.format_ = vavo::MatrixFormat::kColwise;
  a.num_col_ = num_col;
  a.num_row_ = static_cast<int>(rows.size());
  a.start_.assign(1, 0);
  a.index_.clear();
  a.value_.clear();
  for (int j = 0; j < num_col; ++j) {
    for (int i = 0; i < a.num_row_; ++i)
      if (rows[i][j] != 0) {
        a.index_.push_back(i);
        a.value_.push_back(rows[i][j]);
      }
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
}

// Copies an LP storage into an HgLp (column-wise; a repeated cell keeps the value listed last).
inline bool to_hglp(const zr::lp::lp_storage& s, vavo::HgLp& lp) {
  const int m = static_cast<int>(s.get_row_count()), n = static_cast<int>(s.get_col_count());
  lp.clear();
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.sense_ = s.get_maximization() ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.offset_ = s.get_objective_offset();
  for (int j = 0; j < n; j++) {
    lp.col_cost_.push_back(s.get_objective_coef(j));
    lp.col_lower_.push_back(s.get_lower_var_bound(j));
    lp.col_upper_.push_back(s.get_upper_var_bound(j));
  }
  for (int i = 0; i < m; i++) {
    lp.row_lower_.push_back(s.get_row_left_border(i));
    lp.row_upper_.push_back(s.get_row_right_border(i));
  }
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  for (const auto& c : s.get_cells()) {
    if (static_cast<int>(c.row) >= m || static_cast<int>(c.col) >= n) return false;
    cols[c.col].push_back({static_cast<int>(c.row), c.value});
  }
  vavo::HgSparseMatrix& a = lp.a_matrix_;
  a.num_col_ = n;
  a.num_row_ = m;
  a.start_.assign(1, 0);
  std::vector<int> where(m, -1);
  for (int j = 0; j < n; j++) {
    const int base = static_cast<int>(a.index_.size());
    for (auto [r, v] : cols[j]) {
      if (where[r] >= base) {
        a.value_[where[r]] = v;
      } else {
        where[r] = static_cast<int>(a.index_.size());
        a.index_.push_back(r);
        a.value_.push_back(v);
      }
    }
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  return true;
}

// A dense description of a small LP (rows of coefficients, bounds, costs), turned into an HgLp.
struct DenseLp {
  std::vector<std::vector<double>> a;  // rows
  std::vector<double> rowLower, rowUpper, colLower, colUpper, cost;
  bool maximize = false;

  int rows() const { return static_cast<int>(a.size()); }
  int cols() const { return static_cast<int>(cost.size()); }

  vavo::HgLp toLp() const {
    vavo::HgLp lp;
    lp.num_col_ = cols();
    lp.num_row_ = rows();
    lp.col_cost_ = cost;
    lp.col_lower_ = colLower;
    lp.col_upper_ = colUpper;
    lp.row_lower_ = rowLower;
    lp.row_upper_ = rowUpper;
    lp.sense_ = maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
    auto& m = lp.a_matrix_;
    m.num_col_ = cols();
    m.num_row_ = rows();
    m.start_.assign(1, 0);
    for (int j = 0; j < cols(); ++j) {
      for (int i = 0; i < rows(); ++i)
        if (a[i][j] != 0.0) {
          m.index_.push_back(i);
          m.value_.push_back(a[i][j]);
        }
      m.start_.push_back(static_cast<int>(m.index_.size()));
    }
    return lp;
  }

  double objective(const std::vector<double>& x) const {
    double v = 0;
    for (int j = 0; j < cols(); ++j) v += cost[j] * x[j];
    return v;
  }
};

inline lp_certificate::lp_view view(const vavo::HgLp& lp) {
  lp_certificate::lp_view v;
  v.rows = lp.num_row_;
  v.cols = lp.num_col_;
  v.start = lp.a_matrix_.start_.data();
  v.index = lp.a_matrix_.index_.data();
  v.value = lp.a_matrix_.value_.data();
  v.cost = lp.col_cost_.data();
  v.col_lower = lp.col_lower_.data();
  v.col_upper = lp.col_upper_.data();
  v.row_lower = lp.row_lower_.data();
  v.row_upper = lp.row_upper_.data();
  v.maximize = lp.sense_ == vavo::ObjSense::kMaximize;
  return v;
}

// The dual ray the engine recorded (row `index` of B^-1 times `sign`), in the units of lp, the model
// the engine solved.
inline bool dual_ray(vavo::SimplexDataK& ekk, const vavo::HgLp& lp, std::vector<double>& ray) {
  const vavo::HgRayRecord& record = ekk.dual_ray_record_;
  if (record.index < 0 || record.index >= lp.num_row_) return false;
  vavo::HVector row_ep;
  ekk.lpUnitBtran(lp, record.index, record.sign, row_ep);
  ray.assign(row_ep.array.begin(), row_ep.array.begin() + lp.num_row_);
  return true;
}

// The engine's certificate of infeasibility in the units of lp: its dual ray, or the primal's phase-1
// multipliers where those proved the verdict.
inline bool infeasibility_certificate(vavo::SimplexDataK& ekk, const vavo::HgLp& lp, std::vector<double>& ray) {
  if (dual_ray(ekk, lp, ray)) return true;
  return ekk.getPhase1Proof(ray) && static_cast<int>(ray.size()) == lp.num_row_;
}

// The records of one solve, as the solver object would own them.
struct lp_run {
  vavo::HgOptions options;
  vavo::HgTimer timer;
  vavo::HgSubSolverCallTime call_time;
  vavo::SimplexDataK ekk;
  vavo::HgCallback callback;
  vavo::HgBasis basis;
  vavo::HgSolution solution;
  vavo::HgInfo info;
  vavo::HgModelStatus model_status = vavo::HgModelStatus::kNotset;
  vavo::HgStatus status = vavo::HgStatus::Error;
  int update_method = vavo::kUpdateMethodFt;

  lp_run() {
    options.output_flag = false;
    call_time.initialise();
    info.invalidate();
  }
  // Solves lp in place: on return lp holds the (unscaled) model again. As the solver's run does,
  // the calling thread gets its task executor first, which the parallel simplex strategies use.
  vavo::HgStatus solve(vavo::HgLp& lp) {
    if (vavo::startSchedulerForSolve(options) == vavo::HgStatus::Error) return status = vavo::HgStatus::Error;
    timer.start(timer.run_clock);
    ekk.info_.update_method = update_method;
    vavo::HgLpSolverObject so(lp, basis, solution, info, ekk, callback, options, timer, call_time);
    status = vavo::solveLp(so, "test");
    model_status = so.model_status_;
    timer.stop(timer.run_clock);
    return status;
  }
};

}  // namespace vavo_test
