#pragma once
// Parameters of the local-search MIP heuristic: tolerances, time limits, weighting and tabu
// parameters and the sample sizes of its moves. A plain value type; every search keeps a copy.
#include <cstddef>

namespace vavo {

struct common_settings {
  double feasibility_tol = 1e-6;  // bound and row tests, smallest move
  double optimal_tol = 1e-4;      // a new best must beat the previous one by this
  double verify_tol = 1e-3;       // recomputed against recorded best objective
  double relative_cutoff = 1.0;   // seconds without a new best before the search stops
  double absolute_cutoff = 60.0;  // seconds of search in all
  double speed_lb = 0.05;         // percent per second below which the search stops
  size_t break_step = 0;
  size_t smooth_probability = 3;  // out of 10000
  size_t tabu_base = 3;
  size_t tabu_variation = 10;
  size_t sample_unsat = 12;
  size_t bms_unsat_infeas = 2000;
  size_t bms_unsat_feas = 3000;
  size_t sample_sat = 20;
  size_t bms_sat = 190;
  size_t bms_flip = 20;
  size_t bms_random = 150;

  void print() const;
};

}  // namespace vavo
