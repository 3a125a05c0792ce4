#include "model/lp_solution.hpp"

#include "core/ssb.hpp"
#include "model/detail/value_text.hpp"

namespace zr::lp {

const char* lp_solution_info::to_string() const {
  const uint8_t code = static_cast<uint8_t>(result_status);
  return zr::ssb("result_status = %d (%s); solving_time = %.3f (sec); solve_gap = %s; dual_bound = %s; "
                 "total_LP_iters = %zd",
                 static_cast<int>(code), zr::result_status_word(code), solving_time,
                 model_detail::value_text(solve_gap, "%.9f").c_str(),
                 model_detail::value_text(dual_bound, "%.9f").c_str(), total_iterations)
      .c_str();
}

}  // namespace zr::lp
