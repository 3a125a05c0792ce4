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

#include "common/lp_certificate.hpp"
#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "ulmo/storage_problem.hpp"
#include "model/lp_storage.hpp"

namespace ulmo_test {

inline std::string data_dir() { return test_files::data_dir(); }

inline std::filesystem::path temp_dir() {
  static const std::filesystem::path dir = test_files::temp_dir("ulmo");
  return dir;
}

// Reads an LP file; a .gz file is unpacked into the temporary folder first.
inline std::shared_ptr<zr::lp::lp_storage> load_model(std::string path) {
  if (path.size() > 3 && path.substr(path.size() - 3) == ".gz") {
    std::string text;
    if (!test_files::read_text(path, text)) return {};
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
  std::ifstream in(dir + "/answers.csv");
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

// Checks the optimality certificate of a result in the problem's own (minimising) form:
// primal feasibility, dual sign conditions, complementary slackness, equal objectives.
inline ::testing::AssertionResult certificate_ok(const zr::ulmo::lp_problem& p, const zr::ulmo::simplex_result& r,
                                                 double tol = 1e-6) {
  if (r.outcome != zr::ulmo::simplex_outcome::optimal) return ::testing::AssertionFailure() << "not optimal";
  if (static_cast<int32_t>(r.x.size()) != p.cols || static_cast<int32_t>(r.row_dual.size()) != p.rows)
    return ::testing::AssertionFailure() << "sizes";
  lp_certificate::lp_view v;
  v.rows = p.rows;
  v.cols = p.cols;
  v.start = p.a.start.data();
  v.index = p.a.index.data();
  v.value = p.a.value.data();
  v.cost = p.cost.data();
  v.col_lower = p.col_lower.data();
  v.col_upper = p.col_upper.data();
  v.row_lower = p.row_lower.data();
  v.row_upper = p.row_upper.data();
  return lp_certificate::optimal(v, r.x.data(), r.row_dual.data(), tol);
}

}  // namespace ulmo_test
