/*
 * Checks the random generator, the clock helpers and the uuid type against values worked out
 * independently in the tests. The generator is compared draw by draw with a std::mt19937 given the
 * same seed, so the number of engine steps a call takes matters as much as its result. The clock
 * test also rewrites the global start stamp that the elapsed time is measured from, and restores
 * it at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/base_random.hpp"
#include "core/base_time.hpp"
#include "core/uuid.hpp"

namespace core_base_random_test {

TEST(random_generator, draws_follow_the_engine) {
  zr::random_generator g;
  for (uint32_t seed : {0u, 1u, 5489u, 0xdeadbeefu}) {
    std::mt19937 ref(seed);
    const uint32_t first = ref();
    // Reseeding before each call puts the engine back at its first draw, so each method is
    // compared with the start of the same sequence.
    g.set_seed(seed);
    EXPECT_EQ(g.generate_int(), static_cast<int32_t>(first - 0x80000000u));
    g.set_seed(seed);
    EXPECT_EQ(g.generate_bool(), (first >> 31) != 0);
    g.set_seed(seed);
    std::mt19937 ref2(seed);
    // Two statements fix the order of the draws: the first is the high half. Within one expression
    // the order would be unspecified.
    uint64_t h = ref2();
    uint64_t l = ref2();
    EXPECT_EQ(g.generate_s64(), static_cast<int64_t>((h << 32) + l - 0x8000000000000000ULL));
  }
}

TEST(random_generator, ranges_and_edge_cases) {
  zr::random_generator g;
  g.set_seed(7);
  std::mt19937 ref(7);
  // A reversed range gives 0 and takes no draw.
  EXPECT_EQ(g.pick_int(3, 1), 0);
  EXPECT_EQ(g.pick_vector_index(1), 0u);
  EXPECT_EQ(g.pick_vector_index(0), 0u);
  EXPECT_EQ(g.pick_double(3.0, 1.0), 0.0);
  EXPECT_EQ(g.discrete_int(std::vector<double>{5.0}), 0);
  // none of the above drew: the engine still matches a fresh one
  EXPECT_EQ(g.pick_int(5, 5), 5);
  // A range of one value still costs a draw, and the equal bounds of pick_double cost two; the
  // reference must skip the same number to stay in step.
  ref();
  EXPECT_EQ(g.pick_double(2.0, 2.0), 2.0);
  ref();
  ref();
  // Flipping the top bit undoes the subtraction of 2^31 modulo 2^32 and gives back the raw draw.
  EXPECT_EQ(static_cast<uint32_t>(g.generate_int()) ^ 0x80000000u, ref());

  for (int i = 0; i < 2000; ++i) {
    int32_t v = g.pick_int(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    int64_t w = g.pick_s64(-5, 1LL << 40);
    ASSERT_GE(w, -5);
    ASSERT_LE(w, 1LL << 40);
    double d = g.generate_double();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_EQ(g.discrete_int(std::vector<int32_t>{1, 0}), 0);
    ASSERT_LT(g.pick_vector_index(3), 3u);
  }
  int ones = 0;
  for (int i = 0; i < 1000; ++i) ones += g.discrete_int(std::vector<uint32_t>{0, 1});
  // Index 0 has weight 0, yet one hit in 1000 is tolerated.
  EXPECT_GE(ones, 999);
}

TEST(random_generator, same_seed_same_sequence) {
  zr::random_generator a, b;
  a.set_seed(42);
  b.set_seed(42);
  for (int i = 0; i < 100; ++i) {
    // This range holds 2^64 values, a count that does not fit in 64 bits.
    ASSERT_EQ(a.pick_s64(INT64_MIN, INT64_MAX), b.pick_s64(INT64_MIN, INT64_MAX));
    ASSERT_EQ(a.pick_double(-1, 1), b.pick_double(-1, 1));
  }
}

TEST(clocks, durations_and_build_time) {
  zr::date_and_time dt;
  zr::convert_to_days_and_date_time(86400000000ULL + 3600000000ULL + 60000000ULL + 1000000ULL + 1000 + 1, dt);
  EXPECT_EQ(dt.day, 1);
  EXPECT_EQ(dt.hour, 1);
  EXPECT_EQ(dt.minute, 1);
  EXPECT_EQ(dt.second, 1);
  EXPECT_EQ(dt.millisecond, 1u);
  EXPECT_EQ(dt.microsecond, 1u);
  zr::convert_to_days_and_date_time(300ULL * 86400000000ULL, dt);
  // The day count wraps at 256: 300 - 256 = 44.
  EXPECT_EQ(dt.day, 44);

  zr::date_and_time none = zr::get_build_time(nullptr, nullptr);
  EXPECT_EQ(none.year, 1);
  EXPECT_EQ(none.month, 1);
  EXPECT_EQ(none.day, 1);
  zr::date_and_time full = zr::get_build_time("Aug 18 2026", "12:10:57");
  EXPECT_EQ(full.day, 18);
  EXPECT_EQ(full.month, 8);
  // A one-digit day is padded with a second space, as __DATE__ does.
  zr::date_and_time b = zr::get_build_time("Aug  8 2026", "12:10:57");
  EXPECT_EQ(b.year, 2026);
  EXPECT_EQ(b.month, 8);
  EXPECT_EQ(b.day, 8);
  EXPECT_EQ(b.hour, 12);
  EXPECT_EQ(b.minute, 10);
  EXPECT_EQ(b.second, 57);
  // Month names are case-sensitive: an unknown one gives 0, whereas a null date gives 1.
  EXPECT_EQ(zr::get_build_time("aug 18 2026", nullptr).month, 0);

  zr::init_system_time();
  uint64_t t0 = zr::get_system_time();
  EXPECT_LT(t0, 1000000u);
  EXPECT_GE(zr::get_system_time(), t0);

  // The elapsed time is measured on the wall clock from the start stamp: moving the stamp five
  // seconds back (as a clock set forward does) shows five more seconds.
  const int64_t saved = zr::s_start_time_mks;
  zr::s_start_time_mks = zr::get_global_time() - 5000000;
  const uint64_t later = zr::get_system_time();
  EXPECT_GE(later, 5000000u);
  EXPECT_LT(later, 6000000u);
  zr::s_start_time_mks = 0;  // no start stamp: the elapsed time is the epoch time
  const int64_t wall = zr::get_global_time();
  const uint64_t since_epoch = zr::get_system_time();
  EXPECT_GE(static_cast<int64_t>(since_epoch), wall);
  EXPECT_LT(static_cast<int64_t>(since_epoch), wall + 1000000);
  // The stamp is shared by the whole process, so later readers need the old value back.
  zr::s_start_time_mks = saved;
}

TEST(uuid, parse_print_hash) {
  zr::uuid a, b, c;
  EXPECT_TRUE(a.set("0123abcd-4567-89ef-0123-456789abcdef"));
  EXPECT_TRUE(b.set("0123ABCD-4567-89EF-0123-456789ABCDEF"));
  EXPECT_TRUE(c.set("{0123abcd456789ef0123456789abcdef}"));
  EXPECT_EQ(a.to_string(), "0123abcd-4567-89ef-0123-456789abcdef");
  EXPECT_EQ(a.to_string(), b.to_string());
  EXPECT_EQ(a.to_string(), c.to_string());
  EXPECT_EQ(a.hash(), c.hash());
  zr::uuid d;
  EXPECT_FALSE(d.set(std::string(31, 'a')));
  EXPECT_FALSE(d.set(std::string(32, 'z')));
  // After two rejected texts, the hash must equal sixteen mixing rounds with nothing added for the
  // bytes; the first round yields the bare constant, so the loop runs fifteen.
  uint64_t h = 0x9e3779b9ULL;
  for (int i = 1; i < 16; ++i) h ^= 0x9e3779b9ULL + (h << 6) + (h >> 2);
  EXPECT_EQ(d.hash(), h);
  zr::uuid e;
  e.set("0123abcd-4567-89ef-0123-456789abcdee");
  EXPECT_NE(e.hash(), a.hash());

  zr::uuid g;
  ASSERT_TRUE(g.generate_new_uuid());
  std::string s = g.to_string();
  // In the 8-4-4-4-12 layout, character 14 is the version digit and character 19 holds the variant
  // bits 10, hence 8, 9, a or b.
  EXPECT_EQ(s[14], '4');
  EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
}

}  // namespace core_base_random_test
