// GLCS witness and statistics output.
#include "core/log.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/glcs/glcs_param.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs {

// Hands the stored model to the witness writer and reports statistics. print_model fills the
// witness even when no output is switched on, but then returns false, as it does for an empty
// model; solve_ fills the model only after a satisfiable result.
bool gs_solver::print_model(zr::result_status status) {
  if (!witness) {
    ZR_LOGF(error, glcs, "print_model", "Glcs witness data was not created.");
    return false;
  }
  zr::wit::witness_data& w = *witness;
  w.reset_data();
  w.set_log_output(get_bool(opt::witness_output));
  w.set_file_output(get_bool(opt::witness_in_file));
  w.set_binary_format(get_bool(opt::witness_binary_format));
  w.set_res_status(status);
  w.variable_count = model.size();
  w.algorithm_name = "glcs";
  if (dimacs_parser && dimacs_parser->storage && !dimacs_parser->storage->get_model_name().empty())
    w.input_file_name = dimacs_parser->storage->get_model_name();
  w.literals.reserve(model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    const int v = static_cast<int>(i) + 1;
    // Witness items are 1-based and signed: variable 0 true gives 1, variable 4 false gives -5. An
    // unassigned value is written as negative too.
    w.add_witness_item(model[i] == l_True ? v : -v);
  }
  if ((!w.get_log_output() && !w.get_file_output()) || w.variable_count == 0) return false;
  return w.print([](const char* line) { ZR_LOGF(info, glcs, "operator()", "%s", line); });
}

void gs_solver::printStats() const {
  if (!get_bool(opt::show_statistics)) return;
  const double mb = static_cast<double>(zr::user_and_system_info().get_app_ram_size(true)) / 1048576.0;
  ZR_LOGF(info, glcs, "printStats", "Memory used           : %.3f MB", mb);
  // The time comes from the timer that solve_ starts and stops, so it does not cover loading the
  // formula.
  const std::string cpu = zr::events::timer::get_flex(solve_limit_timer.elapsed());
  ZR_LOGF(info, glcs, "printStats", "CPU time              : %s", cpu.c_str());
}

uint64_t gs_solver::get_stat(size_t index) const {
  // A bad index is logged and answered with 0, which looks the same as a counter still at zero.
  if (index < stats.size()) return stats[index];
  ZR_LOGF(error, glcs, "get_stat", "Invalid solver statistics index (%d).", static_cast<int>(index));
  return 0;
}

}  // namespace glcs
