/*
 * Turns call statuses into text and folds them into a running status, in which Error outranks
 * Warning and Warning outranks Ok.
 */
#include "vavo/lp_data/HgStatus.hpp"

#include "vavo/io/HgIO.hpp"

namespace vavo {

std::string hgStatusToString(HgStatus status) {
  switch (status) {
    case HgStatus::Ok: return "OK";
    case HgStatus::Warning: return "Warning";
    case HgStatus::Error: return "Error";
  }
  return "Unrecognised VAVO Solver status";
}

// The ranking is spelled out because the numeric values do not follow it: Error is -1, Ok 0 and
// Warning 1.
HgStatus worseStatus(HgStatus a, HgStatus b) {
  if (a == HgStatus::Error || b == HgStatus::Error) return HgStatus::Error;
  if (a == HgStatus::Warning || b == HgStatus::Warning) return HgStatus::Warning;
  return HgStatus::Ok;
}

HgStatus interpretCallStatus(HgLogOptions log_options, HgStatus call_status, HgStatus from_return_status,
                             const std::string& message) {
  const HgStatus result = worseStatus(call_status, from_return_status);
  // Only the new call is logged; a Warning carried in from_return_status is folded silently.
  if (call_status != HgStatus::Ok)
    hgLogDev(log_options, HgLogType::kWarning, "%s return of HgStatus::%s\n", message.c_str(),
             hgStatusToString(call_status).c_str());
  return result;
}

}  // namespace vavo
