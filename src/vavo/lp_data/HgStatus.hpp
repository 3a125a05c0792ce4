#pragma once
// Call status of VAVO operations and the way a running status is folded.
#include <string>

namespace vavo {

struct HgLogOptions;

enum class HgStatus : int { Error = -1, Ok = 0, Warning = 1 };

std::string hgStatusToString(HgStatus status);
HgStatus worseStatus(HgStatus a, HgStatus b);
HgStatus interpretCallStatus(HgLogOptions log_options, HgStatus call_status, HgStatus from_return_status,
                             const std::string& message);

}  // namespace vavo
