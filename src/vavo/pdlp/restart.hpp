/*
 * Holds tunable restart thresholds beside an iteration mark that initialize sets back to 0.
 */
#pragma once
// Restart factors of DaVIVU's Halpern scheme.
#include "vavo/pdlp/pdlp_types.hpp"

namespace vavo {

class RestartScheme {
 public:
  // Stores the pointer without copying, so the parameters must outlive this object.
  void setParams(const PrimalDualParams* params) { params_ = params; }
  void initialize(const SolverResults&) { last_restart_iter_ = 0; }
  int lastRestartIteration() const { return last_restart_iter_; }
  double sufficient_decay_ = 0.2;
  double necessary_decay_ = 0.8;
  double artificial_restart_fraction_ = 0.36;

 private:
  const PrimalDualParams* params_ = nullptr;
  int last_restart_iter_ = 0;
};

}  // namespace vavo
