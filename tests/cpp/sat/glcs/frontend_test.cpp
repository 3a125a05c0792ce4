// The GLCS family run through a manager: storage and DIMACS input through both readers, the
// witness checked against the clauses, the shared instances against their known answers, the
// bad-input paths and the option table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../../runtime/runtime_test_util.hpp"
#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "glcs_util.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/glcs/glcs_algorithm.hpp"
#include "sat/glcs/glcs_param.hpp"

namespace sat_glcs_frontend_test {

namespace {

using namespace glcs_test;
using zr::algorithm_type;

class glcs_only_factory : public zr::base_factory {
 public:
  // Only one algorithm is registered, so the status of a run and its witness can come from no
  // other.
  bool create_algorithms() override {
    return zr::create_one_algorithm<glcs::glcs_algorithm>(algorithm_type::glcs, algorithms);
  }
};

// The own_reader flag is inverted on purpose: the option turns the framework's parser on, and the
// solver's own reader is used when it is false.
std::map<std::string, std::string> base_params(bool own_reader = false) {
  return {{"c", "(no)"},
          {"log_file_enable", "false"},
          {"log_console_enable", "false"},
          {"glcs.algorithm_enable", "true"},
          {"glcs.univ_cnf_parser_use", own_reader ? "false" : "true"}};
}

std::shared_ptr<zr::sat::cnf_storage> make_storage(const Clauses& clauses, uint64_t vars) {
  auto s = std::make_shared<zr::sat::cnf_storage>();
  for (const auto& c : clauses) {
    // Storage is one flat stream in which a zero closes each clause, so an empty clause adds a
    // lone zero.
    for (int l : c) s->add_int(l);
    s->add_int(0);
  }
  s->set_variable_count(vars);
  s->set_clause_count(clauses.size());
  s->set_model_name("inline");
  // With cleaning on, a run empties the literals of the storage, as cleaning_flag_and_model_name
  // checks; off is the setting for inputs that should survive the run.
  s->set_cleaning_clauses(false);
  return s;
}

// The witness names every variable once, in order, and satisfies every clause.
void expect_model(const zr::wit::witness_data& w, const Clauses& clauses) {
  // A failing ASSERT leaves only this helper, not the test that called it, so the caller goes on
  // to its next statement.
  ASSERT_EQ(w.get_res_status(), zr::result_status::sat);
  ASSERT_EQ(w.get_witness().size(), w.get_variable_count());
  std::vector<int8_t> value(w.get_witness().size() + 1, 0);
  for (size_t i = 0; i < w.get_witness().size(); ++i) {
    const int l = w.get_witness()[i];
    // Entry i must be the literal of variable i + 1, either sign. This rules out gaps, repeats and
    // zeros at once.
    ASSERT_EQ(l < 0 ? -l : l, static_cast<int>(i) + 1);
    value[i + 1] = l > 0 ? 1 : -1;
  }
  EXPECT_TRUE(cnf_oracle::satisfies(clauses, value));
}

struct run_result {
  // Stays at -1 until a run has filled it in, a value none of the tests expects.
  int status = -1;
  std::shared_ptr<zr::wit::witness_data> witness;
};

run_result run_storage(const std::shared_ptr<zr::sat::cnf_storage>& storage) {
  // A new manager for each run, so no option or state carries over. The witness is held by a
  // shared pointer and stays valid after the manager is destroyed on return.
  glcs_only_factory m;
  EXPECT_TRUE(m.init(base_params()));
  m.set_input_cnf_storage(storage);
  run_result r;
  r.status = m.run();
  r.witness = m.get_witness_data(algorithm_type::glcs);
  return r;
}

run_result run_file(const std::string& path, bool own_reader) {
  glcs_only_factory m;
  auto p = base_params(own_reader);
  // The file is named through the parameter map and so has to be in place before init.
  p["cnf"] = path;
  EXPECT_TRUE(m.init(p));
  run_result r;
  r.status = m.run();
  r.witness = m.get_witness_data(algorithm_type::glcs);
  return r;
}

struct shared_instance {
  std::string file, answer;
};

// Rows are file, kind and answer, with a possible carriage return stripped first. A heading row is
// dropped because its kind is not sat. If the file cannot be opened the list is simply empty,
// which callers catch with their minimum counts.
std::vector<shared_instance> shared_sat_instances() {
  std::vector<shared_instance> out;
  std::ifstream answers(test_files::data_dir() + "/answers.csv");
  std::string line;
  while (std::getline(answers, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::stringstream ss(line);
    std::string file, kind, answer;
    std::getline(ss, file, ',');
    std::getline(ss, kind, ',');
    std::getline(ss, answer, ',');
    if (kind == "sat") out.push_back({file, answer});
  }
  return out;
}

// Both readers turn every shared instance into the clause stream an independent reader sees.
TEST(glcs_frontend, both_readers_read_every_shared_instance) {
  const auto instances = shared_sat_instances();
  ASSERT_GE(instances.size(), 30u);
  const auto dir = test_files::temp_dir("glcs_frontend");
  zr::base_factory root_owner;  // a live service root for the readers' logs and files
  ASSERT_TRUE(root_owner.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"}}));
  // Makes the root that root_owner created the current one while the parsers and solvers below run
  // without a manager of their own.
  zr::root_scope scope(zr::global_root::s_instance);
  for (const auto& inst : instances) {
    std::string text;
    ASSERT_TRUE(test_files::read_text(test_files::data_dir() + "/" + inst.file, text)) << inst.file;
    // The text is written to the same path for every instance, replacing the one before, so the
    // oracle and both readers work from identical bytes.
    const std::string path = test_files::write_file(dir / "instance.cnf", text);
    Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf));
    // The oracle's clauses are flattened into the storage form: (1 -2)(3) becomes 1 -2 0 3 0.
    // Comparing streams also checks the order of literals and clauses.
    std::vector<int> expected;
    for (const auto& c : cnf.clauses) {
      expected.insert(expected.end(), c.begin(), c.end());
      expected.push_back(0);
    }
    for (bool own : {false, true}) {
      auto parser = std::make_shared<zr::sat::cnf_parser>();
      parser->cnf_file_name = path;
      glcs::gs_solver s("reader");
      s.set_dimacs_parser(parser);
      // The solver's own reader takes the file name from the parser handed to it and leaves its
      // result in that parser's storage, so both ways can be examined alike below.
      ASSERT_TRUE(own ? s.parse_dimacs() : parser->parse_cnf_data()) << inst.file;
      ASSERT_TRUE(parser->storage);
      const auto& lits = parser->storage->get_input_lits();
      EXPECT_EQ(std::vector<int>(lits.begin(), lits.end()), expected) << inst.file << (own ? " own" : " framework");
      EXPECT_EQ(parser->storage->get_variable_count(), static_cast<uint64_t>(cnf.num_vars)) << inst.file;
    }
  }
}

// The quick shared instances solved through the manager with either reader; the larger ones
// are measured by bench/glcs.
TEST(glcs_frontend, shared_instances_match_their_answers) {
  const auto dir = test_files::temp_dir("glcs_frontend");
  int checked = 0;
  for (const auto& inst : shared_sat_instances()) {
    // Leaves out the hard set and any path containing one of the listed size marks, the same
    // selection as in the cdst solve test.
    bool slow = inst.file.find("/hard/") != std::string::npos;
    for (const char* big : {"250", "225", "200", "175", "php-10-9"}) slow |= inst.file.find(big) != std::string::npos;
    if (slow) continue;
    std::string text;
    ASSERT_TRUE(test_files::read_text(test_files::data_dir() + "/" + inst.file, text)) << inst.file;
    const std::string path = test_files::write_file(dir / "instance.cnf", text);
    Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf));
    for (bool own : {false, true}) {
      const run_result r = run_file(path, own);
      ASSERT_EQ(r.status, inst.answer == "SAT" ? 10 : 20) << inst.file << (own ? " (own reader)" : "");
      if (r.status == 10) {
        ASSERT_TRUE(r.witness);
        expect_model(*r.witness, cnf.clauses);
        EXPECT_EQ(r.witness->get_algorithm_name(), "glcs");
        // The name is the stem of the temporary file, without folder or extension, not the name of
        // the shared instance.
        EXPECT_EQ(r.witness->get_input_file_name(), "instance");
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 15);
}

TEST(glcs_frontend, storage_inputs) {
  struct row {
    const char* name;
    std::vector<int> lits;
    // Passed to the storage as written, including a last clause without its zero.
    uint64_t declared;
    int status;
    uint64_t witness_vars;  // checked for status 10
  };
  // The witness covers the larger of the declared and the used variable count: 7 declared with one
  // used gives 7, and 2 declared with literal -4 gives 4. The row declaring 2^40 is the exception,
  // where only the 2 used variables appear. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int; for the same reason that literal cannot be negated.
  const row rows[] = {
      {"satisfiable", {1, -2, 0, 2, 3, 0, -1, -3, 0}, 3, 10, 3},
      {"unsatisfiable", {1, 2, 0, -1, 0, -2, 0}, 2, 20, 0},
      {"no clauses: refused as empty", {}, 5, 101, 0},
      {"declared above the used variables", {1, 0}, 7, 10, 7},
      {"literal beyond the declared count creates its variable", {1, 0, -4, 0}, 2, 10, 4},
      {"open last clause becomes a clause", {1, 0, -1}, 1, 20, 0},
      {"doubled zero is an empty clause", {1, 0, 0, 2, 0}, 2, 20, 0},
      {"declared count far above the used ones", {1, 0, 2, 0}, uint64_t(1) << 40, 10, 2},
      {"variable beyond 2^30-1", {1073741824, 0}, 1073741824, 101, 0},
      {"smallest int", {-2147483647 - 1, 0}, 3, 101, 0},
  };
  for (const row& r : rows) {
    auto s = std::make_shared<zr::sat::cnf_storage>();
    for (int l : r.lits) s->add_int(l);
    // the counts a file's header declares
    s->set_variable_count(r.declared);
    // Clauses are counted by their zeros, so the row 1 0 -1 declares one clause although the open
    // one is solved as a second and makes the input unsatisfiable.
    s->set_clause_count(static_cast<uint64_t>(std::count(r.lits.begin(), r.lits.end(), 0)));
    s->set_model_name("inline");
    s->set_cleaning_clauses(false);
    const run_result got = run_storage(s);
    ASSERT_EQ(got.status, r.status) << r.name;
    if (r.status == 10) {
      ASSERT_TRUE(got.witness) << r.name;
      EXPECT_EQ(got.witness->get_variable_count(), r.witness_vars) << r.name;
      Clauses cls;
      std::vector<int> c;
      // Rebuilds the clauses for the check. An unfinished clause at the end would not be
      // collected, which does no harm as the one row that has it is expected to be unsatisfiable.
      for (int l : r.lits) {
        if (l == 0) {
          cls.push_back(c);
          c.clear();
        } else {
          c.push_back(l);
        }
      }
      expect_model(*got.witness, cls);
    }
  }
}

// With cleaning on, the run may consume the literals, but the variable count has to outlive them.
TEST(glcs_frontend, cleaning_flag_and_model_name) {
  auto s = make_storage({{1, 2}, {-1}, {-2}}, 2);
  s->set_cleaning_clauses(true);
  s->set_model_name("mine");
  glcs_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  m.set_input_cnf_storage(s);
  EXPECT_EQ(m.run(), 20);
  EXPECT_TRUE(s->get_input_lits().empty());
  EXPECT_EQ(s->get_variable_count(), 2u);
}

TEST(glcs_frontend, bad_inputs_end_with_error_status) {
  const auto dir = test_files::temp_dir("glcs_frontend_bad");
  for (bool own : {false, true}) {
    // A file that does not exist must end the run with the same status as an unreadable one, not
    // with a crash or an answer.
    EXPECT_EQ(run_file((dir / "missing.cnf").string(), own).status, 101);
    EXPECT_EQ(run_file(test_files::write_file(dir / "bad.cnf", "p cnx 3 1\n1 0\n"), own).status, 101);
    EXPECT_EQ(run_file(test_files::write_file(dir / "junk.cnf", "p cnf 3 1\n1 zz 0\n"), own).status, 101);
    // Here the header declares one variable and the clause uses 2. A file is refused for this,
    // whereas a storage input with a literal beyond its declared count is accepted, as
    // storage_inputs shows.
    EXPECT_EQ(run_file(test_files::write_file(dir / "few.cnf", "p cnf 1 1\n1 2 0\n"), own).status, 101);
    // satisfiable; read modulo 2^32 it would be (1)(-1)
    EXPECT_EQ(run_file(test_files::write_file(dir / "wrap.cnf", "p cnf 4294967297 2\n4294967297 0\n-1 0\n"), own)
                  .status,
              101);
  }
  // the own reader's grammar: the header may declare more variables than are used (the shared
  // instances that do were refused), and a continuation line starts with its number
  EXPECT_EQ(run_file(test_files::write_file(dir / "more.cnf", "p cnf 9 2\n1 2\n-3 0\n-1 0\n"), true).status, 10);
  // Differs from exact.cnf below only by the blanks before -3, so the pair pins the refusal on the
  // indentation.
  EXPECT_EQ(run_file(test_files::write_file(dir / "indent.cnf", "p cnf 3 2\n1 2\n   -3 0\n-1 0\n"), true).status, 101);
  EXPECT_EQ(run_file(test_files::write_file(dir / "exact.cnf", "p cnf 3 2\n1 2\n-3 0\n-1 0\n"), true).status, 10);
  // 4294967297 is 2^32 + 1 and would turn into literal 1 if cut to 32 bits; the reader has to
  // refuse it.
  EXPECT_EQ(run_file(test_files::write_file(dir / "big.cnf", "p cnf 3 1\n1 4294967297 0\n"), true).status, 101);
  EXPECT_EQ(run_storage(std::make_shared<zr::sat::cnf_storage>()).status, 101);
  glcs_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  EXPECT_EQ(m.run(), 101);  // neither storage nor file
}

class glcs_records : public rt_test::root_fixture {};

// Records that log readers search for carry their fixed source lines.
TEST_F(glcs_records, carry_their_fixed_lines) {
  glcs::glcs_algorithm front;  // registers the option table
  const auto dir = test_files::temp_dir("glcs_frontend_lines");
  const std::string bad = test_files::write_file(dir / "bad.cnf", "p cnx 3 1\n1 0\n");
  // The helper runs the block below and hands back the lines it logged to a file, which are then
  // searched for the expected records.
  const auto lines = rt_test::file_log_lines(params(), log(), [&] {
    // Each pass drives a fresh object down another path: 0 has neither storage nor file, 1 solves
    // a small storage, 2 reads a malformed file, and 3 gets an empty storage.
    for (int k = 0; k < 4; ++k) {
      glcs::glcs_algorithm_impl impl;
      // Memory is set up before init, and the solver used in pass 2 is available only after these
      // calls.
      impl.init_memory();
      impl.init();
      if (k == 1) impl.cnf_storage = make_storage({{1, 2}}, 2);
      if (k == 3) {  // an empty storage, handed over and given to the clause copy
        impl.cnf_storage = make_storage({}, 2);
        impl.add_clauses_to_solver(impl.cnf_storage);
      }
      if (k == 2) {  // the own reader; without an application the test makes the parser
        // The option is not set back and still holds in pass 3, which supplies a storage and so
        // has no file to read.
        params().set_bool(glcs::opt::univ_cnf_parser_use, false);
        impl.cnf_parser = std::make_shared<zr::sat::cnf_parser>();
        impl.solver->set_dimacs_parser(impl.cnf_parser);
        impl.cnf_file_name = bad;
      }
      impl.app_main();
    }
  });
  // Each pair is a piece of message text and the function with its line number as logged. The
  // helper returns the pairs it did not find, so an empty vector means all were present. The
  // record with empty angle brackets comes from pass 0, where no file name was given.
  EXPECT_EQ(rt_test::missing_records(lines, {{"CNF file name is empty", "parse_input(107)"},
                                             {"CNF storage is empty. (101)", "app_main(236)"},
                                             {"[SECTION = parsing]", "parse_input(112)"},
                                             {"Parsing is finished.", "parse_input(132)"},
                                             {"Parsing DIMACS file failed: <", "parse_input(137)"},
                                             {"Failed to parse input CNF file <", "app_main(242)"},
                                             {"Failed to parse input CNF file <>. (101)", "app_main(242)"},
                                             {"Input CNF storage is empty: <", "add_clauses_to_solver(158)"},
                                             {"[SECTION = result]", "app_main(254)"},
                                             {"solving total time =", "app_main(255)"}}),
            std::vector<std::string>{});
}

TEST(glcs_frontend, option_table) {
  {
    glcs_only_factory clamped;  // values outside the table's ranges are taken at the nearest bound
    ASSERT_TRUE(clamped.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
                              {"glcs.search_time_limit", "0.5"}, {"glcs.max_solvers", "100"}}));
    zr::store::i_param_manager& cpm = *clamped.get_root()->param_manager();
    EXPECT_EQ(cpm.get_double(glcs::opt::search_time_limit), 1.0);
    EXPECT_EQ(cpm.get_int(glcs::opt::max_solvers), 48);
  }
  {
    glcs_only_factory wordy;  // a text without digits reads as 0 (then clamped; here 0 is the minimum)
    ASSERT_TRUE(wordy.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
                            {"glcs.max_solvers", "many"}}));
    EXPECT_EQ(wordy.get_root()->param_manager()->get_int(glcs::opt::max_solvers), 0);
  }
  // The two managers above were destroyed when their blocks closed, so the global instance read
  // below belongs to this one.
  glcs_only_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"}}));
  zr::global_root* root = zr::global_root::s_instance;
  ASSERT_NE(root, nullptr);
  zr::store::i_param_manager& pm = *root->param_manager();
  int registered = 0;
  // The ids form one unbroken block of 56. The count is compared with option_count afterwards, so
  // adding an option means widening this range too.
  for (zr::store::param id = 3001; id <= 3056; ++id) {
    const auto& d = pm.get_param_desc(id);
    EXPECT_EQ(d.name.rfind("glcs.", 0), 0u) << id;
    EXPECT_FALSE(d.read_only);
    ++registered;
  }
  EXPECT_EQ(registered, glcs::glcs_param::option_count);
  // Unlike base_params, the map given to this manager does not enable the algorithm, so this reads
  // the default. The last check relies on it as well.
  EXPECT_FALSE(glcs::glcs_algorithm::is_enable());
  // The earlier blocks tested clamping of text values at init; these calls go through the setters
  // and must land on the same bounds, 1.0 from below and 48 from above.
  pm.set_double(glcs::opt::search_time_limit, 0.5);  // the typed setters of the code clamp
  pm.set_int64(glcs::opt::max_solvers, 100);
  EXPECT_EQ(pm.get_double(glcs::opt::search_time_limit), 1.0);
  EXPECT_EQ(pm.get_int(glcs::opt::max_solvers), 48);
  // This and the next line read options that nothing in the test has set, so they pin the defaults
  // of the table.
  EXPECT_EQ(pm.get_int(glcs::opt::rand_seed), 91648253);
  EXPECT_TRUE(pm.get_bool(glcs::opt::lcm));
  EXPECT_EQ(pm.get_param_desc(glcs::opt::verbose_level).type, zr::store::value_type::int_t);
  EXPECT_EQ(m.run(), 0);  // not enabled: nothing runs
}

}  // namespace

}  // namespace sat_glcs_frontend_test
