/*
 * Pins the texts made for elapsed times and for doubles: fixed tables give the expected strings,
 * and random doubles are written out and parsed back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/base_time.hpp"
#include "core/math/value_text.hpp"

namespace core_time_and_number_text_test {

namespace {

TEST(elapsed_text, units_by_size) {
  struct row {
    double us;
    const char* text;
  };
  // A value on a limit keeps the smaller unit: 1000 stays in mks and 1e6 in ms, while 240e6 / 60e6
  // gives 4 minutes.
  const row rows[] = {{0, "0.000 (mks)"},        {500, "500.000 (mks)"},      {1000, "1000.000 (mks)"},
                      {1500, "1.500 (ms)"},      {2500, "2.500 (ms)"},        {1e6, "1000.000 (ms)"},
                      {2.5e6, "2.500 (sec)"},    {180e6, "180.000 (sec)"},    {240e6, "4.000 (min)"}};
  for (const row& r : rows) EXPECT_STREQ(zr::elapsed_text(r.us).c_str(), r.text) << r.us;
}

TEST(value_to_exact_string, reads_back_as_the_same_double) {
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double value;
    const char* text;
  };
  const row rows[] = {{inf, "+inf"},       {-inf, "-inf"},  {3.0, "3"},  {-0.0, "0"},   {-7.0, "-7"},
                      {0.1, "0.1"},        {1e20, "1e+20"}, {0x1p52 + 1, "4503599627370497"},
                      {3 + 0x1p-51, "3.0000000000000004"},  {-2.5, "-2.5"}};
  for (const row& r : rows) EXPECT_STREQ(zr::math::value_to_exact_string(r.value).c_str(), r.text) << r.value;

  std::mt19937_64 gen(7);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 2000; ++i) {
    // Random bit patterns reach far more exponents than evenly spread values would. Infinity and
    // NaN are skipped below: NaN is unequal to itself, so the comparison would fail.
    uint64_t b = bits(gen);
    double v;
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = zr::math::value_to_exact_string(v).c_str();
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

}  // namespace

}  // namespace core_time_and_number_text_test
