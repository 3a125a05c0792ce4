// Witness data, variable mapping tables and the witness interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/detail/services.hpp"

#include "model/lp_storage.hpp"
#include "model/witness_data.hpp"
#include "model/witness_interpreter.hpp"

namespace model_test_witness {

using namespace zr::wit;

namespace {
// The variable count is set to the number of literals, so {1, 3} claims two variables while naming
// variable 3. Tests that need another mismatch overwrite variable_count afterwards.
std::shared_ptr<witness_data> witness(std::initializer_list<int> lits) {
  auto w = std::make_shared<witness_data>();
  for (int l : lits) w->add_witness_item(l);
  w->variable_count = lits.size();
  return w;
}

std::shared_ptr<zr::var_mapping> mapping(std::initializer_list<std::pair<const char*, uint64_t>> names) {
  auto m = std::make_shared<zr::var_mapping>();
  for (auto [n, s] : names) m->add_var(n, s);
  return m;
}
}  // namespace

TEST(witness_data, status_words_check_and_text) {
  EXPECT_EQ(zr::get_result_status_by_name("SAT"), zr::result_status::sat);
  EXPECT_EQ(zr::get_result_status_by_name("Sat"), zr::result_status::sat);
  EXPECT_EQ(zr::get_result_status_by_name("OPTIMUM"), zr::result_status::optimum);
  EXPECT_EQ(zr::get_result_status_by_name("sat "), zr::result_status::unknown);
  EXPECT_EQ(zr::get_result_status_by_name(""), zr::result_status::unknown);
  EXPECT_STREQ(zr::get_result_status_word(static_cast<zr::result_status>(50)), "wrong_status");

  EXPECT_TRUE(witness({1, -2, 3})->check_witness());
  EXPECT_FALSE(witness({1, 3})->check_witness());
  EXPECT_FALSE(witness({})->check_witness());

  // A 0 marks a position without a value. The literal text leaves it out and ends with its own 0,
  // giving "v 1 -3 0". The binary form keeps one character per position, so the same list becomes
  // 1, * and 0 with no terminator.
  auto w = witness({1, 0, -3});
  std::string text;
  EXPECT_TRUE(w->witness_to_string(text, nullptr, "v ", true));
  EXPECT_EQ(text, "v 1 -3 0");
  w->set_binary_format(true);
  text.clear();
  EXPECT_TRUE(w->witness_to_string(text, nullptr, "v ", true));
  EXPECT_EQ(text, "v 1*0");

  // 250 values without line breaks: one text line, three printed pieces.
  auto big = std::make_shared<witness_data>();
  for (int i = 1; i <= 250; ++i) big->add_witness_item(i % 2 ? i : -i);
  big->variable_count = 250;
  big->set_log_output(true);
  std::vector<std::string> printed;
  text.clear();
  EXPECT_TRUE(big->witness_to_string(text, [&](const char* s) { printed.emplace_back(s); }, "v ", false));
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // rfind from position 0 can match just at the start, so this is a prefix test. Together with the
  // search from position 1 below, it shows that the prefix is written once and not once per
  // printed piece.
  EXPECT_EQ(text.rfind("v ", 0), 0u);
  EXPECT_EQ(text.find("v ", 1), std::string::npos);
  // Shorter of variable count and literal list wins.
  auto five = witness({1, -2, 3});
  five->variable_count = 5;
  text.clear();
  EXPECT_TRUE(five->witness_to_string(text, nullptr, "v ", true));
  EXPECT_EQ(text, "v 1 -2 3 0");
  // Log output only: printed but no file, so false.
  five->set_log_output(true);
  printed.clear();
  EXPECT_FALSE(five->print([&](const char* s) { printed.emplace_back(s); }));
  // This has to be an ASSERT, because the next line reads printed[1] and must not run when fewer
  // pieces arrived.
  ASSERT_GE(printed.size(), 3u);
  EXPECT_EQ(printed[1], "s UNKNOWN");
}

TEST(witness_interpreter, tables_and_sat_values) {
  witness_interpreter wi;
  EXPECT_FALSE(wi.build_mapping_tables(true));  // no mapping
  // Serial 0 goes to pad, so literal position and serial agree from 1 on: variables 1 and 2 are
  // x[0] and x[1], 3 is aux[0] and 4 is y.
  wi.set_var_mapping(mapping({{"pad", 0}, {"x[0]", 1}, {"x[1]", 2}, {"aux[0]", 3}, {"y", 4}}));
  wi.set_auxiliary_vars({"aux"});
  ASSERT_TRUE(wi.build_mapping_tables(true));
  EXPECT_EQ(wi.get_name_number("x"), 1);
  // A name marked auxiliary has number 0, and further down it yields no values although the
  // witness holds literal 3 for it.
  EXPECT_EQ(wi.get_name_number("aux"), 0);
  // Serials run from 0 to 4 here, so 9 is past the end; the lookup answers with an empty node.
  EXPECT_TRUE(wi.get_node(9).is_empty());
  EXPECT_FALSE(wi.check_index_node_map());
  EXPECT_EQ(wi.get_name_desc_map().at("x").extents, (std::vector<int32_t>{2}));
  EXPECT_EQ(wi.get_sat_var_values("x"), nullptr);  // nothing applied yet

  EXPECT_FALSE(wi.apply_sat_witness(witness({2, 1, 3, 4})));  // not one literal per position
  // A 0 is refused here, although the text output above accepts it and leaves it out.
  EXPECT_FALSE(wi.apply_sat_witness(witness({1, 0, 3, 4})));
  ASSERT_TRUE(wi.apply_sat_witness(witness({1, -2, 3, -4})));
  auto x = wi.get_sat_var_values("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->get_item_count(), 2u);
  // Values are 1 for true and 0 for false: literal 1 makes x[0] 1, literal -2 makes x[1] 0.
  EXPECT_EQ(x->get_by_pos(0), 1);
  EXPECT_EQ(x->get_by_pos(1), 0);
  EXPECT_EQ(wi.get_sat_var_values("aux"), nullptr);
  EXPECT_EQ(wi.get_sat_var_values("nosuch"), nullptr);
  // Rebuilding without clearing refuses every node but keeps the tables.
  EXPECT_TRUE(wi.build_mapping_tables(true));
  // The rebuild also drops the applied state, so a witness has to be applied again afterwards.
  EXPECT_FALSE(wi.is_values_applied());
}

TEST(witness_interpreter, index_parsing_and_three_dimensional_placement) {
  witness_interpreter wi;
  std::string base;
  zr::zr_vector<int> idx;
  EXPECT_TRUE(wi.parse_indexes("x[1,2]", base, idx, true));
  EXPECT_EQ(base, "x");
  EXPECT_EQ(idx, (zr::zr_vector<int>{1, 2}));
  // Blanks around the name, the brackets and the numbers do not count, and a sign is kept.
  EXPECT_TRUE(wi.parse_indexes(" y [ 3 , -4 ]", base, idx, true));
  EXPECT_EQ(base, "y");
  EXPECT_EQ(idx, (zr::zr_vector<int>{3, -4}));
  // An empty list and an empty element are both errors; neither is read as index 0.
  EXPECT_FALSE(wi.parse_indexes("z[]", base, idx, true));
  EXPECT_FALSE(wi.parse_indexes("z[ ,1]", base, idx, true));
  // Reading stops after the first bracket pair, so [1][2] gives one index and not two.
  EXPECT_TRUE(wi.parse_indexes("x[1][2]", base, idx, true));
  EXPECT_EQ(idx, (zr::zr_vector<int>{1}));
  // Elements that end in digits give the number at their end, sign included: a12 is 12 and x-5 is
  // -5. 5a ends in a letter and gives 0, yet the call still succeeds.
  EXPECT_TRUE(wi.parse_indexes("q[a12,x-5,5a]", base, idx, true));
  EXPECT_EQ(idx, (zr::zr_vector<int>{12, -5, 0}));

  // A (3, 1, 4) block: every element lands at its own place, inner extent 1 included.
  auto m = std::make_shared<zr::var_mapping>();
  m->add_var("pad", 0);
  uint64_t serial = 1;
  std::vector<int> lits;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      // The serial of w[i,0,j] is 1 + 4 i + j, so w[2,0,3] has serial 12. A swap of two dimensions
      // would move values and break the (i + j) pattern checked below.
      m->add_var("w[" + std::to_string(i) + ",0," + std::to_string(j) + "]", serial);
      // true exactly when (i + j) is even
      lits.push_back((i + j) % 2 == 0 ? static_cast<int>(serial) : -static_cast<int>(serial));
      ++serial;
    }
  witness_interpreter w3;
  w3.set_var_mapping(m);
  ASSERT_TRUE(w3.build_mapping_tables(true));
  auto wd = std::make_shared<witness_data>();
  for (int l : lits) wd->add_witness_item(l);
  wd->variable_count = lits.size();
  ASSERT_TRUE(w3.apply_sat_witness(wd));
  auto arr = w3.get_sat_var_values("w");
  ASSERT_TRUE(arr);
  ASSERT_EQ(arr->get_item_count(), 12u);
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 4; ++j)
      EXPECT_EQ(arr->get({i, 0, j, 0, 0, 0, 0, 0, 0}), (i + j) % 2 == 0 ? 1 : 0) << i << "," << j;

  // Missing element keeps -1 (x[0,0], x[0,1], x[1,1]).
  witness_interpreter wm;
  // Three names span a 2 by 2 block, so x[1,0] has a place but no variable. Its -1 stays distinct
  // from 0, which means false.
  wm.set_var_mapping(mapping({{"x[0,0]", 1}, {"x[0,1]", 2}, {"x[1,1]", 3}}));
  ASSERT_TRUE(wm.build_mapping_tables(true));
  ASSERT_TRUE(wm.apply_sat_witness(witness({1, 2, 3})));
  auto part = wm.get_sat_var_values("x");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->get({1, 0, 0, 0, 0, 0, 0, 0, 0}), -1);
  EXPECT_EQ(part->get({1, 1, 0, 0, 0, 0, 0, 0, 0}), 1);
}

TEST(witness_interpreter, lp_values_by_block) {
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->create_variable_block(zr::lp::name_string("a"), zr::zr_vector<int>{2}, zr::lp::var_type::floating, 0, 10);
  // Block a takes columns 0 and 1, and w takes the next 3 * 1 * 4 = 12, which makes 14 columns in
  // total.
  s->create_variable_block(zr::lp::name_string("w"), zr::zr_vector<int>{3, 1, 4}, zr::lp::var_type::floating, 0, 10);
  s->add_row(zr::lp::name_string("r"), zr::lp::ineq_type::less_equal, -zr::lp::c_infinity, 1);
  s->add_cell(0, 0, 1);
  s->add_objective_item(0, 1);
  auto sol = std::make_shared<zr::lp::lp_solution>();
  zr::math::vec_t<double> x;
  // Each pass appends k at position k, so a value read back names the column it came from.
  for (int k = 0; k < 14; ++k) x.resize(x.size() + 1, k);
  sol->set_full_x(x);
  witness_interpreter wi;
  EXPECT_FALSE(wi.apply_lp_solution(s, sol));  // objective value +inf: unusable
  // A NaN objective value is accepted where the infinite one was refused, so the values can be
  // read without a known objective.
  sol->set_objective_value(NAN);
  ASSERT_TRUE(wi.apply_lp_solution(s, sol));
  auto w = wi.get_lp_var_values("w");
  ASSERT_TRUE(w);
  // Column of w[i,0,j] is 2 + 4 i + j, and that is its value here.
  EXPECT_EQ(w->get({2, 0, 3, 0, 0, 0, 0, 0, 0}), 2 + 8 + 3);
  EXPECT_EQ(w->get({1, 0, 1, 0, 0, 0, 0, 0, 0}), 2 + 4 + 1);
  EXPECT_EQ(wi.get_lp_var_values("nosuch"), nullptr);
  auto short_sol = std::make_shared<zr::lp::lp_solution>();
  zr::math::vec_t<double> y;
  // Three values cannot fill 14 columns. The objective value is finite here, so the length alone
  // causes the refusal.
  y.resize(3, 1.0);
  short_sol->set_full_x(y);
  short_sol->set_objective_value(0);
  EXPECT_FALSE(wi.apply_lp_solution(s, short_sol));
}

TEST(witness_data, witness_file_in_log_folder) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder. The
  // test does not create the folder itself, so print has to.
  const fs::path dir = fs::temp_directory_path() / ("plivex_wd_" + std::to_string(::getpid()));
  zr::model_detail::set_fallback_log_file_name((dir / "run1").string());
  auto w = witness({1, -2, 3});
  w->set_res_status(zr::result_status::sat);
  w->set_file_output(true);
  w->algorithm_name = "msat";
  w->input_file_name = "f.cnf";
  w->optimum_value = 17;
  std::vector<std::string> printed;
  auto printer = [&](const char* s) { printed.emplace_back(s); };
  ASSERT_TRUE(w->print(printer));
  // The file name is the log name, the algorithm in brackets, the input name, the optimum and the
  // ending .wd.
  const fs::path file = dir / "run1_(msat)_f.cnf@optim=17.wd";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  // The last line ends without a line break, and the status line says SATISFIABLE even though an
  // optimum is given.
  EXPECT_EQ(ss.str(), "c name f.cnf \nc optimum 17\nc vars 3\ns SATISFIABLE\nv 1 -2 3 0");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back().rfind("Witness file successfully saved", 0), 0u);
  // The input name is used as it stands: a folder in it becomes a folder under the log name.
  w->input_file_name = "sub/f.cnf";
  // With -1 the name carries no @optim part, so the file below is just f.cnf.wd.
  w->optimum_value = -1;
  ASSERT_TRUE(w->print(printer));
  EXPECT_TRUE(fs::exists(dir / "run1_(msat)_sub" / "f.cnf.wd"));
  // A witness file that cannot be written is reported as a failure.
  zr::model_detail::set_fallback_log_file_name("/proc/plivex_no_such_dir/run1");
  printed.clear();
  EXPECT_FALSE(w->print(printer));
  EXPECT_TRUE(printed.empty());
  // The log name was set outside any object and would stay in force for later tests, so it is
  // replaced before the folder is removed.
  zr::model_detail::set_fallback_log_file_name("");
  fs::remove_all(dir);
}

// An optimum of fractional weights: optimum_value counts units of 10^-optimum_decimals.
TEST(witness_data, decimal_optimum_text) {
  struct decimal_case {
    int64_t value;
    int decimals;
    const char* text;
  };
  // Leading zeros are filled in (5 with 3 decimals is 0.005) and trailing ones dropped (120 with 2
  // is 1.2, 300 with 2 is 3). The smallest 64-bit value has no positive counterpart, so it catches
  // a conversion that simply negates; it is written as a difference because its digits alone do
  // not fit the type.
  const decimal_case cases[] = {{35, 1, "3.5"}, {5, 3, "0.005"}, {-15, 1, "-1.5"}, {120, 2, "1.2"},
                                {300, 2, "3"},  {7, 0, "7"},     {0, 4, "0"},     {-9223372036854775807 - 1, 0, "-9223372036854775808"}};
  for (const decimal_case& c : cases)
    EXPECT_EQ(zr::wit::witness_data::decimal_text(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  auto w = witness({1});
  w->optimum_value = 15;
  w->optimum_decimals = 1;
  EXPECT_EQ(w->optimum_text(), "1.5");
  w->reset_data();
  // If the decimals survived a reset, a later whole optimum of 15 would read as 1.5.
  EXPECT_EQ(w->optimum_decimals, 0);
}

}  // namespace model_test_witness
