// Every MIP of the test data presolved, the optimized model written as MPS and solved by cbc (run as a
// program), cbc's point postsolved and checked in the original model: bounds, rows, integrality and the
// known optimum within the gap. Skipped where cbc is not installed, except under CI=true (CI installs
// it: a missing peer there is a broken set-up, not a pass).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_model.hpp"
#include "presolve/dizo_wrapper.hpp"
#include "root_fixture.hpp"

namespace presolve_mip_peer_test {

namespace {

bool on_path(const char* program) {
  // The shell looks the program up in PATH and its output is discarded, so the exit status alone
  // decides: std::system gives 0 when the lookup succeeded.
  const std::string cmd = std::string("command -v ") + program + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool under_ci() {
  // getenv returns null for an unset variable, and building a std::string from null is undefined,
  // hence the null test first. The match is exact: CI=1 does not count as true.
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::vector<std::pair<std::string, double>> mip_answers() {
  std::ifstream in(test_files::data_dir() + "/answers.csv");
  std::vector<std::pair<std::string, double>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string file, kind, answer;
    std::getline(ss, file, ',');
    std::getline(ss, kind, ',');
    std::getline(ss, answer, ',');
    if (kind == "mip-min") out.emplace_back(file, std::stod(answer));
  }
  return out;
}

class PresolveMipPeer : public testing::TestWithParam<std::pair<std::string, double>> {};

TEST_P(PresolveMipPeer, CbcPointOfTheOptimizedModelPostsolvesIntoTheOriginal) {
  // FAIL and GTEST_SKIP both return from the test body, so nothing below runs without cbc.
  if (!on_path("cbc")) {
    if (under_ci()) FAIL() << "cbc is not installed (CI=true)";
    GTEST_SKIP() << "cbc is not installed";
  }
  const auto& [rel, known] = GetParam();
  dizo_root root;
  const auto dir = test_files::temp_dir("dizo_mip");
  std::string text;
  ASSERT_TRUE(test_files::read_text(test_files::data_dir() + "/" + rel, text));
  // Two stems strip two extensions: mip/p0548.mps.gz gives p0548.mps, then p0548. The base also
  // names the reduced model, the solution file and the log.
  const std::string base = std::filesystem::path(rel).stem().stem().string();
  const std::string mps = test_files::write_file(dir / (base + ".mps"), text);
  zr::ulmo::lp_parser_system parsers;
  ASSERT_TRUE(parsers.init());
  auto storage = parsers.load_file_data(mps);
  ASSERT_TRUE(storage);
  auto input = std::make_shared<zr::lp::lp_model>();
  ASSERT_TRUE(input->init_from_storage(storage, true));
  ppl::dizo_wrapper w;
  // The wrapper is loaded with input, and the postsolved point is later read back from that same
  // object, so input has to stay the model that was loaded here.
  ASSERT_TRUE(w.load_from_lp_model(input));
  auto optimized = w.run_presolver();
  ASSERT_TRUE(optimized) << "presolve gave no model";
  const std::string reduced = (dir / (base + "_dizo.mps")).string();
  ASSERT_TRUE(parsers.save_to_file(optimized->get_storage(), reduced, zr::ulmo::parser_type::mps));
  const std::string solFile = (dir / (base + "_dizo.sol")).string();
  // The relative gap of 1e-7 is tighter than the 1e-6 allowed on the objective at the end, which
  // leaves room for the rounding that postsolve adds. The time limit is 120 seconds.
  const std::string cmd = "cbc " + reduced + " -sec 120 -ratio 1e-7 -solve -solu " + solFile + " > " +
                          (dir / (base + "_cbc.log")).string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // cbc's solution file: a status line, then "index name value objective" for non-zero columns
  std::ifstream in(solFile);
  std::string status;
  std::getline(in, status);
  // An exit status of 0 only says that cbc ran, so the status line must also report an optimum;
  // otherwise the point would not be comparable with the known answer.
  ASSERT_NE(status.find("Optimal"), std::string::npos) << status;
  std::map<std::string, double> values;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string first;
    ls >> first;
    // For "** 5 x3 1.5 0" the marker is replaced by the index 5, and then x3 and 1.5 are read; the
    // trailing objective number is ignored.
    if (first == "**") ls >> first;  // cbc marks infeasible entries
    std::string name;
    double value = 0;
    if (ls >> name >> value) values[name] = value;
  }
  zr::lp::lp_solution sol;
  sol.init(optimized->get_cols());
  const auto& st = *optimized->get_storage();
  for (size_t j = 0; j < optimized->get_cols(); ++j) {
    // Values are matched by column name, not by cbc's index. A column cbc left out is zero, so it
    // keeps what init gave it.
    auto it = values.find(st.get_col_info(j).get_name().c_str());
    if (it != values.end()) sol.set_x(j, it->second);
  }
  ASSERT_TRUE(w.run_postsolver(sol));
  const auto& x = input->get_solution().get_full_x();
  ASSERT_EQ(x.size(), input->get_cols());
  const double tol = 1e-6;
  for (size_t j = 0; j < input->get_cols(); ++j) {
    const double v = x.get(j);
    // relative to the bound, as the rows are to their terms: cbc's point carries its own tolerances
    const double lo = input->get_lower_limit(j);
    const double hi = input->get_upper_limit(j);
    // With lo = 1000 the slack is 1e-3; below magnitude 1 it stays at 1e-6. An infinite bound
    // stays infinite after the slack is applied, so the comparison holds for a finite value.
    EXPECT_GE(v, lo - tol * std::max(1.0, std::fabs(lo))) << "column " << j << std::setprecision(17) << " value " << v;
    EXPECT_LE(v, hi + tol * std::max(1.0, std::fabs(hi))) << "column " << j << std::setprecision(17) << " value " << v;
    const auto t = storage->get_var_type(j);
    if (t == zr::lp::var_type::integer || t == zr::lp::var_type::binary)
      EXPECT_NEAR(v, std::round(v), tol) << "column " << j;
  }
  // Row activities are recomputed from the original matrix, so the check does not depend on
  // anything the presolver reports. scale keeps the largest term of the row, at least 1: terms 2e6
  // and -2e6 cancel to 0 but allow an error of 2.
  std::vector<double> act(input->get_rows(), 0.0);
  std::vector<double> scale(input->get_rows(), 1.0);
  for (size_t j = 0; j < input->get_cols(); ++j)
    for (const auto& cell : input->get_constraint_matrix().columns[j].cells) {
      act[cell.row] += cell.value * x.get(j);
      scale[cell.row] = std::max(scale[cell.row], std::fabs(cell.value * x.get(j)));
    }
  for (size_t i = 0; i < input->get_rows(); ++i) {
    EXPECT_GE(act[i], input->get_left_border(i) - tol * scale[i]) << "row " << i;
    EXPECT_LE(act[i], input->get_right_border(i) + tol * scale[i]) << "row " << i;
  }
  // The relative part covers large optima and the fixed 1e-4 those near zero: a known value of
  // 1000 allows 1.1e-3.
  EXPECT_NEAR(input->get_objective_value(), known, 1e-6 * std::max(1.0, std::fabs(known)) + 1e-4);
}

// One seed, the parallel round driver, 1, 2, 4 and 8 threads: the optimized model is the same text.
TEST(PresolveDeterminism, OptimizedModelIsTheSameForEveryThreadCount) {
  const char* files[] = {"mip/p0548.mps.gz", "mip/misc03.mps.gz", "mip/bell3a.mps.gz", "mip/vpm2.mps.gz",
                         "lp/agg.mps.gz",    "lp/scfxm2.mps.gz",   "lp/ship04l.mps.gz", "lp/bore3d.mps.gz"};
  const auto dir = test_files::temp_dir("dizo_threads");
  for (const char* rel : files) {
    std::string text;
    ASSERT_TRUE(test_files::read_text(test_files::data_dir() + "/" + rel, text));
    const std::string base = std::filesystem::path(rel).stem().stem().string();
    const std::string mps = test_files::write_file(dir / (base + ".mps"), text);
    // Holds the text written by the single-threaded run, which comes first in the list and is the
    // reference for the other thread counts.
    std::string first;
    for (const char* threads : {"1", "2", "4", "8"}) {
      // The root, parsers, model and wrapper are rebuilt for each thread count, so the runs differ
      // in dizo.max_threads and the output path alone.
      dizo_root root;
      root.set({{"dizo.max_threads", threads}, {"dizo.random_seed", "7"}, {"dizo.apply_res_immediat_sequent", "false"}});
      zr::ulmo::lp_parser_system parsers;
      ASSERT_TRUE(parsers.init());
      auto storage = parsers.load_file_data(mps);
      ASSERT_TRUE(storage);
      auto input = std::make_shared<zr::lp::lp_model>();
      ASSERT_TRUE(input->init_from_storage(storage, true));
      ppl::dizo_wrapper w;
      ASSERT_TRUE(w.load_from_lp_model(input));
      auto optimized = w.run_presolver();
      ASSERT_TRUE(optimized) << rel;
      const std::string out = (dir / (base + "_" + threads + ".mps")).string();
      ASSERT_TRUE(parsers.save_to_file(optimized->get_storage(), out, zr::ulmo::parser_type::mps));
      std::string written;
      ASSERT_TRUE(test_files::read_text(out, written));
      // The texts are compared inside EXPECT_TRUE, so a difference reports the file and thread
      // count without printing two whole models.
      if (first.empty()) first = written;
      else EXPECT_TRUE(written == first) << rel << " differs with " << threads << " threads";
    }
  }
}

// mip_answers runs while gtest registers the tests, before any test body, and gives one test per
// kept line.
INSTANTIATE_TEST_SUITE_P(Miplib, PresolveMipPeer, testing::ValuesIn(mip_answers()),
                         [](const testing::TestParamInfo<std::pair<std::string, double>>& info) {
                           // gtest accepts only letters, digits and underscores in these names and
                           // needs them unique, so other characters become underscores: a-b.mps.gz
                           // gives a_b. Two files that differ only in such characters or in their
                           // directory would clash.
                           std::string n = std::filesystem::path(info.param.first).stem().stem().string();
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

}  // namespace presolve_mip_peer_test
