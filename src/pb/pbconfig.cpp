#include "pb/pbconfig.hpp"

#include <cstdio>

#include "core/log.hpp"

namespace PBL {

// The records carry the fixed line numbers 79 and 85 that readers of the pbct log search for.
void log_e(const std::string& text) { ZR_LOG_AT(error, pbct, 79, "%s", text.c_str()); }
void log_i(const std::string& text) { ZR_LOG_AT(info, pbct, 85, "%s", text.c_str()); }
void vlog(const std::string& text, bool error) {
  if (error) {
    log_e(text);
  } else {
    log_i(text);
  }
}

}  // namespace PBL

void statistic::printStatistic() const {
  PBL::log_i("c PBL statistic: ");
  char buf[256];
  std::snprintf(buf, sizeof buf, "c amo: %d amk: %d pb: %d clause: %d trivial: %d", amo, amk, pb, clause, trivial);
  PBL::log_i(buf);
}

void statistic::printStatisticRelative() const {
  PBL::log_i("c PBL statistic");
  // The sum is taken in 32 bits first, as the counters are.
  double divisor = static_cast<int32_t>(amk + amo + pb + clause + trivial) / 100.0;
  char buf[512];
  std::snprintf(buf, sizeof buf, "c amo: %f amk: %f pb: %f clause: %f trivial: %f", amo / divisor, amk / divisor,
                pb / divisor, clause / divisor, trivial / divisor);
  PBL::log_i(buf);
}

const char* get_pbct_version() { return "1.2.6"; }
