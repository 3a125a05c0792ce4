/*
 * Reads the wall clock in microseconds and turns such counts into elapsed time, short texts and
 * calendar records, and also reports build date and compiler. Elapsed time is measured from a
 * process-wide start value, so init_system_time has to run before get_system_time means time since
 * start. Calendar records are filled either from a local std::tm plus the sub-second part, or
 * straight from a span.
 */
#include "core/base_time.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ssb.hpp"

namespace zr {

int64_t s_start_time_mks = 0;

namespace {
// Reads a number from a fixed column range, ignoring surrounding blanks and stopping at the first
// non-digit. A range past the end, a blank one or one without leading digits gives 0. Callers pass
// at most 4 characters, so the value cannot overflow.
int number_of(const char* text, size_t from, size_t count) {
  size_t len = std::strlen(text);
  if (from >= len) return 0;
  std::string s(text + from, std::min(count, len - from));
  size_t b = s.find_first_not_of(" \t\n\r");
  if (b == std::string::npos) return 0;
  size_t e = s.find_last_not_of(" \t\n\r");
  s = s.substr(b, e - b + 1);
  size_t i = 0;
  if (i < s.size() && s[i] == '+') ++i;
  int value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
  return value;
}
}  // namespace

int64_t get_global_time() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void init_system_time() { s_start_time_mks = get_global_time(); }

// Elapsed time on the wall clock, so it follows the clock when it is set.
uint64_t get_system_time() { return static_cast<uint64_t>(get_global_time() - s_start_time_mks); }

double get_system_time_sec() { return static_cast<double>(get_system_time()) / 1000000.0; }

static_string_t<42> elapsed_text(double microseconds) {
  const double minutes = microseconds / 60e6;
  const double seconds = microseconds / 1e6;
  const double millis = microseconds / 1e3;
  char buf[64];
  // The limits are strict: exactly 180 seconds prints as "180.000 (sec)", and exactly one second
  // as "1000.000 (ms)". Negative spans fall through to mks.
  if (minutes > 3.0) std::snprintf(buf, sizeof buf, "%.3f (%s)", minutes, "min");
  else if (seconds > 1.0) std::snprintf(buf, sizeof buf, "%.3f (%s)", seconds, "sec");
  else if (millis > 1.0) std::snprintf(buf, sizeof buf, "%.3f (%s)", millis, "ms");
  else std::snprintf(buf, sizeof buf, "%.3f (%s)", microseconds, "mks");
  return static_string_t<42>(buf);
}

bool get_cur_date_time(date_and_time& dt) {
  // One clock reading supplies both the seconds and the fraction, so they cannot disagree across a
  // second boundary.
  int64_t us = get_global_time();
  std::time_t secs = static_cast<std::time_t>(us / 1000000);
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr) return false;
  convert_tm_to_date_time(local, dt);
  // Must follow convert_tm_to_date_time, which zeroes both fields. The microsecond field holds
  // only the rest below a millisecond: 1234567 gives second 1, millisecond 234, microsecond 567.
  dt.millisecond = static_cast<uint32_t>((us / 1000) % 1000);
  dt.microsecond = static_cast<uint32_t>(us % 1000);
  return true;
}

void convert_to_days_and_date_time(uint64_t us, date_and_time& dt) {
  dt.year = 1;
  dt.month = 1;
  // Here day is a count of whole days starting at 0, not a calendar day, and it holds at most 255.
  // A span of 90061 seconds gives day 1 and 01:01:01.
  dt.day = static_cast<uint8_t>(us / 86400000000ULL);
  dt.hour = static_cast<uint8_t>((us / 3600000000ULL) % 24);
  dt.minute = static_cast<uint8_t>((us / 60000000ULL) % 60);
  dt.second = static_cast<uint8_t>((us / 1000000ULL) % 60);
  dt.millisecond = static_cast<uint32_t>((us / 1000) % 1000);
  dt.microsecond = static_cast<uint32_t>(us % 1000);
}

void convert_tm_to_date_time(const std::tm& tm, date_and_time& dt) {
  // std::tm counts years from 1900 and months from 0.
  dt.year = tm.tm_year + 1900;
  dt.month = static_cast<uint8_t>(tm.tm_mon + 1);
  dt.day = static_cast<uint8_t>(tm.tm_mday);
  dt.hour = static_cast<uint8_t>(tm.tm_hour);
  dt.minute = static_cast<uint8_t>(tm.tm_min);
  dt.second = static_cast<uint8_t>(tm.tm_sec);
  dt.millisecond = 0;
  dt.microsecond = 0;
}

// Expects the layouts of __DATE__ and __TIME__, "Mmm dd yyyy" and "hh:mm:ss". A null argument
// leaves its fields at their defaults, and an unknown month name gives month 0.
date_and_time get_build_time(const char* date, const char* time) {
  date_and_time dt;
  if (date != nullptr) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    dt.year = number_of(date, 7, 4);
    dt.day = static_cast<uint8_t>(number_of(date, 4, 2));
    dt.month = 0;
    if (std::strlen(date) >= 3) {
      for (int m = 0; m < 12; ++m) {
        if (std::strncmp(date, months[m], 3) == 0) dt.month = static_cast<uint8_t>(m + 1);
      }
    }
  }
  if (time != nullptr) {
    dt.hour = static_cast<uint8_t>(number_of(time, 0, 2));
    dt.minute = static_cast<uint8_t>(number_of(time, 3, 2));
    dt.second = static_cast<uint8_t>(number_of(time, 6, 2));
    dt.millisecond = 0;
    dt.microsecond = 0;
  }
  return dt;
}

const char* get_compiler_version(uint32_t& major, uint32_t& minor, uint32_t& patch) {
#if defined(__clang__)
  // clang is tested first because it defines __GNUC__ as well.
  major = __clang_major__;
  minor = __clang_minor__;
  patch = __clang_patchlevel__;
  const char* name = "clang";
#elif defined(__GNUC__)
  major = __GNUC__;
  minor = __GNUC_MINOR__;
  patch = __GNUC_PATCHLEVEL__;
  const char* name = "gcc";
#else
  major = minor = patch = 0;
  const char* name = "unknown";
#endif
#ifdef __VERSION__
  const char* version = __VERSION__;
#else
  const char* version = "";
#endif
  return ssb("%s : %s = %u.%u.%u (%ld)", name, version, major, minor, patch,
             static_cast<long>(__cplusplus))
      .c_str();
}

}  // namespace zr
