#pragma once
// The checks the primal and the dual iterations make at every pass, defined here so that both
// loops keep them in sight of the compiler. Included by the files of the two loops.
// Out of line, as the compiler left them when the loops and they shared one unit: inlined into
// the primal's weight update they made the primal 2-3 % slower on small models (ship12l, sierra).
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

[[gnu::noinline]] inline bool simplex_engine::pivot_row_input_ok(const std::vector<double>& r) const {
  if (static_cast<int32_t>(r.size()) == m) return true;
  ZR_LOG(error, ulmo, "Compute update row: input row-vector size(%zd) != rows(%zd)", r.size(), static_cast<size_t>(m));
  return false;
}

// The time limit is read after each pivot, with the pivot's bookkeeping done: at the top of the
// pass that follows one. A pass without a pivot (a refactorization, a double check) does not
// read the clock; the round of methods reads it again when it ends.
[[gnu::noinline]] inline bool simplex_engine::limit_reached(simplex_outcome& out, int64_t& timed_iter) const {
  if (opt.time_limit > 0.0 && iter != timed_iter) {
    timed_iter = iter;
    const double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (el >= opt.time_limit) {
      out = simplex_outcome::time_limit;
      return true;
    }
  }
  if (opt.iteration_limit > 0 && iter >= opt.iteration_limit) {
    out = simplex_outcome::iteration_limit;
    return true;
  }
  return false;
}

[[gnu::noinline]] inline bool simplex_engine::basis_exchange_ok(int32_t q, int32_t p) const {
  if (pos[q] >= 0) {
    ZR_LOG(error, ulmo, "Entering column should not be in basis! (entering_col = %zd)", static_cast<size_t>(q));
    return false;
  }
  if (pos[p] < 0) {
    ZR_LOG(error, ulmo, "Leaving column should be in basis! (leaving_col = %zd)", static_cast<size_t>(p));
    return false;
  }
  return true;
}

[[gnu::noinline]] inline bool simplex_engine::reduced_cost_pivot_ok(int32_t q, int32_t p, double alpha) const {
  if (q == p) {
    ZR_LOG(error, ulmo, "Entering column (%d) must be different from leaving column!", static_cast<int>(q));
    return false;
  }
  if (std::fabs(alpha) < 1e-14) {
    ZR_LOG(error, ulmo, "Pivot (%g) mmustn't be zero!", alpha);
    return false;
  }
  return true;
}

}  // namespace zr::ulmo::engine_internal
