/*
 * Checks that ssb accepts a std::string for %s beside an integer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ssb.hpp"

TEST(ssb, formats_into_ring) {
  const auto& a = zr::ssb("%s-%d", std::string("x"), 7);
  EXPECT_STREQ(a.c_str(), "x-7");
}
