// vavo_pmip_driver <model file> <threads> [time limit seconds]
// Reads the model with VAVO's reader, hands it to the parallel MIP as the VAVO adapter does (the
// vavo parameters at their defaults but vavo.pmip_threads and vavo.time_limit) and prints one line:
//   <seconds from before reading to the end of the run> <nodes> <objective or -> <status>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/result_status.hpp"
#include "pmip/pm_controller.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/adapter/vavo_param.hpp"
#include "vavo/adapter/vavo_wrapper.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <model file> <threads> [time limit]\n", argv[0]);
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  auto root = std::make_unique<zr::global_root>(nullptr);
  if (!root->init()) return 4;
  linhg::vavo_param::init_map(*root->param_manager());
  root->log_manager()->set_console_output_level(zr::logs::level_type::critical);
  std::map<std::string, std::string> values{{"vavo.pmip_threads", argv[2]}, {"vavo.output_flag", "false"}};
  if (argc > 3) values["vavo.time_limit"] = argv[3];
  root->param_manager()->set_values_from_str_map(values);
  linhg::vavo_wrapper reader;
  reader.init(false);
  if (!reader.load_model_from_file(argv[1])) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 3;
  }
  auto model = std::make_shared<zr::lp::lp_model>();
  model->assign_from(reader.get_main_lp_model());
  reader.clear_solver_model();
  zr::ulmo::pmip::pm_controller controller;
  controller.init(linhg::pmip_work_desc());
  controller.set_model(model);
  const zr::result_status status = controller.optimize();
  const size_t nodes = controller.get_mip_node_count();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (model->is_solution_valid())
    std::printf("%.4f %zu %.12g %s\n", seconds, nodes, model->get_objective_value(), zr::get_result_status_word(status));
  else
    std::printf("%.4f %zu - %s\n", seconds, nodes, zr::get_result_status_word(status));
  std::fflush(stdout);
  // A worker left behind at the end may still run: the process ends without waiting for it.
  std::_Exit(0);
}
