// The readers' name table against std::unordered_map, and the quick decimal path against
// std::from_chars (which reads every form correctly rounded).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/decimal_text.hpp"
#include "core/name_index.hpp"

namespace core_reader_helpers_test {

namespace {

TEST(NameIndex, AgreesWithAMapThroughGrowthAndReuse) {
  std::mt19937_64 rng(11);
  zr::name_index index;
  for (int round = 0; round < 3; ++round) {  // the same object refilled after clear()
    std::unordered_map<std::string, uint64_t> oracle;
    if (round == 1) index.reserve(5000);
    for (int k = 0; k < 20000; ++k) {
      // short names, long names, empty name, names differing in one byte, embedded NULs
      std::string name;
      const int len = static_cast<int>(rng() % 40);
      for (int i = 0; i < len; ++i) name.push_back(static_cast<char>(rng() % 4 == 0 ? 0 : 'a' + rng() % 3));
      const uint64_t value = rng();
      const auto [slot, inserted] = index.try_emplace(name, value);
      const auto [it, oracle_inserted] = oracle.try_emplace(name, value);
      ASSERT_EQ(inserted, oracle_inserted) << name;
      ASSERT_EQ(*slot, it->second);
      if (k % 7 == 0) *slot = it->second = value + 1;  // values are writable through the pointer
    }
    ASSERT_EQ(index.size(), oracle.size());
    for (const auto& [name, value] : oracle) {
      const uint64_t* found = index.find(name);
      ASSERT_NE(found, nullptr) << name;
      EXPECT_EQ(*found, value);
      std::string other = name + "z";
      if (oracle.count(other) == 0) {
        EXPECT_EQ(index.find(other), nullptr);
      }
    }
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(""), nullptr);
  }
}

// The quick path either declines or gives exactly what from_chars gives.
void expect_as_from_chars(const std::string& text) {
  double quick = 0;
  bool decimal = false;
  if (!zr::math::read_decimal_quick(text, quick, decimal)) return;
  double full = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), full, std::chars_format::general);
  ASSERT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  ASSERT_EQ(std::memcmp(&quick, &full, sizeof quick), 0) << text << " quick " << quick << " full " << full;
  EXPECT_EQ(decimal, text.find_first_of(".eE") != std::string::npos) << text;
}

TEST(DecimalText, QuickPathMatchesTheFullReader) {
  for (const char* text : {"0", "-0", "0.0", "-0.0", "1", "1.", ".5", "-.5", "007", "1e5", "1E-5", "2.5e+3",
                           "9007199254740992", "9007199254740993", "123456789012345678", "0.1", "0.3",
                           "70.40885638601583", "-4.761193270070478", "1e22", "1e23", "1e-22", "3e-23",
                           "0.000000000000000000000000001", "1234567890123456789012", "4.9e-324",
                           // digits read eight at a time: whole words, a word and a tail, a word after the point
                           "12345678", "99999999", "123456789.12345678", "0.12345678", "-00000000.00000001",
                           "1234567812345678e-3", "9999999999999999999"})
    expect_as_from_chars(text);
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  char buf[64];
  for (int k = 0; k < 200000; ++k) {
    const double v = k % 3 == 0 ? real(rng) : std::ldexp(real(rng), static_cast<int>(rng() % 80) - 40);
    const int precision = 1 + static_cast<int>(rng() % 17);
    const char* format = k % 2 == 0 ? "%.*g" : "%.*f";
    std::snprintf(buf, sizeof buf, format, precision, v);
    expect_as_from_chars(buf);
  }
  // 17 to 19 digits, beyond 2^53, at every power of ten of the quick form: the wide path, including
  // halfway cases (a 54-bit odd integer is exactly between two doubles)
  for (int k = 0; k < 200000; ++k) {
    const int digits = 17 + static_cast<int>(rng() % 3);
    uint64_t m = rng() % 9000000000000000000ull + 1000000000000000000ull;
    for (int d = 19; d > digits; --d) m /= 10;
    if (k % 5 == 0) m = ((uint64_t{1} << 53) + (rng() % (uint64_t{1} << 53))) | 1;
    const int e = static_cast<int>(rng() % 45) - 22;
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(m), e);
    expect_as_from_chars(buf);
    bool decimal = false;
    double v = 0;
    EXPECT_TRUE(zr::math::read_decimal_quick(buf, v, decimal)) << buf;
  }
}

TEST(DecimalText, DeclinesWhatIsNotAPlainDecimal) {
  double v = 0;
  bool decimal = false;
  for (const char* text : {"", "-", ".", "e5", "1e", "1e+", "+1", "1,5", "1.5.2", "0x10", "inf", "nan", "1 ", " 1",
                           "--1", "1e-", "12345678901234567890",
                           // a byte just outside the digits ('/' and ':') inside an eight-byte word
                           "1234567:", "1234567/", "12345678:", "0.1234567/8", "1234:678", "12345678901234567:"})
    EXPECT_FALSE(zr::math::read_decimal_quick(text, v, decimal)) << text;
}

}  // namespace

}  // namespace core_reader_helpers_test
