/*
 * Exercises a string with a fixed byte capacity, and the ssb formatter that writes its results
 * into a shared ring of 250 such slots. The string tests cover cutting at capacity, NUL bytes
 * inside the counted length, and growth by index. The ssb tests follow the shared cursor
 * zr::sss.next_slot: a call takes a slot and returns a reference to it, so the text lasts only
 * until the ring comes round again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/ssb.hpp"
#include "core/static_string.hpp"

namespace core_static_string_test {

using s42 = zr::static_string_t<42>;
using s250 = zr::static_string_t<250>;

TEST(static_string, set_limits_and_null) {
  s250 s;
  EXPECT_EQ(s.set("abcdef", 3), 3u);
  EXPECT_STREQ(s.c_str(), "abc");
  std::string long_text(300, 'x');
  // Input longer than the capacity is cut, and the returned length is what was stored, 250 and not
  // 300.
  EXPECT_EQ(s.set(long_text.c_str()), 250u);
  EXPECT_EQ(s.to_std_string(), std::string(250, 'x'));
  // A null pointer acts as empty text: set clears the string, append leaves it alone.
  EXPECT_EQ(s.set(static_cast<const char*>(nullptr)), 0u);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.setn(nullptr, 4), 0u);
  s.set("q");
  s.append(static_cast<const char*>(nullptr));
  EXPECT_STREQ(s.c_str(), "q");
  s42 from_null(nullptr);
  EXPECT_EQ(from_null.size(), 0u);
}

TEST(static_string, setn_counts_nul_padding) {
  s42 s;
  // setn counts the 5 requested characters although the source ends after 2. The rest is NUL, so
  // size() and the C string length differ.
  EXPECT_EQ(s.setn("ab", 5), 5u);
  EXPECT_EQ(s.size(), 5u);
  EXPECT_STREQ(s.c_str(), "ab");
  EXPECT_EQ(s.to_std_string(), "ab");
  for (uint32_t i = 2; i <= 5; ++i) EXPECT_EQ(s.chars[i], 0);
  // copy keeps the counted length but only the C string
  s42 c(s);
  EXPECT_EQ(c.size(), 5u);
  EXPECT_EQ(c.compare("ab"), 0);
  // set from a std::string with an inner NUL: length kept, everything after the NUL is NUL
  std::string with_nul("a\0bc", 4);
  EXPECT_EQ(s.set(with_nul), 4u);
  EXPECT_EQ(s.chars[2], 0);
  EXPECT_EQ(s.chars[3], 0);
}

TEST(static_string, full_string_and_append) {
  s42 s(std::string(42, 'a').c_str());
  // A full string drops further characters without any error.
  s.push_back('b');
  s.append("cd");
  s.append(std::string("ef"));
  EXPECT_EQ(s.size(), 42u);
  EXPECT_EQ(s.back(), 'a');
  s42 t("abc");
  // Self-append must use the length from before the call, or it would chase its own end. With 30
  // characters the 60 wanted are cut to 42.
  t.append(t);
  EXPECT_STREQ(t.c_str(), "abcabc");
  s42 u(std::string(30, 'z').c_str());
  u.append(u);
  EXPECT_EQ(u.size(), 42u);
  EXPECT_EQ(u.to_std_string(), std::string(42, 'z'));
  s42 v("x");
  // Unlike set, append keeps the bytes after an inner NUL: x, a, NUL, b puts 'b' at index 3.
  v.append(std::string("a\0b", 3));
  EXPECT_EQ(v.size(), 4u);
  EXPECT_EQ(v.chars[3], 'b');
}

TEST(static_string, resize_and_set_char) {
  s42 s("abc");
  EXPECT_EQ(s.resize(10), 10u);
  for (uint32_t i = 3; i < 10; ++i) EXPECT_EQ(s.get_char(i), 0);
  EXPECT_EQ(s.resize(2), 2u);
  EXPECT_STREQ(s.c_str(), "ab");
  EXPECT_EQ(s.resize(1000), 42u);

  s42 t("abc");
  EXPECT_FALSE(t.set_char(5, 'z', false));
  EXPECT_EQ(t.size(), 3u);
  // Growing to reach index 5 fills the gap at 3 and 4 with NUL and makes the size 5 + 1 = 6.
  EXPECT_TRUE(t.set_char(5, 'z', true));
  EXPECT_EQ(t.size(), 6u);
  EXPECT_EQ(t.chars[3], 0);
  EXPECT_EQ(t.chars[4], 0);
  EXPECT_EQ(t.chars[5], 'z');
  s42 u("abc");
  // Index 42 is one past the last usable place, so nothing is written, yet the string has still
  // grown to its full 42.
  EXPECT_FALSE(u.set_char(42, 'z', true));
  EXPECT_EQ(u.size(), 42u);
}

TEST(static_string, integers_lower_compare_hash) {
  s42 s;
  s.set_int(INT32_MIN);
  EXPECT_EQ(s.size(), 11u);
  EXPECT_STREQ(s.c_str(), "-2147483648");
  s.set_uint64(UINT64_MAX);
  EXPECT_EQ(s.size(), 20u);
  // Everything behind the 20 digits, up to the terminator at index 42, has to be NUL.
  for (uint32_t i = 20; i <= 42; ++i) EXPECT_EQ(s.chars[i], 0);
  s.set_int64(-5);
  EXPECT_STREQ(s.c_str(), "-5");
  s.set_uint(7);
  EXPECT_STREQ(s.c_str(), "7");

  s250 m("AZaz09[@\xC0\xFF");
  // Only A to Z change; the neighbours '[' and '@' and bytes above 127 stay as they are.
  m.do_lower_case();
  EXPECT_STREQ(m.c_str(), "azaz09[@\xC0\xFF");

  EXPECT_EQ(s42("abc").compare("abc"), 0);
  EXPECT_LT(s42("abc").compare(std::string("abd")), 0);
  EXPECT_GT(s42("\xFF").compare("a"), 0);  // bytes compare unsigned
  s42 padded;
  padded.setn("ab", 4);
  // Equality looks at the text up to the first NUL, so sizes 4 and 2 still compare equal.
  EXPECT_EQ(padded, s42("ab"));

  s42 empty;
  EXPECT_EQ(empty.front(), 0);
  EXPECT_EQ(empty.back(), 0);
  EXPECT_EQ(empty.get_char(0), 0);

  s250 key("name");
  EXPECT_EQ(std::hash<s250>{}(key), std::hash<std::string>{}(std::string("name")));
  std::unordered_map<s250, int> map;
  map[s250("a")] = 1;
  map[s250("b")] = 2;
  EXPECT_EQ(map.at(s250("b")), 2);
}

TEST(ssb, formats_and_cuts) {
  EXPECT_STREQ(zr::ssb("%s-%d", std::string("x"), 7).c_str(), "x-7");
  std::string big(3000, 'k');
  const auto& a = zr::ssb(big.c_str(), "");
  EXPECT_EQ(a.size(), 2042u);
  EXPECT_EQ(a.to_std_string(), std::string(2042, 'k'));
  EXPECT_STREQ(zr::ssb("100%% done", "").c_str(), "100% done");
  s42 with_nul;
  with_nul.setn("ab", 5);
  // The 'z' lies behind a NUL, so %s stops before it even though the counted size is 5.
  with_nul.set_char(3, 'z', false);
  EXPECT_STREQ(zr::ssb("[%s]", with_nul).c_str(), "[ab]");
  EXPECT_STREQ(zr::ssb("[%s]", std::string("c\0d", 3)).c_str(), "[c]");
}

TEST(ssb, ring_walks_and_wraps) {
  // Starting from the current cursor keeps the test independent of earlier ssb calls. Even an
  // empty result uses up a slot.
  uint32_t start = zr::sss.next_slot;
  const auto& empty = zr::ssb("%s", "");
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(zr::sss.next_slot, (start + 1) % 250);
  const auto& first = zr::ssb("first", "");
  EXPECT_EQ(&first, &zr::sss.slots[(start + 1) % 250]);
  // With the call that produced first, these 249 fill all 250 slots, so the next call overwrites
  // the text that first refers to.
  for (int i = 0; i < 249; ++i) zr::ssb("%d", i);
  const auto& again = zr::ssb("wrapped", "");
  EXPECT_EQ(&again, &first);
  EXPECT_STREQ(first.c_str(), "wrapped");
}

TEST(ssb, concurrent_calls_get_distinct_slots) {
  constexpr int threads = 4, per_thread = 50;  // 200 < 250: no slot is reused
  std::vector<std::vector<const void*>> seen(threads);
  std::vector<int> bad(threads, 0);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([t, &seen, &bad] {
      // Each thread writes only its own element of seen and bad, and both vectors already have
      // their final size, so no lock is needed.
      for (int i = 0; i < per_thread; ++i) {
        const auto& s = zr::ssb("thread %d item %d", t, i);
        char expect[64];
        std::snprintf(expect, sizeof expect, "thread %d item %d", t, i);
        if (std::strcmp(s.c_str(), expect) != 0) ++bad[t];
        seen[t].push_back(&s);
      }
    });
  for (auto& th : pool) th.join();
  std::vector<const void*> all;
  for (auto& v : seen) all.insert(all.end(), v.begin(), v.end());
  // Sorting puts equal addresses side by side, so finding no equal neighbours proves that all 200
  // slots were distinct.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (int b : bad) EXPECT_EQ(b, 0);
  EXPECT_LT(zr::sss.next_slot, 250u);
}

TEST(static_string, cuts_count_bytes) {
  // The capacity counts bytes: a cut may fall inside a multi-byte character.
  const std::string name = std::string(249, 'a') + "\xc3\xa9" + "z";
  s250 s;
  EXPECT_EQ(s.set(name.c_str()), 250u);
  // After 249 letters only the first byte of the two-byte character fits.
  EXPECT_EQ(s.back(), '\xc3');
  EXPECT_EQ(s.set(name), 250u);
  EXPECT_EQ(s.set("\xe2\x82\xac\xe2\x82\xac", 4), 4u);
  s250 full(std::string(248, 'b').c_str());
  full.append("\xe2\x82\xac");  // two of the three bytes fit
  EXPECT_EQ(full.size(), 250u);
  EXPECT_EQ(full.back(), '\x82');
  s42 u(std::string(41, 'd').c_str());
  u.append(s42("\xc3\xa9"));
  EXPECT_EQ(u.size(), 42u);
  s42 w;
  EXPECT_EQ(w.set(s42("\xc3\xa9\xc3\xa9"), 3), 3u);
  s42 v(std::string(40, 'e').c_str());
  v.append(std::string("\xe2\x82\xac"));
  EXPECT_EQ(v.size(), 42u);
}

}  // namespace core_static_string_test
