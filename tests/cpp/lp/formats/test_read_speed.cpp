// Reading speed of the MPS, CPLEX LP and zrlp readers on a generated model with 10^6 cells.
// A measurement, not a check: disabled by default, run with --gtest_also_run_disabled_tests.
#include <chrono>
#include <cstdio>
#include <random>

#include "formats_test_util.hpp"

namespace {

// Saves one random storage in each of the three formats and times only the load, so the MB/s
// figures compare readers on the same model. The rates are printed and not judged; the test fails
// only when a save or a load fails.
TEST(ReadSpeed, DISABLED_GeneratedModelWithAMillionCells) {
  const size_t rows = 20000, cols = 50000, cells = 1000000;
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("speed");
  s->set_objective_name("cost");
  // The fixed seed gives the same model on each run, so timings from two builds can be compared.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> val(-100, 100);
  for (size_t j = 0; j < cols; ++j) s->add_var(zr::lp::name_string(("x" + std::to_string(j)).c_str()));
  for (size_t i = 0; i < rows; ++i)
    s->add_row(zr::lp::name_string(("r" + std::to_string(i)).c_str()), zr::lp::ineq_type::less_equal,
               -std::numeric_limits<double>::infinity(), val(rng));
  s->update_objective_size(cols);
  for (size_t j = 0; j < cols; ++j) s->add_objective_item(j, val(rng));
  // 7919 shares no factor with 50000, so the column runs through all 50000 values before it
  // repeats, while the row simply cycles. For k = 7 the cell lands in row 7, column 55433 % 50000
  // = 5433.
  for (size_t k = 0; k < cells; ++k) s->add_cell(k % rows, (k * 7919) % cols, val(rng));
  for (const char* ext : {"mps", "lp", "zrlp"}) {
    zr::ulmo::lp_parser_system sys;
    ASSERT_TRUE(sys.init());
    std::string path = (fmt_test::temp_dir() / (std::string("speed.") + ext)).string();
    // The type is passed as unknown for each format; the extension in the path is all that differs
    // between the three saves.
    ASSERT_TRUE(sys.save_to_file(s, path, zr::ulmo::parser_type::unknown));
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    // The clock starts after the save and the size query, so neither counts towards the reading
    // time.
    auto t0 = std::chrono::steady_clock::now();
    auto back = sys.load_file_data(path);
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(back);
    std::printf("%-5s %8.1f MB  %7.3f s  %7.1f MB/s\n", ext, mb, sec, mb / sec);
  }
  // The largest netlib model of the shared data.
  std::string path = fmt_test::gunzip_to_temp(fmt_test::data_dir() + "/lp/pilot87.mps.gz", "pilot87.mps");
  auto t0 = std::chrono::steady_clock::now();
  auto p = fmt_test::load(path);
  double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_TRUE(p);
  std::printf("pilot87.mps read in %.3f s\n", sec);
}

}  // namespace
