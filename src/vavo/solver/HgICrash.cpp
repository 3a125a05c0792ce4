// The approximate-solver seam: it reports that it is not built.
#include "vavo/solver/HgICrash.hpp"

#include "vavo/io/HgIO.hpp"

namespace vavo {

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
