#include "model/lp_solution.hpp"

#include "core/ssb.hpp"
#include "model/detail/value_text.hpp"

namespace zr::lp {

const char* lp_status_word(uint8_t code) {
  switch (code) {
    case 0: return "UNKNOWN";
    case 10: return "FEASIBLE";
    case 20: return "INFEASIBLE";
    case 21: return "UNSAT_CORE";
    case 22: return "UNBOUNDED";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    case 103: return "ABORT";
    default: return "wrong_status";
  }
}

const char* lp_solution_info::to_string() const {
  const uint8_t code = static_cast<uint8_t>(result_status);
  return zr::ssb("result_status = %d (%s); solving_time = %.3f (sec); solve_gap = %s; dual_bound = %s; "
                 "total_LP_iters = %zd",
                 static_cast<int>(code), lp_status_word(code), solving_time,
                 model_detail::value_text(solve_gap, "%.9f").c_str(),
                 model_detail::value_text(dual_bound, "%.9f").c_str(), total_iterations)
      .c_str();
}

}  // namespace zr::lp
