/*
 * Writes the heuristic's parameters to the inner log: a heading, then one "name = value" line per
 * field in the order of their declaration.
 */
#include "vavo/mip/local_mip/LocalMipSettings.hpp"

#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"

namespace vavo {

// A field added to the struct must be added here by hand. The format is printf-like, so each
// conversion has to match its field: %f for the doubles, %zu for the size_t counts.
void common_settings::print() const {
  inner_log_i("LocalMIP settings:");
  // %f keeps six decimals: the default 1e-6 shows as 0.000001, while 1e-7 would show as 0.000000.
  inner_log_i(zr::ssb("feasibility_tol = %f", feasibility_tol).c_str());
  inner_log_i(zr::ssb("optimal_tol = %f", optimal_tol).c_str());
  inner_log_i(zr::ssb("verify_tol = %f", verify_tol).c_str());
  inner_log_i(zr::ssb("relative_cutoff = %f", relative_cutoff).c_str());
  inner_log_i(zr::ssb("absolute_cutoff = %f", absolute_cutoff).c_str());
  inner_log_i(zr::ssb("speed_lb = %f", speed_lb).c_str());
  inner_log_i(zr::ssb("break_step = %zu", break_step).c_str());
  inner_log_i(zr::ssb("smooth_probability = %zu", smooth_probability).c_str());
  inner_log_i(zr::ssb("tabu_base = %zu", tabu_base).c_str());
  inner_log_i(zr::ssb("tabu_variation = %zu", tabu_variation).c_str());
  inner_log_i(zr::ssb("sample_unsat = %zu", sample_unsat).c_str());
  inner_log_i(zr::ssb("bms_unsat_infeas = %zu", bms_unsat_infeas).c_str());
  inner_log_i(zr::ssb("bms_unsat_feas = %zu", bms_unsat_feas).c_str());
  inner_log_i(zr::ssb("sample_sat = %zu", sample_sat).c_str());
  inner_log_i(zr::ssb("bms_sat = %zu", bms_sat).c_str());
  inner_log_i(zr::ssb("bms_flip = %zu", bms_flip).c_str());
  inner_log_i(zr::ssb("bms_random = %zu", bms_random).c_str());
}

}  // namespace vavo
