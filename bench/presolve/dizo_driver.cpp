// dizo_driver <model file> [optimized model .mps] [name=value ...]
// Reads the model, presolves it with DIZO (default settings unless given) and prints one line:
//   <presolve seconds> <rows> <columns> <nonzeros> <rows after> <columns after> <nonzeros after> <status>
// status: reduced, infeasible, unbounded, or none (no model); the optimized model is written when a path is given.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_model.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/dizo_wrapper.hpp"
#include "presolve/presolve.hpp"
#include "runtime/i_log_manager.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dizo_driver <model> [optimized.mps] [name=value ...]\n");
    return 2;
  }
  zr::global_root root(nullptr);
  if (!root.init()) return 2;
  ppl::dizo_param::init_map(*root.param_manager());
  root.log_manager()->set_console_output_level(zr::logs::level_type::error);
  std::string out;
  std::map<std::string, std::string> params;
  for (int k = 2; k < argc; ++k) {
    const std::string a = argv[k];
    const size_t eq = a.find('=');
    if (eq == std::string::npos) out = a;
    else params[a.substr(0, eq)] = a.substr(eq + 1);
  }
  if (!params.empty() && root.param_manager()->set_values_from_str_map(params) != params.size()) return 2;
  zr::ulmo::lp_parser_system parsers;
  if (!parsers.init()) return 2;
  auto storage = parsers.load_file_data(argv[1]);
  if (!storage) return 2;
  auto input = std::make_shared<zr::lp::lp_model>();
  if (!input->init_from_storage(storage, true)) return 2;
  const auto t0 = std::chrono::steady_clock::now();
  ppl::dizo_wrapper w;
  if (!w.load_from_lp_model(input)) return 2;
  auto optimized = w.run_presolver();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const size_t rows = storage->get_row_count(), cols = storage->get_col_count(), nnz = storage->get_cells().size();
  size_t r = 0, c = 0, z = 0;
  const char* status = "none";
  if (optimized) {
    const auto& s = *optimized->get_storage();
    r = s.get_row_count();
    c = s.get_col_count();
    z = s.get_cells().size();
    status = "reduced";
    if (!out.empty() && !parsers.save_to_file(optimized->get_storage(), out, zr::ulmo::parser_type::mps)) return 2;
  } else if (w.last_status() == ppl::PresolveStatus::INFEASIBLE) {
    status = "infeasible";
  } else if (ppl::is_terminal(w.last_status())) {
    status = "unbounded";
  }
  std::printf("%.4f %zu %zu %zu %zu %zu %zu %s\n", secs, rows, cols, nnz, r, c, z, status);
  return 0;
}
