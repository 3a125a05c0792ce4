// The metric records by level, the metrics store's totals and files, and the encoder
// collecting metrics when a level is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "encoder/metrics_store.hpp"
#include "encoder_test_util.hpp"
#include "common/test_files.hpp"
#include "framework/json_box.hpp"

namespace encoder_metrics_store_test {

namespace {

using namespace zr::enc;

// Copies the file through its stream buffer in one go, so tabs and the final newline stay in the
// text; the exact comparisons with "null" and "\n" below depend on that. A path that cannot be
// opened gives an empty string, which those comparisons then report.
std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string temp_path(const std::string& name) { return (test_files::temp_dir("metrics") / name).string(); }

// The keys come back as a list and not a set, so the comparisons below check the order in which
// members are written as well as their names.
std::vector<std::string> keys_of(const bst_ptree& t) {
  std::vector<std::string> keys;
  t.get_key_list(keys);
  return keys;
}

TEST(metric_records, variable_counts) {
  constraint_variables_metric m;
  // Six different values, so that a swapped or repeated counter changes the expected text.
  const int32_t c[] = {3, 1, 2, 0, 5, 4};
  std::copy(c, c + 6, m.counters);
  bst_ptree t;
  m.fill_tree(t);
  std::string json;
  t.get_dump(json);
  EXPECT_EQ(keys_of(t), (std::vector<std::string>{"business_vars", "bx_vars", "pb_vars", "summary_variables"}));
  std::string csv;
  m.fill_csv(csv);
  // The counters are written in pairs, each followed by its sum: 3 + 1 = 4, 2 + 0 = 2, 5 + 4 = 9.
  // The last three columns are the sum of the first of each pair, 3 + 2 + 5 = 10, of the second, 1
  // + 0 + 4 = 5, and of all six, 15.
  EXPECT_EQ(csv, "3\t1\t4\t2\t0\t2\t5\t4\t9\t10\t5\t15\t");
  EXPECT_NE(json.find("\"total\": 4"), std::string::npos);
  EXPECT_NE(json.find("\"all_variables\": 15"), std::string::npos);
  std::string header;
  constraint_variables_metric::create_csv_header2(header);
  // The name has 22 characters and the tab after it makes 23.
  EXPECT_EQ(header.substr(0, 23), "positive_business_vars\t");
  // One tab for each of the twelve values in the row above, the last included, so the header and
  // the rows keep the same columns.
  EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 12);
  constraint_variables_metric a, b;
  std::fill(a.counters, a.counters + 6, 1);
  // Slot k of the sum must be 1 + k, which shows that add works slot by slot and changes the left
  // record in place.
  for (int k = 0; k < 6; ++k) b.counters[k] = k;
  a.add(b);
  EXPECT_EQ(std::vector<int32_t>(a.counters, a.counters + 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(metric_records, members_by_level) {
  encoder_env env;
  metrics_store store;
  // The expected members, in order, for each level. Level 2 puts the two common_ members before
  // the duration, level 4 appends three members and level 5 one more; level 0 writes none.
  const std::vector<std::pair<uint8_t, std::vector<std::string>>> table{
      {0, {}},
      {1, {"id", "constraint", "foralls", "duration_ms", "var_metrics", "clause_metrics"}},
      {2, {"id", "constraint", "foralls", "common_clauses", "common_extra_vars", "duration_ms", "var_metrics",
           "clause_metrics"}},
      {4, {"id", "constraint", "foralls", "common_clauses", "common_extra_vars", "duration_ms", "var_metrics",
           "clause_metrics", "ast", "template", "iteration"}},
      {5, {"id", "constraint", "foralls", "common_clauses", "common_extra_vars", "duration_ms", "var_metrics",
           "clause_metrics", "ast", "template", "iteration", "ineqs"}},
  };
  // The record is given the store's address and takes the level from it when it writes, so the
  // loop below can change the level without building a new record. The store is declared first and
  // so outlives the record.
  constraint_metric m("x[0]", "Foralls: {}", &store);
  m.time_check_ast = 1999;
  auto it = std::make_shared<constraint_iteration_metric>();
  std::fill(it->var_metrics.counters, it->var_metrics.counters + 6, 1);
  it->clause_metrics.append_len_clause(2, 3);
  m.append_iteration_metric(it);
  // Appending an iteration adds its counters to the constraint's own at once, with no update call
  // on the store.
  EXPECT_EQ(std::vector<int32_t>(m.var_metrics.counters, m.var_metrics.counters + 6), std::vector<int32_t>(6, 1));
  // With an inequality present, a missing "ineqs" member below level 5 comes from the level and
  // not from an empty list.
  m.ineqs.push_back(std::make_shared<inequality_metric>());
  for (const auto& [level, keys] : table) {
    store.set_level(level);
    bst_ptree t;
    m.fill_tree(t);
    EXPECT_EQ(keys_of(t), keys) << int(level);
    std::string csv;
    m.fill_csv(csv, {2, 7});
    // The list {2, 7} asks for two clause size columns, and size 7 takes its column although no
    // clause has that length. The 12 are the variable columns counted in the test above. From
    // level 2 on, the two common_ columns raise 4 to 6.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\t'), level == 0 ? 0 : level == 1 ? 4 + 6 + 2 + 12 : 6 + 6 + 2 + 12)
        << int(level);
  }
  store.set_level(1);
  bst_ptree t;
  m.fill_tree(t);
  std::string json;
  t.get_dump(json);
  // Whole milliseconds are cut, not rounded, so 1999 gives 1 and not 2. The comma in the searched
  // text also rules out a fraction such as 1.999.
  EXPECT_NE(json.find("\"check_ast\": 1,"), std::string::npos) << json;  // 1999 microseconds
  std::string csv;
  m.fill_csv(csv, {2});
  EXPECT_EQ(csv.substr(0, 20), "0\tx[0]\tForalls: {}\t1");
}

TEST(metric_records, iteration_record) {
  constraint_iteration_metric it;
  it.known_indexes["i"] = 0;
  bst_ptree t;
  it.fill_tree(t);
  std::string json;
  t.get_dump(json);
  // Only the index was set, so the iteration is written as null and not left out, while the known
  // index is written as text with a space after it.
  EXPECT_NE(json.find("\"iteration\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"known_indexes\": \"i: 0 \""), std::string::npos) << json;
}

TEST(metrics_store, levels_totals_and_files) {
  // Level names are read without regard to case, and an unknown or empty name gives level 0
  // instead of an error.
  for (const auto& [text, level] : std::vector<std::pair<std::string, int>>{
           {"Generation_Info", 1}, {"deep_debug", 5}, {"verbose", 0}, {"", 0}, {"DEBUG", 4}})
    EXPECT_EQ(metrics_level_of(text), level) << text;
  encoder_env env;
  metrics_store store;
  EXPECT_EQ(store.get_level(), 0);
  const std::string json_path = temp_path("a.json"), csv_path = temp_path("a.csv");
  EXPECT_TRUE(store.save_json(json_path));
  // At level 0 saving still succeeds and creates the files: the JSON is a bare null and the CSV is
  // one empty line.
  EXPECT_EQ(read_file(json_path), "null");
  EXPECT_TRUE(store.save_csv(csv_path));
  EXPECT_EQ(read_file(csv_path), "\n");
  store.set_level(1);
  std::string header;
  store.create_header(header);
  EXPECT_EQ(header.find("common_clauses"), std::string::npos);
  EXPECT_NE(header.find("time_execute\ttime_generated_ast"), std::string::npos);
  store.set_level(2);
  header.clear();
  store.create_header(header);
  // The common_ columns are inserted in the middle of the row, so the position of a later column
  // depends on the level.
  EXPECT_NE(header.find("time_execute\tcommon_clauses\tcommon_extra_vars\ttime_generated_ast"), std::string::npos);
  EXPECT_EQ(store.create_variable_metric("v", {}), 0u);
  EXPECT_EQ(store.create_variable_metric("w", {2, 3}), 1u);
  // Dimensions {2, 3} give 2 * 3 = 6 items, and the variable without dimensions adds nothing to
  // the total.
  EXPECT_EQ(store.totals().business_vars, 6);
  for (const auto& sizes : std::vector<std::vector<int>>{{2, 3}, {3}, {1}}) {
    auto m = store.get_constraint_metric(store.create_constraint_metric("c", "f"));
    ASSERT_TRUE(m);
    auto it = std::make_shared<constraint_iteration_metric>();
    for (int s : sizes) it->clause_metrics.append_len_clause(s, 1);
    m->append_iteration_metric(it);
  }
  // The three constraints took indexes 0 to 2, so 3 is the first one past the end and gives an
  // empty pointer.
  EXPECT_FALSE(store.get_constraint_metric(3));
  store.update_constraint_metrics();
  // Each size is listed once, in the order first met and not sorted: 2 and 3 from the first
  // constraint, 1 from the last. The number of clauses counts the second 3 too, 2 + 1 + 1 = 4.
  EXPECT_EQ(store.totals().clauses_sizes, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(store.totals().number_of_clauses, 4);
  EXPECT_EQ(store.totals().number_of_iterations, 3);
  EXPECT_TRUE(store.save_csv(csv_path));
  const std::string csv = read_file(csv_path);
  // One header line and one row for each of the three constraints.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_NE(csv.find("clauses_sizes_2\tclauses_sizes_3\tclauses_sizes_1\t"), std::string::npos);
  store.set_level(4);
  EXPECT_TRUE(store.save_json(json_path));
  zr::json_box doc(read_file(json_path));
  std::vector<std::string> keys;
  doc.get_key_list(keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"constraints_info", "common_info", "variables"}));
  EXPECT_NE(read_file(json_path).find("\"count\": 0"), std::string::npos);
  EXPECT_NE(store.get_current_file_name().find("_metrics[debug].metr"), std::string::npos);
  EXPECT_FALSE(store.save_csv(::testing::TempDir()));  // a folder
}

// With a level set the encoder makes a store; the totals agree with the storage.
TEST(metrics_store, encoder_collects_metrics_by_level) {
  encoder_env none;
  auto plain = none.encoder();
  plain->create_variables("x", {4});
  plain->add_constraint("bx.or_s([x[0], x[1]])", "");
  ASSERT_TRUE(plain->generate_cnf());
  // With no level given there is no store to write from, so the encoder returns false, unlike a
  // store at level 0, which saves its empty files.
  EXPECT_FALSE(plain->save_metrics_json(temp_path("none.json")));

  encoder_env env(params{{"encd.metrics_log_level", "deep_debug"}});
  auto e = env.encoder();
  e->create_variables("x", {4});
  e->create_variables("y", {3, 3});
  e->add_constraint("bx.or_s([~y[i, 0], y[i, 1]])", "Foralls: {i: range(3)}");
  e->add_constraint("FormulaPB(2 * x[0] + 3 * x[1] + x[2], pb.Comparator_type.LEQ, 3)", "");
  e->add_soft_constraint("x[3]", "", 4, true);
  ASSERT_TRUE(e->generate_cnf());
  const auto& store = e->implementation().get_metrics_store();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->get_level(), 5);
  EXPECT_EQ(store->totals().number_of_constraints, 3);
  // The first constraint runs once for each i in range(3); the other two have no Foralls and run
  // once each. The soft constraint is counted like the hard ones.
  EXPECT_EQ(store->totals().number_of_iterations, 3 + 1 + 1);
  EXPECT_EQ(static_cast<uint64_t>(store->totals().number_of_clauses), e->get_cnf_storage()->get_received_clause_count());
  auto first = store->get_constraint_metric(0);
  ASSERT_EQ(first->iterations.size(), 3u);
  EXPECT_EQ(first->iterations[2]->known_indexes.at("i"), 2);
  // Each of the three iterations adds one clause with ~y[i, 0] and y[i, 1], so there are three
  // negative and three positive literals.
  EXPECT_EQ(first->var_metrics.counters[constraint_variables_metric::neg_business], 3);
  EXPECT_EQ(first->var_metrics.counters[constraint_variables_metric::pos_business], 3);
  EXPECT_NE(first->logical_ast.find("\"or_s\""), std::string::npos);
  EXPECT_NE(first->lexical_ast.find("file_input"), std::string::npos);
  EXPECT_EQ(first->template_text, "(~y(i,0) | y(i,1))");
  auto second = store->get_constraint_metric(1);
  ASSERT_EQ(second->ineqs.size(), 1u);
  // The counts against the clauses themselves: the inequality's clauses are those over x[0..2] and
  // new variables only (the other constraints name y, x[3] or nothing new).
  {
    const auto& names = e->get_var_mapping()->get_var_map();
    std::set<int> business, own;
    for (const auto& [name, id] : names) business.insert(static_cast<int>(id));
    for (const char* n : {"x[0]", "x[1]", "x[2]"}) own.insert(static_cast<int>(names.at(n)));
    std::set<int> added;
    int32_t counts[constraint_variables_metric::count] = {};
    int pb_clauses = 0;
    std::vector<int> clause;
    // The literals lie in one flat list in which 0 ends a clause, so a clause is judged only when
    // its 0 is reached.
    for (int l : e->get_cnf_storage()->get_input_lits()) {
      if (l != 0) {
        clause.push_back(l);
        continue;
      }
      // A clause belongs to the inequality when each of its variables is one of x[0..2] or is not
      // declared at all. A clause with y[0, 0] is declared but not in own, so it is passed over.
      const bool mine = std::all_of(clause.begin(), clause.end(),
                                    [&](int x) { return own.count(std::abs(x)) || !business.count(std::abs(x)); });
      // all_of is true for an empty clause, so the emptiness has to be tested separately.
      if (mine && !clause.empty()) {
        ++pb_clauses;
        for (int x : clause) {
          const bool named = business.count(std::abs(x)) > 0;
          if (!named) added.insert(std::abs(x));
          // The negative counter directly follows the positive one of its kind, so adding 1 for a
          // negative literal selects it. This counts every occurrence, while the set above holds
          // each new variable once.
          ++counts[(named ? constraint_variables_metric::pos_business : constraint_variables_metric::pos_pb) + (x < 0)];
        }
      }
      clause.clear();
    }
    // Without at least one such clause the comparisons below could agree on zeros and prove
    // nothing.
    ASSERT_GT(pb_clauses, 0);
    EXPECT_EQ(second->ineqs[0]->added_pb, static_cast<int32_t>(added.size()));
    EXPECT_GT(added.size(), 0u);
    for (int k = 0; k < constraint_variables_metric::count; ++k)
      EXPECT_EQ(second->var_metrics.counters[k], counts[k]) << "counter " << k;
  }
  const std::string json_path = temp_path("enc.json"), csv_path = temp_path("enc.csv");
  EXPECT_TRUE(e->save_metrics_json(json_path));
  EXPECT_TRUE(e->save_metrics_csv(csv_path));
  zr::json_box doc(read_file(json_path));
  EXPECT_NE(read_file(json_path).find("\"number_of_constraints\": 3"), std::string::npos);
  const std::string csv = read_file(csv_path);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
}

}  // namespace

}  // namespace encoder_metrics_store_test
