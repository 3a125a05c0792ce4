/*
 * Checks a vector class and a two-way mapping between names and serial numbers. The vector tests
 * compare contents after changes and, where storage matters, the capacity too; they also pass a
 * vector to its own methods and try empty input. The mapping tests follow one path: names are
 * added or set as a map, build_inverse_map turns them into a list indexed by serial, and
 * check_inverse_map tells whether that list is complete. A build can succeed and still be
 * incomplete, so both results are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/var_mapping.hpp"
#include "core/zr_vector.hpp"

namespace core_zr_vector_test {

using zr::zr_vector;

TEST(zr_vector, fill_and_fill_range) {
  zr_vector<int> empty;
  empty.fill(7);
  EXPECT_TRUE(empty.empty());
  zr_vector<int> v{1, 2, 3};
  v.fill(7);
  EXPECT_EQ(v, (zr_vector<int>{7, 7, 7}));

  zr_vector<int> nines(5, 9);
  const size_t cap = nines.capacity();
  // The old contents are replaced, not extended: five nines become the three values from 5 up. A
  // count of 0 empties the vector but keeps its storage, so capacity still equals cap.
  nines.fill_range(3, 5);
  EXPECT_EQ(nines, (zr_vector<int>{5, 6, 7}));
  nines.fill_range(0, 1);
  EXPECT_TRUE(nines.empty());
  EXPECT_EQ(nines.capacity(), cap);

  zr_vector<double> d;
  d.fill_range(4, 2.5);
  EXPECT_EQ(d, (zr_vector<double>{2.5, 3.5, 4.5, 5.5}));
  zr_vector<unsigned char> u8;
  // Counting wraps within the element type: 254, 255, then 0 and 1. The signed case goes from 127
  // to -128 in the same way.
  u8.fill_range(4, 254);
  EXPECT_EQ(u8, (zr_vector<unsigned char>{254, 255, 0, 1}));
  zr_vector<signed char> s8;
  s8.fill_range(3, 127);
  EXPECT_EQ(s8, (zr_vector<signed char>{127, -128, -127}));
  zr_vector<float> f;
  f.fill_range(3, 16777216.0f);  // 2^24: adding one no longer changes the value
  EXPECT_EQ(f[2], 16777216.0f);
}

TEST(zr_vector, removal_and_storage) {
  zr_vector<int> v{4, 5};
  const size_t cap = v.capacity();
  EXPECT_EQ(v.back_pop(), 5);
  EXPECT_EQ(v, (zr_vector<int>{4}));
  EXPECT_EQ(v.capacity(), cap);

  zr_vector<int> w{1, 2, 3};
  w.shrink_back(0);
  EXPECT_EQ(w.size(), 3u);
  // The argument is the number of elements dropped from the end, not the new size: 3 - 2 leaves
  // {1}.
  w.shrink_back(2);
  EXPECT_EQ(w, (zr_vector<int>{1}));
  w.shrink_back(1);
  EXPECT_TRUE(w.empty());
  EXPECT_GT(w.capacity(), 0u);
  w.shrink_back(5);  // beyond the size: clamped, never outside the vector
  EXPECT_TRUE(w.empty());
  w.release();
  EXPECT_EQ(w.capacity(), 0u);
  EXPECT_EQ(w.back_pop(), 0);  // empty: nothing read before the storage, nothing changed
  EXPECT_TRUE(w.empty());
}

TEST(zr_vector, search_and_sort) {
  zr_vector<int> v{3, -1, 2};
  EXPECT_TRUE(v.is_present(2));
  EXPECT_FALSE(v.is_present(5));
  EXPECT_FALSE(zr_vector<int>().is_present(0));
  v.sort();
  EXPECT_EQ(v, (zr_vector<int>{-1, 2, 3}));
  zr_vector<unsigned> u{5, 0, 3};
  u.sort();
  EXPECT_EQ(u[0], 0u);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  zr_vector<double> d{1.0, nan, 0.0};
  // Lookup goes by ==, so NaN is not found even when stored, while -0.0 matches the stored 0.0.
  EXPECT_FALSE(d.is_present(nan));
  EXPECT_TRUE(d.is_present(-0.0));
  zr_vector<double> with_nans{3.0, nan, 1.0, nan, 2.0, -1.0};
  with_nans.sort();  // stays inside the vector, numbers ascending first
  EXPECT_EQ(with_nans.size(), 6u);
  EXPECT_EQ(with_nans[0], -1.0);
  EXPECT_EQ(with_nans[3], 3.0);
}

TEST(zr_vector, assign_and_append) {
  zr_vector<int> a{1, 2};
  a.assign_from(zr_vector<int>{7, 8, 9});
  EXPECT_EQ(a, (zr_vector<int>{7, 8, 9}));
  a.assign_from(std::vector<int>{4});
  EXPECT_EQ(a, (zr_vector<int>{4}));
  a.assign_from(a);
  EXPECT_EQ(a, (zr_vector<int>{4}));
  a.assign_from(std::vector<int>{});
  EXPECT_TRUE(a.empty());

  zr_vector<bool> bits{true, false, true};
  zr_vector<bool> copy;
  copy.assign_from(bits);
  EXPECT_EQ(copy, bits);

  zr_vector<int> b{1, 2};
  b.insert_to_end(zr_vector<int>{3, 4});
  EXPECT_EQ(b, (zr_vector<int>{1, 2, 3, 4}));
  zr_vector<int> c{1, 2};
  // Appending a vector to itself may reallocate the storage being read, and the size grows
  // meanwhile; the result must be the two original elements twice, not more.
  c.insert_to_end(c);
  EXPECT_EQ(c, (zr_vector<int>{1, 2, 1, 2}));
  c.insert_to_end(std::vector<int>{});
  EXPECT_EQ(c.size(), 4u);
}

TEST(zr_vector, to_string) {
  EXPECT_EQ(zr_vector<int>().to_string(", "), "");
  EXPECT_EQ(zr_vector<int>().to_string(nullptr), "");
  EXPECT_EQ(zr_vector<int>{7}.to_string(", "), "7");
  EXPECT_EQ((zr_vector<int>{1, -2, 3}.to_string(", ")), "1, -2, 3");
  EXPECT_EQ((zr_vector<unsigned char>{65, 66}.to_string(", ")), "65, 66");
  EXPECT_EQ((zr_vector<signed char>{-5, 6}.to_string(",")), "-5,6");
  EXPECT_EQ((zr_vector<double>{0.5, 2}.to_string(", ")), "0.500000, 2.000000");
  EXPECT_EQ((zr_vector<double>{-0.0}.to_string(", ")), "-0.000000");
  EXPECT_EQ((zr_vector<double>{1e20}.to_string(", ")), "100000000000000000000.000000");
  EXPECT_EQ((zr_vector<unsigned long>{18446744073709551615ul}.to_string(" ")), "18446744073709551615");
  EXPECT_EQ((zr_vector<int>{1, 2}.to_string("")), "12");
  // A null separator is refused even for one element, where none would be printed; an empty vector
  // accepts it, as checked above.
  EXPECT_THROW((zr_vector<int>{1}.to_string(nullptr)), std::logic_error);
}

TEST(var_mapping, builds_inverse_lists) {
  struct step {
    const char* name;
    uint64_t index;
  };
  struct case_t {
    std::vector<step> adds;
    uint64_t count, max_serial;
    bool built, complete;
    std::vector<std::string> inverse;
  };
  // The rows fit one rule: a build needs the largest serial to be count - 1. Names a, b, c on 0,
  // 2, 2 pass with 2 = 3 - 1, yet slot 1 stays unnamed, so the list is incomplete. An empty name
  // also counts as missing. An empty expected list means the contents are not compared.
  const std::vector<case_t> cases = {
      {{{"a", 0}, {"b", 1}}, 2, 1, true, true, {"a", "b"}},
      {{{"a", 5}}, 1, 5, false, false, {}},
      {{{"a", 0}, {"a", 3}}, 1, 3, false, false, {}},
      {{{"a", 3}, {"a", 0}}, 1, 3, false, false, {}},
      {{{"a", 0}, {"b", 0}}, 2, 0, false, false, {}},
      {{{"a", 0}, {"b", 2}, {"c", 2}}, 3, 2, true, false, {}},
      {{{"", 0}}, 1, 0, true, false, {""}},
      {{{"a", 1}, {"b", 1}}, 2, 1, true, false, {}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    zr::var_mapping m;
    for (const step& s : cases[k].adds) m.add_var(s.name, s.index);
    EXPECT_EQ(m.get_serial_count(), cases[k].count);
    EXPECT_EQ(m.get_max_serial(), cases[k].max_serial);
    EXPECT_EQ(m.build_inverse_map(), cases[k].built);
    EXPECT_EQ(m.check_inverse_map(), cases[k].complete);
    if (!cases[k].inverse.empty()) {
      EXPECT_EQ(m.get_inverse_map(), cases[k].inverse);
    }
    const auto& inverse = m.get_inverse_map();
    for (uint64_t i = 0; i <= inverse.size(); ++i) {
      const auto [found, name] = m.get_var_index_name(i);
      EXPECT_EQ(found, i < inverse.size());
      EXPECT_EQ(name, i < inverse.size() ? inverse[i] : std::string());
    }
    if (!cases[k].built) {
      EXPECT_TRUE(m.get_inverse_map().empty());
    }
  }
}

TEST(var_mapping, set_map_and_clear) {
  zr::var_mapping m;
  EXPECT_FALSE(m.check_inverse_map());
  EXPECT_EQ(m.get_serial_count(), 0u);
  m.add_var("a", 0);
  m.add_var("b", 1);
  m.add_var("c", 7);
  // An empty map is ignored: the three names and the maximum 7 stay.
  m.set_var_map({});
  EXPECT_EQ(m.get_serial_count(), 3u);
  EXPECT_EQ(m.get_max_serial(), 7u);
  m.set_var_map({{"x", 0}, {"y", 1}, {"z", 2}});
  EXPECT_EQ(m.get_serial_count(), 3u);
  EXPECT_EQ(m.get_max_serial(), 2u);
  EXPECT_EQ(m.get_var_map().count("a"), 0u);
  // The mapping is given back its own map, and the three names must survive that.
  m.set_var_map(m.get_var_map());
  EXPECT_EQ(m.get_serial_count(), 3u);
  EXPECT_TRUE(m.build_inverse_map());
  EXPECT_EQ(m.get_inverse_map(), (std::vector<std::string>{"x", "y", "z"}));
  // serials outside 0..n-1 after set_var_map: the build refuses and writes nothing
  m.set_var_map({{"p", 0}, {"q", 9}});
  EXPECT_FALSE(m.build_inverse_map());
  EXPECT_EQ(m.get_inverse_map().size(), 3u);
  m.clear_data();
  EXPECT_EQ(m.get_serial_count(), 0u);
  EXPECT_EQ(m.get_max_serial(), 0u);
  EXPECT_FALSE(m.check_inverse_map());
}

TEST(var_mapping, concurrent_adds) {
  zr::var_mapping m;
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t)
    pool.emplace_back([&m, t] {
      // The serials t * 500 + i cover 0 to 1999 once, so the finished list is the same whatever
      // order the threads run in; 501 is thread 1, i = 1.
      for (int i = 0; i < 500; ++i) m.add_var("x[" + std::to_string(t) + "," + std::to_string(i) + "]", t * 500 + i);
    });
  for (auto& th : pool) th.join();
  EXPECT_EQ(m.get_serial_count(), 2000u);
  EXPECT_TRUE(m.build_inverse_map());
  EXPECT_TRUE(m.check_inverse_map());
  EXPECT_EQ(m.get_inverse_map()[501], "x[1,1]");
}

}  // namespace core_zr_vector_test
