// Reading speed of the MPS, CPLEX LP and zrlp readers on a generated model with 10^6 cells,
// then of the largest netlib model (pilot87) of the data folder.
//   bench_lp_read_speed [data folder]   (default ../shared/data beside the checkout)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "common/test_files.hpp"
#include "lp/formats/lp_parser_system.hpp"
#include "model/lp_storage.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Returns 1 if any write or read failed, but still goes through the remaining formats and the
// netlib model.
int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : PLIVEX_BENCH_DATA_DIR;
  const auto tmp = test_files::temp_dir("read_speed");
  const size_t rows = 20000, cols = 50000, cells = 1000000;
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("speed");
  s->set_objective_name("cost");
  // The fixed seed makes the values, and with them the files to be read, the same in every run.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> val(-100, 100);
  for (size_t j = 0; j < cols; ++j) s->add_var(zr::lp::name_string(("x" + std::to_string(j)).c_str()));
  for (size_t i = 0; i < rows; ++i)
    s->add_row(zr::lp::name_string(("r" + std::to_string(i)).c_str()), zr::lp::ineq_type::less_equal,
               -std::numeric_limits<double>::infinity(), val(rng));
  // The objective gets its full size before the items are set by column index.
  s->update_objective_size(cols);
  for (size_t j = 0; j < cols; ++j) s->add_objective_item(j, val(rng));
  for (size_t k = 0; k < cells; ++k) s->add_cell(k % rows, (k * 7919) % cols, val(rng));
  int rc = 0;
  // The three rounds differ only in the file extension: the parser type is passed as unknown on
  // writing, and loading gets nothing but the path.
  for (const char* ext : {"mps", "lp", "zrlp"}) {
    zr::ulmo::lp_parser_system sys;
    const std::string path = (tmp / (std::string("speed.") + ext)).string();
    // Writing happens before the clock starts. A format that cannot be written is skipped and the
    // others still run.
    if (!sys.init() || !sys.save_to_file(s, path, zr::ulmo::parser_type::unknown)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      rc = 1;
      continue;
    }
    // Megabytes are 10^6 bytes here, not 2^20.
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const auto t0 = std::chrono::steady_clock::now();
    auto back = sys.load_file_data(path);
    const double sec = seconds_since(t0);
    if (!back) rc = 1;
    std::printf("%-5s %8.1f MB  %7.3f s  %7.1f MB/s%s\n", ext, mb, sec, mb / sec, back ? "" : "  READ FAILED");
  }
  std::string text;
  if (test_files::read_text(dir + "/lp/pilot87.mps.gz", text)) {
    const std::string path = test_files::write_file(tmp / "pilot87.mps", text);
    zr::ulmo::lp_parser_system sys;
    // Unlike in the loop above, this time includes init() of the parser system.
    const auto t0 = std::chrono::steady_clock::now();
    auto p = sys.init() ? sys.load_file_data(path) : nullptr;
    std::printf("pilot87.mps read in %.3f s%s\n", seconds_since(t0), p ? "" : "  READ FAILED");
    if (!p) rc = 1;
  } else {
    std::fprintf(stderr, "no %s/lp/pilot87.mps.gz\n", dir.c_str());
    rc = 1;
  }
  std::error_code ec;
  // The overload with an error code does not throw, so a failed clean-up leaves the result as it
  // is.
  std::filesystem::remove_all(tmp, ec);
  return rc;
}
