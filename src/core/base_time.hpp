#pragma once
// Process time base, calendar records and build identification.
#include <cstdint>
#include <ctime>

#include "core/static_string.hpp"

namespace zr {

struct date_and_time {
  int32_t year = 1;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint32_t millisecond = 0;
  uint32_t microsecond = 0;
};

// Wall-clock microseconds since the Unix epoch at the last init_system_time; 0 before.
extern int64_t s_start_time_mks;

int64_t get_global_time();
void init_system_time();
// Elapsed microseconds since init_system_time on the wall clock (the epoch time before the first
// call); the count follows when the clock is set.
uint64_t get_system_time();
double get_system_time_sec();

// "%.3f (unit)" for a span in microseconds: min above three minutes, sec above one second,
// ms above one millisecond, mks otherwise.
static_string_t<42> elapsed_text(double microseconds);

bool get_cur_date_time(date_and_time& dt);
void convert_to_days_and_date_time(uint64_t us, date_and_time& dt);
void convert_tm_to_date_time(const std::tm& tm, date_and_time& dt);
date_and_time get_build_time(const char* date, const char* time);
// "NAME : VERSION = MAJOR.MINOR.PATCH (STANDARD)" from the message ring.
const char* get_compiler_version(uint32_t& major, uint32_t& minor, uint32_t& patch);

}  // namespace zr
