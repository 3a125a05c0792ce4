/*
 * Takes a model from the test data to a judged result. A model path is resolved below the data
 * folder, unpacked into a temporary folder if it is compressed, and read into a storage, with a
 * null pointer reporting failure. Tests then build and solve the problem themselves and come back
 * here for two separate checks. One looks up the known optimum in a table; the other uses only the
 * problem and the returned primal and dual values.
 */
#pragma once
// Helpers of the ULMO tests: shared data loading and an optimality certificate check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "common/test_files.hpp"
#include "lp/formats/lp_parser_system.hpp"
#include "lp/ulmo/storage_problem.hpp"
#include "model/lp_storage.hpp"

namespace ulmo_test {

inline std::string data_dir() { return test_files::data_dir(); }

inline std::filesystem::path temp_dir() {
  // The static makes the folder once per process, on the first call; later calls return the same
  // path.
  static const std::filesystem::path dir = test_files::temp_dir("lp_ulmo");
  return dir;
}

// Reads an LP file; a .gz file is unpacked into the temporary folder first.
inline std::shared_ptr<zr::lp::lp_storage> load_model(std::string path) {
  // The length test keeps the subtraction from wrapping on short paths.
  if (path.size() > 3 && path.substr(path.size() - 3) == ".gz") {
    std::string text;
    if (!test_files::read_text(path, text)) return {};
    // stem() drops only the last extension, so pilot87.mps.gz becomes pilot87.mps and the parser
    // still sees the format's own extension.
    std::string base = std::filesystem::path(path).stem().string();
    path = test_files::write_file(temp_dir() / base, text);
  }
  zr::ulmo::lp_parser_system sys;
  if (!sys.init()) return {};
  return sys.load_file_data(path);
}

// Reads a model of the test data.
inline std::shared_ptr<zr::lp::lp_storage> load_shared(const std::string& rel) {
  return load_model(data_dir() + "/" + rel);
}

// Known optimum of the LP `rel` (a path below `dir`) from `dir`/answers.csv.
inline bool known_answer(const std::string& rel, double& value, const std::string& dir = data_dir()) {
  // A missing file needs no special case: the first getline fails and the function returns false,
  // leaving value untouched.
  std::ifstream in(dir + "/answers.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string file, kind, ans;
    std::getline(ss, file, ',');
    // Read only to step past the second field; the answer is the third.
    std::getline(ss, kind, ',');
    std::getline(ss, ans, ',');
    if (file == rel) {
      value = std::stod(ans);
      return true;
    }
  }
  return false;
}

// Checks the optimality certificate of a result in the problem's own (minimising) form:
// primal feasibility, dual sign conditions, complementary slackness, equal objectives.
inline ::testing::AssertionResult certificate_ok(const zr::ulmo::lp_problem& p, const zr::ulmo::simplex_result& r,
                                                 double tol = 1e-6) {
  if (r.outcome != zr::ulmo::simplex_outcome::optimal) return ::testing::AssertionFailure() << "not optimal";
  // Must come first, since the loops below index x by column and row_dual by row.
  if (static_cast<int32_t>(r.x.size()) != p.cols || static_cast<int32_t>(r.row_dual.size()) != p.rows)
    return ::testing::AssertionFailure() << "sizes";
  // Row activities A x, summed column by column because the matrix is stored that way.
  std::vector<double> act(p.rows, 0.0);
  double scale_x = 1.0;
  for (int32_t j = 0; j < p.cols; ++j) {
    scale_x = std::max(scale_x, std::fabs(r.x[j]));
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) act[p.a.index[e]] += p.a.value[e] * r.x[j];
  }
  // Grows with the largest |x|, but never drops below tol: with values up to 1000 the slack is
  // 1e-3.
  const double ptol = tol * scale_x;
  for (int32_t j = 0; j < p.cols; ++j)
    if (r.x[j] < p.col_lower[j] - ptol || r.x[j] > p.col_upper[j] + ptol)
      return ::testing::AssertionFailure() << "column " << j << " out of bounds: " << r.x[j];
  for (int32_t i = 0; i < p.rows; ++i)
    if (act[i] < p.row_lower[i] - ptol || act[i] > p.row_upper[i] + ptol)
      return ::testing::AssertionFailure() << "row " << i << " violated: " << act[i];
  // Dual objective: sum of y_i times the active border plus reduced costs times bounds.
  double cmax = 1.0;
  for (double c : p.cost) cmax = std::max(cmax, std::fabs(c));
  // Follows the size of the costs in the same way: a largest cost of 50 gives 1e-6 * 50 * 10 =
  // 5e-4.
  const double dtol = tol * cmax * 10;
  double primal = 0.0, dual = 0.0;
  for (int32_t j = 0; j < p.cols; ++j) {
    primal += p.cost[j] * r.x[j];
    double d = p.cost[j];
    // d ends as the reduced cost, the cost minus the column's product with the row duals.
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) d -= p.a.value[e] * r.row_dual[p.a.index[e]];
    // When minimising, a positive reduced cost is only consistent with a column resting on a
    // finite lower bound, a negative one with a finite upper bound.
    if (d > dtol) {
      if (!std::isfinite(p.col_lower[j])) return ::testing::AssertionFailure() << "dual infeasible column " << j;
      // Uses the bound and not x, which is how complementary slackness gets tested: with d = 2,
      // lower bound 0 and x = 3 the dual gains 0 where the primal holds 6, and the gap check at
      // the end fails.
      dual += d * p.col_lower[j];
    } else if (d < -dtol) {
      if (!std::isfinite(p.col_upper[j])) return ::testing::AssertionFailure() << "dual infeasible column " << j;
      dual += d * p.col_upper[j];
    } else {
      // Within tolerance of zero no bound is needed, so free columns pass; using x adds no gap.
      dual += d * r.x[j];
    }
  }
  for (int32_t i = 0; i < p.rows; ++i) {
    const double y = r.row_dual[i];
    // Rows follow the same sign rule: a positive dual needs a finite lower border, a negative one
    // a finite upper border.
    if (y > dtol) {
      if (!std::isfinite(p.row_lower[i])) return ::testing::AssertionFailure() << "dual infeasible row " << i;
      dual += y * p.row_lower[i];
    } else if (y < -dtol) {
      if (!std::isfinite(p.row_upper[i])) return ::testing::AssertionFailure() << "dual infeasible row " << i;
      dual += y * p.row_upper[i];
    } else {
      dual += y * act[i];
    }
  }
  // The limit is a fixed relative 1e-6; passing a larger tol does not loosen it.
  if (std::fabs(primal - dual) > 1e-6 * std::max(1.0, std::fabs(primal)))
    return ::testing::AssertionFailure() << "duality gap: primal " << primal << " dual " << dual;
  return ::testing::AssertionSuccess();
}

}  // namespace ulmo_test
