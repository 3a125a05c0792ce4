// The presolve and approximate-solver seams: presolve answers "Not presolved" and keeps no reduced LP;
// the approximate solver reports that it is not built.
#include "vavo/solver/HgPresolveSeam.hpp"

#include "vavo/io/HgIO.hpp"

namespace vavo {

void PresolveComponent::init(const HgLp& /*lp*/, HgTimer& timer, bool /*mip*/) {
  // No reductions are made, so the LP is not copied.
  timer_ = &timer;
  has_run_ = false;
}

HgPresolveStatus PresolveComponent::run() {
  has_run_ = true;
  info_.presolve_status = static_cast<int>(HgPresolveStatus::kNotPresolved);
  return HgPresolveStatus::kNotPresolved;
}

void PresolveComponent::clear() {
  data_.reduced_lp_.clear();
  data_.recovered_solution_.clear();
  data_.recovered_basis_.clear();
  name.clear();
  info_ = HgPresolveInfo();
  presolve_log_.clear();
  has_run_ = false;
}

void PresolveComponent::negateReducedLpColDuals() {
  for (double& d : data_.recovered_solution_.col_dual) d = -d;
}

bool parseICrashStrategy(const std::string& text, int& strategy) {
  static const char* const kStrategies[] = {"penalty", "admm", "ica", "update_penalty", "update_admm"};
  for (int k = 0; k < 5; k++)
    if (text == kStrategies[k]) {
      strategy = k;
      return true;
    }
  return false;
}

HgStatus callICrash(const HgLp& /*lp*/, const ICrashOptions& options, ICrashInfo& /*info*/) {
  hgLogUser(options.log_options, HgLogType::kError, "The approximate LP solver is not built\n");
  return HgStatus::Error;
}

}  // namespace vavo
