/*
 * Checks the unit and the three-decimal text chosen for microsecond counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/timer.hpp"

namespace runtime_test_timer {

namespace {

TEST(Timer, FlexUnits) {
  struct row {
    uint64_t us;
    const char* text;
  };
  // 1000 still prints in mks while 1500 moves to ms; 240000000 / 60000000 gives 4.000 min.
  const row rows[] = {{500, "500.000 (mks)"},     {1000, "1000.000 (mks)"},     {1500, "1.500 (ms)"},
                      {2500000, "2.500 (sec)"},   {180000000, "180.000 (sec)"}, {240000000, "4.000 (min)"}};
  for (const row& r : rows) EXPECT_EQ(std::string(zr::events::timer::get_flex(r.us)), r.text) << r.us;
}

}  // namespace

}  // namespace runtime_test_timer
