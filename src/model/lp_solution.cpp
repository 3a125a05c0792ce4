/*
 * Turns the summary of one run into a single line of text, giving the status both as a number and
 * as a word, and passing the gap and dual bound through value_to_string.
 */
#include "model/lp_solution.hpp"

#include "core/math/value_text.hpp"
#include "core/ssb.hpp"

namespace zr::lp {

const char* lp_solution_info::to_string() const {
  const uint8_t code = static_cast<uint8_t>(result_status);
  return zr::ssb("result_status = %d (%s); solving_time = %.3f (sec); solve_gap = %s; dual_bound = %s; "
                 "total_LP_iters = %zd",
                 static_cast<int>(code), zr::result_status_word(code), solving_time,
                 zr::math::value_to_string(solve_gap, "%.9f").c_str(),
                 zr::math::value_to_string(dual_bound, "%.9f").c_str(), total_iterations)
      .c_str();
}

}  // namespace zr::lp
