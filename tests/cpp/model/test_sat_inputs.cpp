// Clause storages, weight scaling, input texts, PCS regions, the (1+1) generator and basis records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/basis_iteration.hpp"
#include "model/cnf_storage.hpp"
#include "model/detail/services.hpp"
#include "model/input_data.hpp"
#include "core/base_random.hpp"
#include "model/one_plus_one_generator.hpp"
#include "common/log_capture.hpp"

namespace model_test_sat_inputs {

using namespace zr::sat;

TEST(cnf_storage, counts_emptiness_prefatory_and_refused_weights) {
  cnf_storage s;
  s.add_int(0);
  EXPECT_EQ(s.get_received_clause_count(), 1u);
  EXPECT_EQ(s.get_received_variable_max_value(), 0u);
  s.add_int(-5);
  s.add_int(3);
  EXPECT_EQ(s.get_received_variable_max_value(), 5u);
  EXPECT_TRUE(s.is_empty());  // variable count still 0
  // one empty clause over three variables is a formula (unsatisfiable), though no variable was received
  cnf_storage only_empty;
  only_empty.add_int(0);
  only_empty.set_variable_count(3);
  only_empty.set_clause_count(1);
  EXPECT_FALSE(only_empty.is_empty());
  wcnf_storage only_empty_hard;
  only_empty_hard.add_int(0);
  only_empty_hard.set_variable_count(3);
  only_empty_hard.set_clause_count(1);
  EXPECT_FALSE(only_empty_hard.is_empty());
  EXPECT_TRUE(s.insert_prefatory_value(3));
  EXPECT_FALSE(s.insert_prefatory_value(-3));
  s.insert_prefatory_value(5);
  s.insert_prefatory_value(-2);
  EXPECT_EQ(s.get_prefatory_values(), (zr::zr_vector<int>{-2, 3, 5}));

  wcnf_storage w;
  EXPECT_TRUE(w.is_empty());
  // Weight 0 costs nothing; a negative or NaN one is no cost a solver can take.
  for (double bad : {0.0, -1.0, static_cast<double>(NAN)}) EXPECT_FALSE(w.insert_soft_clause({bad, {1}})) << bad;
  EXPECT_EQ(w.get_soft_clause_count(), 0u);
  EXPECT_EQ(w.get_min_weight(), c_no_weight);
  wcnf_storage large;  // any positive weight is taken, however large
  for (double big : {1e30, c_no_weight, static_cast<double>(INFINITY)}) EXPECT_TRUE(large.insert_soft_clause({big, {1}}));
  EXPECT_EQ(large.get_max_weight(), static_cast<double>(INFINITY));
  EXPECT_TRUE(w.insert_soft_clause({2.0, {-7}}));
  EXPECT_FALSE(w.is_empty());  // soft clauses only
  EXPECT_EQ(w.get_received_variable_max_value(), 7u);
  EXPECT_EQ(w.get_soft_clause(5).lits.size(), 0u);
  // A soft clause without literals is kept: no assignment satisfies it, so its weight is a cost.
  wcnf_storage e;
  EXPECT_TRUE(e.insert_soft_clause({2.0, {}}));
  EXPECT_EQ(e.get_soft_clause_count(), 1u);
  EXPECT_FALSE(e.is_empty());

  auto other = std::make_shared<wcnf_storage>();
  other->add_int(1);
  other->add_int(0);
  other->insert_soft_clause({3.0, {2}});
  EXPECT_TRUE(w.merge_ptr(other));
  EXPECT_EQ(w.get_soft_clause_count(), 2u);
  EXPECT_EQ(w.get_hard_clause_count(), 1u);
  EXPECT_FALSE(w.merge_ptr(std::shared_ptr<wcnf_storage>()));
  w.reset_data();
  EXPECT_EQ(w.get_min_weight(), c_no_weight);
  EXPECT_EQ(w.get_weight_limit(), c_no_weight);
  EXPECT_EQ(w.get_weight_scale_level(), 6);

  wcnf_storage from(s);
  EXPECT_EQ(from.get_input_lits(), s.get_input_lits());
  EXPECT_EQ(from.get_format(), input_sat_format::wcnf);
  EXPECT_EQ(from.get_model_name(), "cnf");
}

TEST(cnf_storage, weight_scaling_table) {
  struct scale_case {
    std::vector<double> weights;
    bool result;
    std::vector<double> scaled;
    double top = c_no_weight;
  };
  const std::vector<scale_case> cases = {
      {{0.5, 2.5}, true, {50000, 250000}},
      {{0.25, 0.75}, true, {250000, 750000}},
      {{1.5, 1e7}, true, {1, 1e6}},
      {{0.5, 1e7}, true, {0.5, 1e7}},
      {{0.5, 1e16}, true, {1, 1e6}},
      {{2, 3}, true, {2, 3}},        // integral: nothing to do
      {{1.5, 1.5}, false, {1.5, 1.5}},  // equal extremes are not scaled
      // 2^50 sets the range (10^-10), yet the top of 8 makes it hard: 0.5 and 2 raised to 1 would
      // pass the scaled top, 8e-10; a top the raised weights stay below scales
      {{0.5, 2, 1125899906842624.0}, false, {0.5, 2, 1125899906842624.0}, 8},
      {{0.5, 2, 1125899906842624.0}, true, {1, 1, 112589.9906842624}, 1e13},
  };
  for (const auto& c : cases) {
    wcnf_storage w;
    for (double x : c.weights) ASSERT_TRUE(w.insert_soft_clause({x, {1}}));
    w.set_weight_limit(c.top);
    EXPECT_EQ(w.check_weights_scale(), c.result);
    for (size_t i = 0; i < c.scaled.size(); ++i)
      EXPECT_NEAR(w.get_soft_clause(i).weight, c.scaled[i], 1e-9 * c.scaled[i]) << c.weights[0] << " " << i;
  }
}

// Weights compared as written, where their doubles tie: hand values on both sides of 2^53.
TEST(cnf_storage, weights_compare_as_written) {
  struct row {
    const char* a;
    const char* b;
    int order;
  };
  for (const row& c : std::vector<row>{{"9007199254740993", "9007199254740992", 1},
                                       {"9007199254740992", "9007199254740993", -1},
                                       {"9.007199254740993e15", "9007199254740993", 0},
                                       {"9007199254740993.0", "+9007199254740993", 0},
                                       {"9007199254740992.5", "9007199254740992", 1},
                                       {"900719925474099.25e1", "9007199254740992.5", 0},
                                       {"0012.50", "12.5", 0},
                                       {"0.1", "1e-1", 0},
                                       {"99", "100", -1},
                                       {"1e400", "9223372036854775807", 1},
                                       {"0", "0.000", 0},
                                       {"0", "1e-300", -1},
                                       // hexadecimal floats, which the universal reader takes, by their value
                                       {"0x1.0000000000002p53", "9007199254740997", -1},
                                       {"0x1.0000000000002p53", "9007199254740996", 0},
                                       {"0X1.8P1", "3", 0},
                                       {"0xA.e", "10.875", 0},
                                       {"0x.8p-1", "0.25", 0},
                                       {"0x1.0p-1074", "4.9406564584124654e-324", 1}}) {
    SCOPED_TRACE(std::string(c.a) + " against " + c.b);
    EXPECT_EQ(compare_written_numbers(c.a, c.b), c.order);
    EXPECT_EQ(compare_written_numbers(c.b, c.a), -c.order);
  }
  EXPECT_TRUE(written_above_exact_weights("9007199254740993"));
  EXPECT_TRUE(written_above_exact_weights("9.0071992547409921e15"));
  EXPECT_FALSE(written_above_exact_weights("9007199254740992.0"));
  // a top of 2^53 + 1 reads as the double 2^53: the limit is the next double, and 2^53 stays below it
  EXPECT_EQ(weight_limit_of_top(9007199254740992.0, "9007199254740993"), 9007199254740994.0);
  EXPECT_EQ(weight_limit_of_top(9007199254740992.0, "9007199254740992"), 9007199254740992.0);
  EXPECT_EQ(weight_limit_of_top(9007199254740996.0, "9007199254740995"), 9007199254740996.0);
  // the same below 2^53, for a top of more digits than its double holds
  EXPECT_EQ(weight_limit_of_top(8.0, "8.0000000000000001"), std::nextafter(8.0, 9.0));
  EXPECT_EQ(weight_limit_of_top(1000000.0, "1000000.00000000001"), std::nextafter(1000000.0, 2e6));
  EXPECT_EQ(weight_limit_of_top(8.0, "7.99999999999999999"), 8.0);
  EXPECT_EQ(weight_limit_of_top(0.1, "0.1"), 0.1);  // the double 0.1 lies above 1/10
  EXPECT_TRUE(written_weight_below_top(8.0, "8", 8.0, "8.0000000000000001"));
  EXPECT_FALSE(written_weight_below_top(8.0, "8", 8.0, "7.99999999999999999"));
  EXPECT_TRUE(written_weight_below_top(9007199254740992.0, "9007199254740992", 9007199254740992.0, "9007199254740993"));
  EXPECT_FALSE(written_weight_below_top(9007199254740992.0, "9007199254740993", 9007199254740992.0, "9007199254740993"));
  EXPECT_FALSE(written_weight_below_top(5.0, "5", 5.0, "5"));
}

TEST(input_data, loading_and_solution_values) {
  namespace fs = std::filesystem;
  zr::input_data d;
  EXPECT_FALSE(d.read_cnf_data_from_file());
  d.cnf_file_name = (fs::temp_directory_path() / "plivex_no_such_file.cnf").string();
  EXPECT_FALSE(d.read_cnf_data_from_file());
  const fs::path p = fs::temp_directory_path() / ("plivex_sol_" + std::to_string(::getpid()) + ".wd");
  std::ofstream(p, std::ios::binary) << "c name f.cnf \r\ns SATISFIABLE\nv 1 -2 3 0\nV +5 0\nc v 7 0\nx 8 0\nv\nv 9 -10";
  d.solution_file_name = p.string();
  ASSERT_TRUE(d.read_solution_from_file());
  zr::zr_vector<signed char> v;
  ASSERT_TRUE(d.parse_solution_data(4, v));
  ASSERT_EQ(v.size(), 10u);  // grown for 5 and 9; the last token (-10) has no separator after it
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], -1);
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(v[5], 1);
  EXPECT_EQ(v[7], 0);
  EXPECT_EQ(v[8], 0);
  EXPECT_EQ(v[9], 1);
  EXPECT_FALSE(d.parse_solution_data(0, v));
  fs::remove(p);
}

TEST(input_data, pcs_region) {
  const std::map<std::string, zr::model_detail::param_registry_entry> registry = {
      {"ksat.restart_interval", {101, 2}}, {"ksat.rephase_use", {102, 1}}};
  zr::model_detail::set_fallback_param_registry(&registry);
  zr::input_data d;
  d.pcs_data =
      "# comment\nrestart_interval {1, 10, 100} [10]\nrephase_use {true, false} [ Yes ]\nnosuch {1,2} [1]\n"
      "restart_interval [0, 2] [1]\nrestart_interval {a,5} [99999999999999999999]\nrestart_interval {} [1]\nxx\n";
  ASSERT_TRUE(d.parse_pcs_data("ksat."));
  ASSERT_EQ(d.region->units.size(), 3u);
  EXPECT_EQ(d.region->units[0].param_id, 101u);
  EXPECT_EQ(d.region->units[0].default_value, 10);
  EXPECT_EQ(d.region->units[0].values, (zr::zr_vector<int64_t>{1, 10, 100}));
  EXPECT_EQ(d.region->units[1].default_value, 1);
  EXPECT_EQ(d.region->units[1].values, (zr::zr_vector<int64_t>{0, 1}));
  EXPECT_EQ(d.region->units[2].values, (zr::zr_vector<int64_t>{0, 5}));
  EXPECT_EQ(d.region->units[2].default_value, 0);
  d.pcs_data = "nothing {here} [1]\n";
  EXPECT_FALSE(d.parse_pcs_data("ksat."));
  // The values are cut by the line routine with "," as its end: blanks around the commas go, a run
  // of commas is one cut and a trailing comma adds nothing.
  d.pcs_data = "restart_interval {1, 2 ,3} [2]\nrestart_interval {4,,5,} [4]\n";
  ASSERT_TRUE(d.parse_pcs_data("ksat."));
  ASSERT_EQ(d.region->units.size(), 2u);
  EXPECT_EQ(d.region->units[0].values, (zr::zr_vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(d.region->units[1].values, (zr::zr_vector<int64_t>{4, 5}));
  // The signed 64-bit range reaches -2^63; one past either end reads as 0.
  d.pcs_data = "restart_interval {-9223372036854775808,9223372036854775808,-9223372036854775809} "
               "[-9223372036854775808]\n";
  ASSERT_TRUE(d.parse_pcs_data("ksat."));
  ASSERT_EQ(d.region->units.size(), 1u);
  EXPECT_EQ(d.region->units[0].default_value, INT64_MIN);
  EXPECT_EQ(d.region->units[0].values, (zr::zr_vector<int64_t>{INT64_MIN, 0, 0}));
  zr::model_detail::set_fallback_param_registry(nullptr);
}

TEST(input_data, loader_messages_and_levels) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plivex_pcs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "empty.pcs").close();
  zr::input_data d;
  {
    test_log::warnings logged;
    EXPECT_FALSE(d.read_region_from_file(""));
    EXPECT_EQ(logged.errors, (std::vector<std::string>{"Input PCS path is empty."}));
  }
  for (const fs::path& p : {dir / "missing.pcs", dir / "empty.pcs"}) {
    test_log::warnings logged;
    EXPECT_FALSE(d.read_region_from_file(p.string()));
    EXPECT_TRUE(logged.has(("Unable to open and read PCS file: <" + p.string() + ">").c_str())) << p;
    EXPECT_TRUE(logged.errors.empty()) << p;
  }
  d.cnf_file_name = (dir / "missing.cnf").string();
  {
    test_log::warnings logged;
    EXPECT_FALSE(d.read_cnf_data_from_file());
    EXPECT_TRUE(logged.has("Unable to open and read CNF file: <"));
  }
  // A directory is refused before it is opened (it would report a size it cannot deliver).
  d.cnf_file_name = dir.string();
  {
    test_log::warnings logged;
    EXPECT_FALSE(d.read_cnf_data_from_file());
    ASSERT_EQ(logged.errors.size(), 1u);
    EXPECT_NE(logged.errors[0].find("is a directory"), std::string::npos);
  }
  std::ofstream(dir / "r.pcs") << "x {1} [1]\n";
  EXPECT_TRUE(d.read_region_from_file((dir / "r.pcs").string()));
  EXPECT_EQ(d.pcs_data, "x {1} [1]\n");
  fs::remove_all(dir);
}

TEST(one_plus_one, weights_determinism_and_termination) {
  zr::opo::one_plus_one_generator g;
  zr::zr_vector<uint32_t> w;
  ASSERT_TRUE(g.calc_weights(w, 1, 5));
  EXPECT_EQ(w, (zr::zr_vector<uint32_t>{4, 0, 4, 2, 1}));
  EXPECT_FALSE(g.calc_weights(w, 5, 5));
  ASSERT_TRUE(g.calc_weights(w, 0, 40));  // exponents capped instead of overflowing
  EXPECT_EQ(w[1], 1u << 31);
  EXPECT_FALSE(g.is_random_event_happens(1.5));

  auto region = std::make_shared<zr::region_data>();
  region->units.push_back({7, 20, {10, 20, 30, 40, 50}});
  region->units.push_back({8, 0, {0, 1}});
  zr::zr_vector<zr::zr_vector<zr::result_unit>> r1, r2;
  EXPECT_FALSE(g.generate(r1, 3));  // not bound yet
  ASSERT_TRUE(g.init(region));
  EXPECT_FALSE(g.generate(r1, 0));
  ASSERT_TRUE(g.generate(r1, 4));
  ASSERT_TRUE(g.generate(r2, 4));
  EXPECT_EQ(r1.size(), 4u);
  EXPECT_EQ(r1, r2);
  for (const auto& v : r1) {
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NE(v[0].value == 20 && v[1].value == 0, true);  // never the default vector
  }
  // One bool unit can give only one distinct vector: generation stops instead of looping.
  auto tiny = std::make_shared<zr::region_data>();
  tiny->units.push_back({9, 0, {0, 1}});
  ASSERT_TRUE(g.init(tiny));
  ASSERT_TRUE(g.generate(r1, 5));
  EXPECT_EQ(r1.size(), 1u);
  EXPECT_EQ(r1[0][0].value, 1);

  // The draws come from the framework's random source seeded with the generator's seed: one unit
  // mutates with probability 1 (one real draw), then its new value is a weighted index draw.
  auto one = std::make_shared<zr::region_data>();
  one->units.push_back({7, 20, {10, 20, 30, 40, 50}});
  ASSERT_TRUE(g.init(one));
  for (uint32_t seed : {1u, 2u, 77u}) {
    g.set_seed(seed);
    ASSERT_TRUE(g.generate(r1, 1));
    zr::random_generator source;
    source.set_seed(seed);
    EXPECT_LT(source.generate_double(), 1.0);
    const int32_t i = source.discrete_int(std::vector<uint32_t>{4, 0, 4, 2, 1});
    EXPECT_EQ(r1[0][0].value, one->units[0].values[static_cast<size_t>(i)]) << seed;
  }
}

TEST(basis_iteration, inline_heap_swap_and_copy) {
  using rec = zr::lp::basis_iteration_t<double>;
  using cell = zr::math::sparse_cell_t<double>;
  std::vector<cell> many, few;
  for (size_t i = 0; i < 100; ++i) many.emplace_back(i, 1.0 + i);
  for (size_t i = 0; i < 3; ++i) few.emplace_back(i, 2.0);
  rec a, b;
  EXPECT_TRUE(a.is_inline_mode());
  a.fill(1, few.data(), few.size());
  b.fill(2, many.data(), many.size());
  EXPECT_FALSE(b.is_inline_mode());
  EXPECT_EQ(b.get_capacity(), 100u);
  const cell* heap = b.data();
  a.swap_raw(b);
  EXPECT_EQ(a.data(), heap);
  EXPECT_EQ(a.get_count(), 100u);
  EXPECT_TRUE(b.is_inline_mode());
  EXPECT_EQ(b.data()[2].value, 2.0);
  rec c(a);
  EXPECT_NE(c.data(), a.data());
  EXPECT_EQ(c.data()[99].value, 100.0);
  rec d(std::move(a));
  EXPECT_TRUE(a.is_inline_mode());
  EXPECT_EQ(a.get_count(), 0u);
  EXPECT_EQ(d.data(), heap);
  std::vector<cell> exact(64, cell(0, 1.0));
  rec e;
  e.fill(0, exact.data(), 64);
  EXPECT_TRUE(e.is_inline_mode());
  exact.emplace_back(64, 1.0);
  e.fill(0, exact.data(), 65);
  EXPECT_FALSE(e.is_inline_mode());
  EXPECT_EQ(e.get_capacity(), 65u);
}

}  // namespace model_test_sat_inputs
