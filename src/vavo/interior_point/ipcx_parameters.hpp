#pragma once
// The settings of one interior-point run: a plain record copied by value.
#include "vavo/interior_point/ipcx_status.hpp"

namespace vavo {
struct HgLogOptions;
}

namespace ipcx {

struct Parameters {
  Int console_output = 1;                       // carried; all output goes through VAVO's log
  const char* log_file_name = nullptr;          // log file stream of the control; null or empty: none
  double log_interval = 60;                     // seconds between interval lines; negative: never
  double time_limit = -1;                       // run clock limit in seconds; negative: none
  bool report_basis_data = false;               // the basis reports its LU data at the end of Solve
  Int dualize = -1;                             // -1 automatic, 0 and -2 never, other values always
  Int scale = 1;                                // > 0: equilibrate the matrix at load
  Int ipm_iteration_limit = 300;
  double ipm_feasibility_tolerance = 1e-6;      // relative residuals
  double ipm_optimality_tolerance = 1e-8;       // relative objective gap
  double primal_drop_tolerance = 1e-9;
  double dual_drop_tolerance = 1e-9;
  double kkt_tolerance_factor = 0.3;            // Newton solves to this times sqrt(mu)
  Int crash_basis = 1;
  double dependency_tolerance = 1e-6;
  double maxvol_volume_tolerance = 2.0;
  Int maxvol_slice_rows = 10000;
  Int maxvol_skip_limit = 10;
  Int lu_kernel = 0;                            // > 0: Forrest-Tomlin update, else the kernel's update
  double lu_pivot_tolerance = 0.0625;
  Int run_crossover = 1;                        // 1 always, -1 only when imprecise, 0 never
  double start_crossover_tolerance = 1e-8;
  double crossover_primal_feasibility_tolerance = 1e-7;
  double crossover_dual_feasibility_tolerance = 1e-7;
  Int debug_verbosity = 0;
  Int switch_iteration = -1;                    // initial phase limit; negative: automatic switch
  Int switch_stop = 0;                          // < 0 stop after the initial phase, > 0 after the basis
  Int maxvol_heuristic = 1;                     // nonzero: sliced heuristic, 0: sequential method
  Int maxvol_pass_limit = -1;
  Int run_centring = 0;
  Int max_centring_steps = 5;
  double centring_ratio_tolerance = 100;
  double centring_ratio_factor = 1.5;
  double centring_step_scale = 0.5;
  Int spare_count = 3;                          // carried
  bool vavo_logging = false;                    // hLog and hIntervalLog write only when true
  bool timeless_log = false;
  const vavo::HgLogOptions* log_options = nullptr;  // not owned
};

}  // namespace ipcx
