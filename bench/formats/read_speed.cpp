// Reading speed of the framework's MPS, CPLEX LP and zrlp readers and of VAVO's own MPS and LP
// readers on a generated model, then of the largest netlib model (pilot87) of the data folder.
//   bench_lp_read_speed [data folder] [cells]   (default ../shared/data beside the checkout, 10^6 cells)
// Each time is the best of three reads (the file is in the page cache after the first).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <sys/resource.h>

#include "common/test_files.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_storage.hpp"
#include "vavo/io/Filereader.hpp"
#include "vavo/io/FilereaderLp.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor seconds of this process (user and system): on a loaded machine closer to the reader's own
// cost than the wall clock, which also counts the time spent waiting for a core.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double cpu_best = 0;  // processor seconds of the best run of the last best_of_three

// Best of three runs of `read` (wall clock); false when any run fails.
bool best_of_three(const std::function<bool()>& read, double& best) {
  best = std::numeric_limits<double>::infinity();
  cpu_best = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_seconds();
    if (!read()) return false;
    best = std::min(best, seconds_since(t0));
    cpu_best = std::min(cpu_best, cpu_seconds() - c0);
  }
  return true;
}

// BENCH_ONLY=<who>-<ext> (e.g. vavo-mps) times that reader alone, for profiling.
bool wanted(const char* who, const char* ext) {
  const char* only = std::getenv("BENCH_ONLY");
  return only == nullptr || std::string(only) == std::string(who) + "-" + ext;
}

void report(const char* who, const char* ext, double mb, double sec, bool ok) {
  std::printf("%-9s %-5s %8.1f MB  %7.3f s  %7.1f MB/s   cpu %7.3f s  %7.1f MB/s%s\n", who, ext, mb, sec, mb / sec,
              cpu_best, mb / cpu_best, ok ? "" : "  READ FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : PLIVEX_BENCH_DATA_DIR;
  const size_t cells = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  // BENCH_KEEP=<folder> keeps the generated files there and reuses them (profiling runs).
  const char* keep = std::getenv("BENCH_KEEP");
  const auto tmp = keep != nullptr ? std::filesystem::path(keep) : test_files::temp_dir("read_speed");
  if (keep != nullptr) std::filesystem::create_directories(tmp);
  const size_t rows = std::max<size_t>(cells / 50, 1), cols = std::max<size_t>(cells / 20, 1) + 1;
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("speed");
  s->set_objective_name("cost");
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> val(-100, 100);
  for (size_t j = 0; j < cols; ++j) s->add_var(zr::lp::name_string(("x" + std::to_string(j)).c_str()));
  for (size_t i = 0; i < rows; ++i)
    s->add_row(zr::lp::name_string(("r" + std::to_string(i)).c_str()), zr::lp::ineq_type::less_equal,
               -std::numeric_limits<double>::infinity(), val(rng));
  s->update_objective_size(cols);
  for (size_t j = 0; j < cols; ++j) s->add_objective_item(j, val(rng));
  // Row k mod rows, column k*7919 mod cols: distinct places while cells <= lcm(rows, cols).
  for (size_t k = 0; k < cells; ++k) s->add_cell(k % rows, (k * 7919) % cols, val(rng));
  int rc = 0;
  vavo::HgOptions options;
  for (const char* ext : {"mps", "lp", "zrlp"}) {
    zr::ulmo::lp_parser_system sys;
    const std::string path = (tmp / (std::string("speed.") + ext)).string();
    const bool reuse = keep != nullptr && std::filesystem::exists(path);
    if (!sys.init() || (!reuse && !sys.save_to_file(s, path, zr::ulmo::parser_type::unknown))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      rc = 1;
      continue;
    }
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    double sec = 0;
    bool ok = !wanted("framework", ext) || best_of_three(
        [&] {
          zr::ulmo::lp_parser_system reader;
          auto back = reader.init() ? reader.load_file_data(path) : nullptr;
          return back != nullptr && back->get_cell_count() == s->get_cell_count();
        },
        sec);
    if (wanted("framework", ext)) report("framework", ext, mb, sec, ok);
    if (!ok) rc = 1;
    if (std::string(ext) == "zrlp") continue;
    if (!wanted("vavo", ext)) continue;
    ok = best_of_three(
        [&] {
          std::unique_ptr<vavo::Filereader> reader(vavo::Filereader::getFilereader(options.log_options, path));
          vavo::HgModel model;
          if (!reader) return false;
          const auto code = reader->readModelFromFile(options, path, model);
          return (code == vavo::FilereaderRetcode::kOk || code == vavo::FilereaderRetcode::kWarning) &&
                 model.lp_.a_matrix_.numNz() == static_cast<int>(s->get_cell_count());
        },
        sec);
    report("vavo", ext, mb, sec, ok);
    if (!ok) rc = 1;
  }
  std::string text;
  if (test_files::read_text(dir + "/lp/pilot87.mps.gz", text)) {
    const std::string path = test_files::write_file(tmp / "pilot87.mps", text);
    zr::ulmo::lp_parser_system sys;
    const auto t0 = std::chrono::steady_clock::now();
    auto p = sys.init() ? sys.load_file_data(path) : nullptr;
    std::printf("pilot87.mps read in %.3f s%s\n", seconds_since(t0), p ? "" : "  READ FAILED");
    if (!p) rc = 1;
  } else {
    std::fprintf(stderr, "no %s/lp/pilot87.mps.gz\n", dir.c_str());
    rc = 1;
  }
  std::error_code ec;
  if (keep == nullptr) std::filesystem::remove_all(tmp, ec);
  return rc;
}
