// Proof output of the CDST solver: every UNSAT answer is backed by a DRAT, LRAT or FRAT proof
// that the independent checker of the test tree accepts; the internal checkers stay silent on
// sound proofs; file formats at byte level; the front end's tracing rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "common/test_files.hpp"
#include "common/proof_check.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/checker.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/lrat_builder.hpp"
#include "sat/cdst/lrat_checker.hpp"
#include "sat/cdst/tracer.hpp"

namespace sat_cdst_proof_test {

namespace {

using cnf_oracle::Cnf;

struct Instance {
  std::string name;
  Cnf cnf;
};

// Pigeonhole 4-6, three random 3-SAT formulas near ratio 5 that are UNSAT, two shared files.
const std::vector<Instance>& instances() {
  static const std::vector<Instance> list = [] {
    std::vector<Instance> v;
    for (int n = 4; n <= 6; n++) v.push_back({"php" + std::to_string(n), cnf_oracle::pigeonhole(n)});
    std::mt19937 gen(7);
    for (int k = 0, found = 0; found < 3 && k < 50; k++) {
      int vars = 40 + 10 * (found % 3);
      Cnf f = cnf_oracle::random_cnf(gen, vars, vars * 5, 3, 3);
      cdst::cd_solver s;
      s.init();
      for (const auto& c : f.clauses) s.add_clause(c);
      if (s.solve() != 20) continue;
      v.push_back({"random" + std::to_string(vars) + "_" + std::to_string(k), f});
      found++;
    }
    for (const char* file : {"random3/uuf50-01.cnf", "random3/uuf50-03.cnf"}) {
      Cnf f;
      if (cnf_oracle::read_dimacs(test_files::data_dir() + "/sat/" + file, f)) v.push_back({file, f});
    }
    return v;
  }();
  return list;
}

struct Format {
  const char* name;
  bool lrat, external, binary, frat;
  char checker;          // 'd' DRAT, 'l' LRAT, 'f' FRAT
  bool compact = false;  // compaction as soon as a variable is fixed
};

const Format c_formats[] = {
    {"drat_binary", false, false, true, false, 'd'},  {"drat_text", false, false, false, false, 'd'},
    {"lrat_binary", true, false, true, false, 'l'},   {"lrat_text", true, false, false, false, 'l'},
    {"lrat_builder", true, true, true, false, 'l'},   {"lrat_builder_text", true, true, false, false, 'l'},
    {"frat_binary", false, false, true, true, 'f'},   {"frat_lrat_text", true, false, false, true, 'f'},
    {"frat_builder", true, true, true, true, 'f'},
    {"lrat_compacting", true, false, true, false, 'l', true},
    {"frat_compacting", true, false, false, true, 'f', true},
};

class CdstProof : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    cdst::cdst_param::init_map(params());
    log().set_console_output_level(zr::logs::level_type::warning);
    dir = test_files::temp_dir("cdst_proof");
  }

  void set_format(const Format& f) {
    params().set_bool(cdst::opt::binary_mode, f.binary);
    params().set_bool(cdst::opt::lrat_frat, f.frat);
    params().set_bool(cdst::opt::lrat_veri_pb, false);
  }

  static cdst::Options options(const Format& f, bool checking) {
    cdst::Options o;
    o.lrat_use = f.lrat;
    o.lrat_external_use = f.external;
    o.check_internal = o.check_proof = checking;
    o.check_proof_lrat = checking && f.lrat;
    if (f.compact) o.compact_min = o.compact_int = 1;
    return o;
  }

  static bool accepted(const Format& f, const std::vector<std::vector<int>>& formula, const std::string& proof,
                       std::string& why) {
    switch (f.checker) {
      case 'd': return proof_check::check_drat(formula, proof, f.binary, &why);
      case 'l': return proof_check::check_lrat(formula, proof, f.binary, &why);
      default: return proof_check::check_frat(formula, proof, f.binary, &why);
    }
  }

  // The file written passes the independent checker of its format.
  static void expect_accepted(const Format& f, const std::vector<std::vector<int>>& formula, const std::string& file) {
    std::string proof, why;
    ASSERT_TRUE(test_files::read_text(file, proof));
    EXPECT_TRUE(accepted(f, formula, proof, why)) << why;
  }

  std::string path(const std::string& name) { return (dir / name).string(); }
  std::filesystem::path dir;
};

// Error lines of a run: the internal checkers report every refused step as one.
size_t checker_failures(const std::vector<std::string>& lines) { return rt_test::count_containing(lines, "{ERROR}"); }

TEST_F(CdstProof, EveryFormatIsAcceptedByTheIndependentChecker) {
  ASSERT_GE(instances().size(), 7u);
  for (const Format& f : c_formats) {
    set_format(f);
    int64_t compactions = 0;
    for (const Instance& in : instances()) {
      SCOPED_TRACE(std::string(f.name) + " " + in.name);
      const std::string file = path(std::string(f.name) + ".proof");
      {
        cdst::cd_solver s(options(f, false));
        ASSERT_TRUE(s.init());
        ASSERT_TRUE(s.trace_proof(file));
        // LRAT files number the original clauses 1..m
        s.get_internal()->reserve_ids(uint32_t(in.cnf.clauses.size()));
        for (const auto& c : in.cnf.clauses) s.add_clause(c);
        ASSERT_EQ(s.solve(), 20);
        ASSERT_TRUE(s.close_proof_trace());
        compactions += s.get_internal()->stats.compacts;
      }
      std::string proof, why;
      ASSERT_TRUE(test_files::read_text(file, proof));
      EXPECT_TRUE(accepted(f, in.cnf.clauses, proof, why)) << why;
    }
    if (f.compact) {
      EXPECT_GT(compactions, 0) << f.name;
    }
  }
}

// Equivalent literals substituted at the root: every rewritten clause carries its chain
// through the equivalences, in each LRAT form and with the chain builder.
TEST_F(CdstProof, SubstitutedEquivalencesKeepTheProofSound) {
  const Cnf php = cnf_oracle::pigeonhole(4);
  const int n = php.num_vars;
  Cnf f;
  f.num_vars = 2 * n;
  for (int v = 1; v <= n; v++) {  // v + n is a copy of v
    f.clauses.push_back({-v, v + n});
    f.clauses.push_back({v, -(v + n)});
  }
  for (size_t i = 0; i < php.clauses.size(); i++) {
    std::vector<int> c = php.clauses[i];
    if (i % 2)
      for (int& lit : c) lit = lit < 0 ? lit - n : lit + n;
    f.clauses.push_back(c);
  }
  // 1 -> 2 -> -1 -> 3 -> 1: a component holding a literal and its negation
  const Cnf contradicting{4, {{-1, 2}, {-2, -1}, {1, 3}, {-3, 1}, {3, 4}}};
  for (const Format& fmt : c_formats) {
    if (fmt.checker == 'd' || fmt.compact) continue;
    for (const Cnf* formula : {static_cast<const Cnf*>(&f), &contradicting}) {
      SCOPED_TRACE(std::string(fmt.name) + (formula == &f ? " copies" : " contradicting"));
      set_format(fmt);
      const std::string file = path(std::string(fmt.name) + "_subst.proof");
      {
        cdst::cd_solver s(options(fmt, false));
        ASSERT_TRUE(s.init());
        ASSERT_TRUE(s.trace_proof(file));
        s.get_internal()->reserve_ids(uint32_t(formula->clauses.size()));
        for (const auto& c : formula->clauses) s.add_clause(c);
        s.get_internal()->decompose();
        if (formula == &f) EXPECT_GE(s.get_internal()->stats.substituted, int64_t(n));
        else EXPECT_TRUE(s.get_internal()->unsat);
        ASSERT_EQ(s.solve(), 20);
        ASSERT_TRUE(s.close_proof_trace());
      }
      std::string proof, why;
      ASSERT_TRUE(test_files::read_text(file, proof));
      EXPECT_TRUE(accepted(fmt, formula->clauses, proof, why)) << why;
    }
  }
}

// The checkers themselves must not be fooled: a damaged proof is refused.
TEST_F(CdstProof, IndependentCheckerRefusesDamagedProofs) {
  const Cnf php = cnf_oracle::pigeonhole(4);
  const std::vector<std::vector<int>> formula = php.clauses;
  // a lemma that does not follow, then the empty clause
  EXPECT_FALSE(proof_check::check_drat(formula, "1 0\n0\n", false));
  EXPECT_FALSE(proof_check::check_drat(formula, "0\n", false));
  // LRAT: the empty clause justified by hints that do not propagate to a conflict
  EXPECT_FALSE(proof_check::check_lrat(formula, "100 0 1 2 0\n", false));
  // FRAT: an original line that is not in the formula
  EXPECT_FALSE(proof_check::check_frat(formula, "o 1 7 8 0\na 2 0\n", false));
  // a formula clause live twice as an original is refused; back after its deletion it is taken
  const std::vector<std::vector<int>> unit_pair = {{1}, {-1}};
  EXPECT_FALSE(proof_check::check_frat(unit_pair, "o 1 1 0\no 2 1 0\no 3 -1 0\na 4 0\n", false));
  EXPECT_TRUE(proof_check::check_frat(unit_pair, "o 1 1 0\nd 1 1 0\no 2 1 0\no 3 -1 0\na 4 0\n", false));
  // a real proof with its empty clause cut off
  Format drat = c_formats[1];
  set_format(drat);
  const std::string file = path("cut.proof");
  {
    cdst::cd_solver s(options(drat, false));
    ASSERT_TRUE(s.init());
    ASSERT_TRUE(s.trace_proof(file));
    for (const auto& c : formula) s.add_clause(c);
    ASSERT_EQ(s.solve(), 20);
    ASSERT_TRUE(s.close_proof_trace());
  }
  std::string proof, why;
  ASSERT_TRUE(test_files::read_text(file, proof));
  ASSERT_TRUE(proof_check::check_drat(formula, proof, false, &why)) << why;
  size_t last = proof.rfind("\n0\n");
  ASSERT_NE(last, std::string::npos);
  EXPECT_FALSE(proof_check::check_drat(formula, proof.substr(0, last + 1), false));
}

TEST_F(CdstProof, InternalCheckersStaySilentOnSoundProofs) {
  for (const Format& f : c_formats) {
    set_format(f);
    for (const Instance& in : instances()) {
      SCOPED_TRACE(std::string(f.name) + " " + in.name);
      rt_test::stdout_capture cap;
      {
        cdst::cd_solver s(options(f, true));
        ASSERT_TRUE(s.init());
        for (const auto& c : in.cnf.clauses) s.add_clause(c);
        ASSERT_TRUE(s.get_internal()->checker);
        EXPECT_EQ(bool(s.get_internal()->lrat_checker), f.lrat);
        ASSERT_EQ(s.solve(), 20);
      }
      EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
    }
  }
}

// A literal given twice and false at the root names its unit clause once in the chain of the
// shortened clause: the chain of (3) from (2 2 3) under (-2) that named (-2) twice used a clause
// twice, which the LRAT checker refuses.
TEST_F(CdstProof, RootFalseDuplicateNamesItsUnitOnce) {
  const Format f = c_formats[3];
  set_format(f);
  rt_test::stdout_capture cap;
  {
    cdst::cd_solver s(options(f, true));
    ASSERT_TRUE(s.init());
    s.add_clause({-2});
    s.add_clause({2, 2, 3});
    s.add_clause({-3, 1});
    s.add_clause({-3, -1});
    ASSERT_TRUE(s.get_internal()->lrat_checker);
    EXPECT_EQ(s.solve(), 20);
  }
  EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
}

// Refutations whose inprocessing steps the LRAT checker once refused (unsatisfiable, by picosat):
// a failed literal whose root-level conflict gave the empty clause no chain, and clauses rewritten by
// substitution to units whose chain named one unit clause twice. Each must end 20 with the
// checkers silent, and the LRAT file must pass the independent checker.
TEST_F(CdstProof, InprocessingChainsPassTheLratChecker) {
  struct Row {
    const char* file;
    void (*set)(cdst::Options&);
  };
  const Row rows[] = {
      {"probe_root_conflict.cnf", [](cdst::Options& o) { o.probe_interval = 5; }},
      {"xor_substituted_units.cnf",
       [](cdst::Options& o) {
         o.probe_interval = 5;
         o.elim_interval = 2;
         o.instantiate = true;
         o.instant_occur_limit = 2;
         o.vivify_once = 2;
         o.subsume = false;
         o.flush_use = true;
         o.lucky = false;
       }},
      {"r3_16_elim_probe.cnf",
       [](cdst::Options& o) {
         o.probe_interval = 5;
         o.elim_interval = 2;
         o.chrono_always = false;
         o.elim_equiv_gates = false;
         o.seed = 829;
       }},
  };
  const Format f = c_formats[3];  // text LRAT from the solver's own chains
  set_format(f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(test_files::data_dir() + "/repro/sat/" + row.file, cnf));
    cdst::Options o = options(f, true);
    row.set(o);
    const std::string file = path("inprocessing.lrat");
    rt_test::stdout_capture cap;
    {
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      ASSERT_TRUE(s.trace_proof(file));
      s.get_internal()->reserve_ids(uint32_t(cnf.clauses.size()));
      for (const auto& c : cnf.clauses) s.add_clause(c);
      ASSERT_TRUE(s.get_internal()->lrat_checker);
      EXPECT_EQ(s.solve(), 20);
      ASSERT_TRUE(s.close_proof_trace());
    }
    EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
    std::string proof, why;
    ASSERT_TRUE(test_files::read_text(file, proof));
    EXPECT_TRUE(proof_check::check_lrat(cnf.clauses, proof, f.binary, &why)) << why;
  }
}

// Elimination with instantiation and gates on small formulas: every step of
// the LRAT file passes the independent checker (an unsatisfiable one ends with the empty clause).
TEST_F(CdstProof, EliminationStepsCarrySoundChains) {
  const Format f = c_formats[3];  // lrat_text: chains from the solver itself
  set_format(f);
  std::mt19937 gen(2026);
  int64_t instantiated = 0, gates = 0;
  for (int round = 0; round < 250; round++) {
    SCOPED_TRACE(round);
    const int n = 5 + int(gen() % 9);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(double(n) * (2.5 + double(gen() % 200) / 100.0)), 1 + int(gen() % 2), 4);
    for (int g = 0; g < 2; g++) {  // an AND and an XOR definition over fresh variables
      const int p = ++cnf.num_vars, a = 1 + int(gen() % unsigned(n)), b = a % n + 1;
      if (g == 0) cnf.clauses.insert(cnf.clauses.end(), {{-p, a, b}, {p, -a}, {p, -b}});
      else cnf.clauses.insert(cnf.clauses.end(), {{p, a, b}, {p, -a, -b}, {-p, a, -b}, {-p, -a, b}});
      cnf.clauses.push_back({gen() % 2 ? p : -p, 1 + int(gen() % unsigned(n)), -(1 + int(gen() % unsigned(n)))});
    }
    const bool expected = cnf_oracle::brute_force_sat(cnf.num_vars, cnf.clauses);
    cdst::Options o = options(f, false);
    o.probe_use = o.subsume = o.vivify = o.decompose_use = o.ternary_mode = o.trans_reduct_mode = false;
    o.instantiate = true;
    o.instant_occur_limit = 3;
    o.elim_bound_min = o.elim_bound_max = -1;
    const std::string file = path("elim" + std::to_string(round) + ".lrat");
    {
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      ASSERT_TRUE(s.trace_proof(file));
      s.get_internal()->reserve_ids(uint32_t(cnf.clauses.size()));
      for (const auto& c : cnf.clauses) s.add_clause(c);
      s.limit("preprocessing", 3);
      ASSERT_EQ(s.solve(), expected ? 10 : 20);
      ASSERT_TRUE(s.close_proof_trace());
      const auto& e = s.get_internal()->elim_stats;
      instantiated += e.instantiated;
      gates += e.gates_found;
    }
    std::string proof, why;
    ASSERT_TRUE(test_files::read_text(file, proof));
    const bool refuted = proof_check::check_lrat(cnf.clauses, proof, f.binary, &why);
    EXPECT_EQ(refuted, !expected) << why;
    if (expected) EXPECT_EQ(why, "no empty clause");
  }
  EXPECT_GT(instantiated, 0);
  EXPECT_GT(gates, 0);
}

// Instantiation whose conflict goes through the instantiated literal: (1 2 3) loses 1, since
// 1 true, 2 and 3 false give 7 and -7. Variable 1 has too many resolvents to be eliminated;
// the others are frozen. The chain of (2 3) must derive 1 from the clause itself.
TEST_F(CdstProof, InstantiationChainUsesTheShortenedClause) {
  const std::vector<std::vector<int>> cnf = {{1, 2, 3}, {1, 2, 4}, {-1, 2, 7}, {-1, 3, -7}, {-1, 5, 6}};
  for (const Format& f : {c_formats[3], c_formats[5]}) {  // chains from the solver, from the builder
    SCOPED_TRACE(f.name);
    set_format(f);
    cdst::Options o = options(f, false);
    o.probe_use = o.subsume = o.vivify = o.decompose_use = o.ternary_mode = o.trans_reduct_mode = false;
    o.instantiate = true;
    o.instant_occur_limit = 2;
    o.lucky = false;
    o.elim_bound_min = o.elim_bound_max = -1;
    const std::string file = path(std::string("inst_") + f.name + ".lrat");
    {
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      ASSERT_TRUE(s.trace_proof(file));
      s.get_internal()->reserve_ids(uint32_t(cnf.size()));
      for (const auto& c : cnf) s.add_clause(c);
      for (int v : {2, 3, 4, 5, 6, 7}) s.freeze(v);
      s.limit("preprocessing", 1);
      ASSERT_EQ(s.solve(), 10);
      ASSERT_TRUE(s.close_proof_trace());
      EXPECT_EQ(s.get_internal()->elim_stats.instantiated, 1);
    }
    std::string proof, why;
    ASSERT_TRUE(test_files::read_text(file, proof));
    EXPECT_FALSE(proof_check::check_lrat(cnf, proof, f.binary, &why));
    EXPECT_EQ(why, "no empty clause") << proof;
  }
}

// Incremental use: assumptions that fail (their clause goes into the proof), clauses added
// between solves, and a final refutation; the proof covers every clause ever added.
// A constraint refuted under an assumption: for each constraint literal the proof derives the
// literal's negation with the negated assumption it follows from, and deletes it at once; the
// internal checkers accept every step and the LRAT file passes the independent checker.
TEST_F(CdstProof, RefutedConstraintGivesOneClausePerLiteral) {
  const Format f = c_formats[3];  // text LRAT from the solver's own chains
  set_format(f);
  const std::vector<std::vector<int>> cnf = {{-1, 2}, {-1, 3}, {4, 5}};
  const std::string file = path("constraint.lrat");
  rt_test::stdout_capture cap;
  {
    cdst::cd_solver s(options(f, true));
    ASSERT_TRUE(s.init());
    ASSERT_TRUE(s.trace_proof(file));
    s.get_internal()->reserve_ids(uint32_t(cnf.size()));
    for (const auto& c : cnf) s.add_clause(c);
    s.assume(1);
    for (int lit : {-2, -3, 0}) s.constrain(lit);
    ASSERT_EQ(s.solve(), 20);
    EXPECT_TRUE(s.constraint_failed());
    EXPECT_TRUE(s.failed(1));
    ASSERT_TRUE(s.close_proof_trace());
  }
  EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
  std::string proof, why;
  ASSERT_TRUE(test_files::read_text(file, proof));
  for (const char* clause : {" 2 -1 0\n", " 3 -1 0\n"}) EXPECT_NE(proof.find(clause), std::string::npos) << proof;
  EXPECT_FALSE(proof_check::check_lrat(cnf, proof, f.binary, &why));
  EXPECT_EQ(why, "no empty clause");  // every step checked, and nothing refuted
}

TEST_F(CdstProof, IncrementalRunsKeepOneSoundProof) {
  for (const Format& f : {c_formats[1], c_formats[7], c_formats[8], c_formats[10]}) {
    set_format(f);
    SCOPED_TRACE(f.name);
    const Cnf php = cnf_oracle::pigeonhole(5);
    std::vector<std::vector<int>> added;
    const std::string file = path(std::string("inc_") + f.name);
    rt_test::stdout_capture cap;
    {
      cdst::Options o = options(f, true);
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      ASSERT_TRUE(s.trace_proof(file));
      // the pigeons' clauses alone are satisfiable
      size_t k = 0;
      for (; k < 6; k++) {
        s.add_clause(php.clauses[k]);
        added.push_back(php.clauses[k]);
      }
      EXPECT_EQ(s.solve(), 10);
      // holes 0..3 exclusive; keeping every pigeon out of hole 4 fails
      for (; k < 6 + 4 * 15; k++) {
        s.add_clause(php.clauses[k]);
        added.push_back(php.clauses[k]);
      }
      for (int p = 0; p < 6; p++) s.assume(-(p * 5 + 4 + 1));
      EXPECT_EQ(s.solve(), 20);
      int failed = 0;
      for (int p = 0; p < 6; p++) failed += s.failed(-(p * 5 + 4 + 1));
      EXPECT_GT(failed, 0);
      EXPECT_EQ(s.solve(), 10);
      for (; k < php.clauses.size(); k++) {
        s.add_clause(php.clauses[k]);
        added.push_back(php.clauses[k]);
      }
      EXPECT_EQ(s.solve(), 20);
      EXPECT_EQ(s.solve(), 20);
      ASSERT_TRUE(s.close_proof_trace());
    }
    EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
    expect_accepted(f, added, file);
  }
}

// A later clause on an eliminated variable brings its removed clauses back. Among them are the
// strengthened [9 10] (from the input [9 10 -5]) and two resolvents: a FRAT file must not list
// them as original lines, which no checker finds in the formula.
TEST_F(CdstProof, RestoredClausesAreNoOriginalLines) {
  for (const Format& f : {c_formats[6], c_formats[7], c_formats[8]}) {
    SCOPED_TRACE(f.name);
    set_format(f);
    const std::string file = path(std::string("restore_") + f.name);
    std::vector<std::vector<int>> added;
    rt_test::stdout_capture cap;
    {
      cdst::Options o = options(f, true);
      o.elim_interval = 1;
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      ASSERT_TRUE(s.trace_proof(file));
      auto add = [&](const std::vector<int>& c) {
        s.add_clause(c);
        added.push_back(c);
      };
      for (const auto& c : std::vector<std::vector<int>>{
               {9, 10, -5}, {-9, -2, 10}, {-3, -11, -10}, {7, -11, 9}, {-1, 11, 9}, {5, 10}, {-7}})
        add(c);
      for (int a : {3, 2, -12, -1}) s.assume(a);
      EXPECT_EQ(s.solve(), 10);
      add({8, -11, 1, -10});
      EXPECT_EQ(s.solve(), 10);
      // [9 10 -5] and [5 10] refute these two
      add({-9});
      add({-10});
      EXPECT_EQ(s.solve(), 20);
      ASSERT_TRUE(s.close_proof_trace());
    }
    EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
    expect_accepted(f, added, file);
  }
}

// A VeriPB file read as LRAT text: each pol line's ids, last first, are the chain of the clause
// on its e line, which takes the next number after the original ones; del lines delete by id.
std::string veripb_as_lrat(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  uint64_t next = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string kind;
    w >> kind;
    if (kind == "f") {
      w >> next;
    } else if (kind == "pol") {
      std::vector<std::string> chain;
      for (std::string t; w >> t;)
        if (t != "+" && t != "s") chain.insert(chain.begin(), t);
      std::string e;
      if (!std::getline(in, e)) break;
      std::istringstream v(e);
      std::string clause = std::to_string(++next) + " ";
      for (std::string t; v >> t;)
        if (t[0] == 'x') clause += t.substr(1) + " ";
        else if (t[0] == '~') clause += "-" + t.substr(2) + " ";
      out += clause + "0 ";
      for (const std::string& id : chain) out += id + " ";
      out += "0\n";
    } else if (kind == "del") {
      std::string id;
      w >> id >> id;
      out += std::to_string(next) + " d " + id + " 0\n";
    }
  }
  return out;
}

// Runs whose later solves bring eliminated clauses back (a tainted witness, or all of them with
// restore_all 2), under assumptions only, so that the formula stays the file's. Every step of
// every file must check: a restored clause is used by later steps and deleted by id.
TEST_F(CdstProof, ClausesBackFromTheExtensionStackCheck) {
  const Format veripb = {"veripb", true, false, false, false, 'v'};
  struct Round {
    std::vector<int> assumptions;
    int answer;  // by picosat on the clauses and the assumptions
  };
  struct Case {
    const char* file;
    int restore_all;
    std::vector<Round> rounds;
    std::vector<Format> formats;
    int elim_interval = 1;
    bool cover = false, subsume = true;
  };
  const Case cases[] = {
      // the resolvent [-11 -3 16] of two inputs that stay eliminated comes back
      {"restored_resolvent_of_eliminated_inputs.cnf", 0, {{{-12}, 10}, {{3, 20, -14}, 10}},
       {c_formats[6], c_formats[7], c_formats[8]}},
      // a restored clause is a later lemma's premise and a hint of a later chain, its own and
      // the builder's
      {"restored_clause_in_a_later_chain.cnf", 0, {{{}, 10}, {{7, -7, 7}, 20}, {{}, 10}},
       {c_formats[0], c_formats[1], c_formats[2], c_formats[3]}},
      {"restored_clause_in_a_built_chain.cnf", 2, {{{14}, 10}, {{23, 15}, 20}, {{-3, -23}, 10}},
       {c_formats[4], c_formats[5]}},
      // VeriPB numbers its steps: a restored clause needs one
      {"restored_clause_numbered_in_veripb.cnf", 2, {{{-5}, 20}, {{4, -16, -4}, 20}, {{-1}, 10}}, {veripb}},
      // covered clauses come back in their extended forms, which lack the clause's literals false
      // at the root (an unsatisfiable formula, refuted under the assumptions only)
      {"restored_covered_clause_forms.cnf", 2, {{{7}, 20}, {{-15, -1, -2, -5}, 20}, {{-15, -19}, 20}, {{3, -12, -9}, 20}},
       {c_formats[6], c_formats[7], c_formats[8], veripb}, 2, true},
      {"restored_covered_clause_forms_b.cnf", 2, {{{5, -12, 5}, 20}, {{-9, 11}, 10}, {{13}, 10}, {{9}, 20}, {{}, 10}},
       {c_formats[0], c_formats[1], c_formats[2], c_formats[3]}, 1, true, false},
  };
  for (const Case& c : cases) {
    Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(test_files::data_dir() + "/repro/sat/" + c.file, cnf)) << c.file;
    for (const Format& f : c.formats) {
      SCOPED_TRACE(std::string(c.file) + " " + f.name);
      set_format(f);
      params().set_bool(cdst::opt::lrat_veri_pb, f.checker == 'v');
      const std::string file = path(std::string("back_") + f.name);
      rt_test::stdout_capture cap;
      {
        cdst::Options o = options(f, true);
        o.elim_interval = c.elim_interval;
        o.restore_all = c.restore_all;
        o.cover_use = c.cover;
        o.subsume = c.subsume;
        cdst::cd_solver s(o);
        ASSERT_TRUE(s.init());
        ASSERT_TRUE(s.trace_proof(file));
        s.get_internal()->reserve_ids(uint32_t(cnf.clauses.size()));
        for (const auto& cl : cnf.clauses) s.add_clause(cl);
        for (const Round& r : c.rounds) {
          for (int a : r.assumptions) s.assume(a);
          ASSERT_EQ(s.solve(), r.answer);
          if (r.answer == 10) {
            std::vector<int8_t> value(size_t(cnf.num_vars) + 1, 0);
            for (int v = 1; v <= cnf.num_vars; v++) value[size_t(v)] = int8_t(s.val(v) > 0 ? 1 : -1);
            EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
            for (int a : r.assumptions) EXPECT_GT(s.val(a), 0) << a;
          }
        }
        ASSERT_TRUE(s.close_proof_trace());
      }
      EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
      std::string proof, why;
      ASSERT_TRUE(test_files::read_text(file, proof));
      // no empty clause where the answers come under assumptions, but no step may fail
      const bool refuted = f.checker == 'v' ? proof_check::check_lrat(cnf.clauses, veripb_as_lrat(proof), false, &why)
                                            : accepted(f, cnf.clauses, proof, why);
      EXPECT_TRUE(refuted || why == "no empty clause") << why;
    }
  }
}

// Clauses added after compaction merged the fixed variables still name the caller's literals,
// and their shortened copies are justified by the unit clauses of those literals, whichever of
// them (the kept representative 1 or the dropped 2 and 3) comes first in the clause.
TEST_F(CdstProof, ClausesAddedAfterCompaction) {
  for (const Format& f : {c_formats[3], c_formats[7]}) {
    for (bool representative_last : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (representative_last ? " representative last" : " representative first"));
      set_format(f);
      Format g = f;
      g.compact = true;
      std::vector<std::vector<int>> added;
      const std::string file = path(std::string("compact_") + f.name);
      rt_test::stdout_capture cap;
      int64_t compactions = 0;
      {
        cdst::cd_solver s(options(g, true));
        ASSERT_TRUE(s.init());
        ASSERT_TRUE(s.trace_proof(file));
        auto add = [&](const std::vector<int>& c) {
          s.add_clause(c);
          added.push_back(c);
        };
        std::mt19937 gen(3);
        for (int round = 0; round < 8 && !compactions; round++) {
          add({1});
          add({-2});
          add({-1, 2, -3});
          // below the threshold on fresh variables each round: conflicts, and the formula stays
          // satisfiable, so the padded clauses below are added to it, not to an inconsistent one
          Cnf r = cnf_oracle::random_cnf(gen, 45, 170, 3, 3);
          const int offset = 10 + 50 * round;
          for (auto c : r.clauses) {
            for (int& l : c) l += l > 0 ? offset : -offset;
            add(c);
          }
          ASSERT_EQ(s.solve(), 10);
          compactions = s.get_internal()->stats.compacts;
        }
        ASSERT_GT(compactions, 0);
        // pigeonhole 4 on fresh variables, every clause padded with the fixed literals
        const Cnf php = cnf_oracle::pigeonhole(4);
        for (auto c : php.clauses) {
          for (int& l : c) l += l > 0 ? 1000 : -1000;
          if (representative_last) {
            c.insert(c.begin(), {2, 3});
            c.push_back(-1);
          } else {
            c.insert(c.begin(), -1);
            c.push_back(2);
            c.push_back(3);
          }
          add(c);
        }
        EXPECT_EQ(s.solve(), 20);
        ASSERT_TRUE(s.close_proof_trace());
      }
      EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
      std::string proof, why;
      ASSERT_TRUE(test_files::read_text(file, proof));
      if (f.checker == 'f') {
        EXPECT_TRUE(accepted(f, added, proof, why)) << why;
      }
    }
  }
}

// Byte-level forms of the formats, on one fixed sequence of reports.
TEST_F(CdstProof, TracerWritesEachFormat) {
  struct Case {
    bool binary, lrat, frat, veripb;
    std::string expected;
  };
  const std::string bin_lrat = std::string("d\x08\x00", 3) + std::string("a\x0c\x02\x05\x00\x06\x0a\x12\x00", 9);
  const Case cases[] = {
      {false, false, false, false, "d 1 2 0\n1 -2 0\n"},
      {true, false, false, false, std::string("d\x02\x04\x00", 4) + std::string("a\x02\x05\x00", 4)},
      {false, true, false, false, "10  d 4  0\n12  1 -2 0\n3 5 9 0\n"},
      {true, true, false, false, bin_lrat},
      {false, true, true, false, "o 4  1 2 0\nd 4  1 2 0\na 12  1 -2 0\n  l 3  5  9  0\nf 12  1 -2 0\n"},
      {false, true, false, true,
       "pseudo-Boolean proof version 2.0\nf 10\ndel id 4\npol 9 5  + s 3  + s\ne -1 1 x1 1 ~x2 >= 1 ;\n"
       "output NONE\nconclusion NONE\nend pseudo-Boolean proof\n"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    params().set_bool(cdst::opt::binary_mode, c.binary);
    params().set_bool(cdst::opt::lrat_frat, c.frat);
    params().set_bool(cdst::opt::lrat_veri_pb, c.veripb);
    const std::string file = path("fmt" + std::to_string(i++));
    {
      cdst::Tracer t(c.lrat);
      ASSERT_TRUE(t.init(file));
      t.set_first_id(10);
      t.add_original_clause(cdst::raw_clause{4, {1, 2}});
      t.delete_clause(cdst::raw_clause{4, {1, 2}});
      if (c.lrat) t.add_derived_clause(cdst::raw_clause{12, {1, -2}}, {3, 5, 9});
      else t.add_derived_clause(cdst::raw_clause{12, {1, -2}});
      t.finalize_clause(cdst::raw_clause{12, {1, -2}});
      t.veripb_finalize_proof(0);
      t.flush();
      t.flush();
      ASSERT_TRUE(t.close());
    }
    std::string text;
    ASSERT_TRUE(test_files::read_text(file, text));
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(CdstProof, FrontEndTracingRules) {
  const Cnf php = cnf_oracle::pigeonhole(4);
  params().set_bool(cdst::opt::binary_mode, true);
  params().set_bool(cdst::opt::lrat_frat, false);
  {
    rt_test::stdout_capture cap;
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    EXPECT_FALSE(s.flush_proof_trace());
    ASSERT_TRUE(s.trace_proof(path("a.drat")));
    EXPECT_FALSE(s.trace_proof(path("b.drat")));
    s.add_clause({1, 2});
    EXPECT_FALSE(s.trace_proof(path("c.drat")));
    EXPECT_TRUE(s.flush_proof_trace());
    EXPECT_TRUE(s.close_proof_trace());
    EXPECT_FALSE(s.close_proof_trace());
    auto lines = cap.lines();
    EXPECT_TRUE(rt_test::contains(lines, "proof is not traced"));
    EXPECT_TRUE(rt_test::contains(lines, "Already tracing proof"));
    EXPECT_TRUE(rt_test::contains(lines, "Can only start proof tracing to <"));
    EXPECT_TRUE(rt_test::contains(lines, "proof trace already closed"));
  }
  {
    // a file that cannot be created: refused, but the tracer stays connected and warns at
    // every report; it cannot be started a second time
    rt_test::stdout_capture cap;
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    const std::string blocker = path("plain_file");
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(s.trace_proof(blocker + "/sub/p.drat"));
    EXPECT_TRUE(s.get_internal()->tracer);
    EXPECT_TRUE(s.get_internal()->proof);
    EXPECT_FALSE(s.trace_proof(path("d.drat")));
    for (const auto& c : php.clauses) s.add_clause(c);
    EXPECT_EQ(s.solve(), 20);
    EXPECT_FALSE(s.close_proof_trace());
    auto lines = cap.lines();
    EXPECT_GT(rt_test::count_containing(lines, "Tracer file not found. File: <"), 0u);
    EXPECT_TRUE(rt_test::contains(lines, "Already tracing proof"));
    EXPECT_TRUE(rt_test::contains(lines, "proof trace already closed"));
  }
  {
    // VeriPB needs LRAT chains: refused without them, and its conclusion appears once
    params().set_bool(cdst::opt::lrat_veri_pb, true);
    rt_test::stdout_capture cap;
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    EXPECT_FALSE(s.trace_proof(path("v.pbp")));
    EXPECT_TRUE(rt_test::contains(cap.lines(), "needs <lrat>"));
    cdst::Options o;
    o.lrat_use = true;
    cdst::cd_solver t(o);
    ASSERT_TRUE(t.init());
    ASSERT_TRUE(t.trace_proof(path("w.pbp")));
    t.get_internal()->reserve_ids(uint32_t(php.clauses.size()));  // the header counts them
    for (const auto& c : php.clauses) t.add_clause(c);
    EXPECT_EQ(t.solve(), 20);
    EXPECT_EQ(t.solve(), 20);
    ASSERT_TRUE(t.close_proof_trace());
    std::string text;
    ASSERT_TRUE(test_files::read_text(path("w.pbp"), text));
    EXPECT_EQ(text.rfind("pseudo-Boolean proof version 2.0\n", 0), 0u);
    const size_t at = text.find("conclusion UNSAT : ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find("conclusion", at + 1), std::string::npos);
    // an incremental run ends its proof once, when it is closed: nothing follows that end
    cdst::cd_solver u(o);
    ASSERT_TRUE(u.init());
    ASSERT_TRUE(u.trace_proof(path("x.pbp")));
    u.get_internal()->reserve_ids(uint32_t(php.clauses.size()));
    size_t k = 0;
    for (; k < 5; k++) u.add_clause(php.clauses[k]);  // the pigeons alone: satisfiable
    EXPECT_EQ(u.solve(), 10);
    for (; k < php.clauses.size(); k++) u.add_clause(php.clauses[k]);
    EXPECT_EQ(u.solve(), 20);
    ASSERT_TRUE(u.close_proof_trace());
    ASSERT_TRUE(test_files::read_text(path("x.pbp"), text));
    const std::string end = "conclusion UNSAT : ";
    const size_t last = text.find(end);
    ASSERT_NE(last, std::string::npos) << text;
    EXPECT_EQ(text.find("conclusion", last + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("end pseudo-Boolean proof\n"), text.size() - 25) << text;
    params().set_bool(cdst::opt::lrat_veri_pb, false);
  }
}

// The proof keeps the LRAT choice its search core was built with, which is what decides whether
// the core builds chains: cdst.lrat_use turned on after the solver exists must give neither LRAT
// lines without hints nor derived clauses the internal LRAT checker cannot accept. The file the
// run leaves is a proof of php4 and the internal checkers stay silent.
TEST_F(CdstProof, ProofFormatFollowsTheSearchCoresChains) {
  const Cnf php = cnf_oracle::pigeonhole(4);
  params().set_bool(cdst::opt::binary_mode, false);
  params().set_bool(cdst::opt::lrat_frat, false);
  params().set_bool(cdst::opt::lrat_veri_pb, false);
  params().set_bool(cdst::opt::lrat_use, false);
  params().set_bool(cdst::opt::check_internal, true);
  params().set_bool(cdst::opt::check_proof, true);
  const std::string file = path("late_lrat.proof");
  rt_test::stdout_capture cap;
  {
    cdst::cd_solver s;
    params().set_bool(cdst::opt::lrat_use, true);
    ASSERT_TRUE(s.init());
    ASSERT_TRUE(s.trace_proof(file));
    s.get_internal()->reserve_ids(uint32_t(php.clauses.size()));
    for (const auto& c : php.clauses) s.add_clause(c);
    ASSERT_TRUE(s.get_internal()->lrat_checker);
    ASSERT_EQ(s.solve(), 20);
    ASSERT_TRUE(s.close_proof_trace());
  }
  for (auto id : {cdst::opt::lrat_use, cdst::opt::check_internal, cdst::opt::check_proof}) params().set_bool(id, false);
  EXPECT_EQ(checker_failures(cap.lines()), 0u) << cap.text();
  std::string proof, why_drat, why_lrat;
  ASSERT_TRUE(test_files::read_text(file, proof));
  EXPECT_TRUE(proof_check::check_drat(php.clauses, proof, false, &why_drat) ||
              proof_check::check_lrat(php.clauses, proof, false, &why_lrat))
      << why_drat << " / " << why_lrat;
}

// A VeriPB file holds VeriPB steps only. Without LRAT chains from the search core there is nothing
// to write a derivation from (a bare clause line is no VeriPB rule), so such a trace is refused,
// also when cdst.lrat_use is turned on only after the solver (and its core without chains) exists.
TEST_F(CdstProof, VeripbFileHoldsOnlyVeripbSteps) {
  const Cnf php = cnf_oracle::pigeonhole(4);
  params().set_bool(cdst::opt::binary_mode, false);
  params().set_bool(cdst::opt::lrat_frat, false);
  const char* rules[] = {"pseudo-Boolean proof version", "f ", "pol ", "e ", "del ", "output ", "conclusion ",
                         "end pseudo-Boolean proof"};
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "lrat turned on after the solver exists" : "no lrat");
    params().set_bool(cdst::opt::lrat_use, false);
    params().set_bool(cdst::opt::lrat_veri_pb, true);
    const std::string file = path(late ? "late.pbp" : "none.pbp");
    {
      rt_test::stdout_capture cap;
      cdst::cd_solver s;
      if (late) params().set_bool(cdst::opt::lrat_use, true);
      ASSERT_TRUE(s.init());
      const bool started = s.trace_proof(file);
      s.get_internal()->reserve_ids(uint32_t(php.clauses.size()));
      for (const auto& c : php.clauses) s.add_clause(c);
      ASSERT_EQ(s.solve(), 20);
      if (started) s.close_proof_trace();
    }
    params().set_bool(cdst::opt::lrat_use, false);
    params().set_bool(cdst::opt::lrat_veri_pb, false);
    std::string proof;
    if (!test_files::read_text(file, proof)) continue;  // refused: no file
    size_t begin = 0;
    while (begin < proof.size()) {
      const size_t end = proof.find('\n', begin);
      const std::string line = proof.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      begin = end == std::string::npos ? proof.size() : end + 1;
      bool rule = false;
      for (const char* r : rules) rule = rule || line.rfind(r, 0) == 0;
      EXPECT_TRUE(rule) << "not a VeriPB step: \"" << line << "\"";
    }
  }
}

// The RUP checker on hand-made steps: implied clauses are stored, others refused; units
// live on its trail; the empty clause makes it inconsistent for good.
TEST_F(CdstProof, RupCheckerJudgesDerivedClauses) {
  cdst::InternalState state;
  cdst::Checker ch(state);
  ch.add_original_clause({1, {1, 2, 3}});
  ch.add_original_clause({2, {-1, 2}});
  ch.add_original_clause({3, {-2, 3}});
  EXPECT_EQ(ch.num_clauses, 3u);
  ch.add_derived_clause({4, {2, -3}});  // not implied: refused
  EXPECT_EQ(ch.num_clauses, 3u);
  ch.add_derived_clause({5, {-1, 3}});  // -1 2 then -2 3
  EXPECT_EQ(ch.num_clauses, 4u);
  ch.add_derived_clause({6, {3, 3}});  // a unit after merging: on the trail, not stored
  EXPECT_EQ(ch.num_clauses, 4u);
  EXPECT_EQ(ch.trail.size(), 1u);
  ch.add_derived_clause({7, {3, 1}});  // satisfied at the root: neither checked nor stored
  EXPECT_EQ(ch.stats.checks, 3u);
  ch.delete_clause({5, {3, -1}});  // satisfied at the root: left to the next collection
  EXPECT_EQ(ch.num_clauses, 4u);
  ch.delete_clause({2, {2, -1}});  // literal order does not matter
  EXPECT_EQ(ch.num_clauses, 3u);
  ch.delete_clause({1, {1, 2, 4}});  // other literals: not found
  EXPECT_EQ(ch.num_clauses, 3u);
  ch.add_original_clause({8, {-3}});  // conflicts with the unit 3
  EXPECT_TRUE(ch.inconsistent);
  EXPECT_FALSE(ch.add_derived_clause({9, {5}}));
}

// Failure lines of the RUP checker and its lazy removal: a deleted binary clause still
// propagates until the next collection, which frees every removed clause.
TEST_F(CdstProof, RupCheckerReportsAndCollects) {
  cdst::InternalState state;
  std::vector<std::string> lines;
  {
    rt_test::stdout_capture cap;
    cdst::Checker ch(state);
    ch.delete_clause({1, {1, 2}});           // nothing stored yet: no bucket to look in
    ch.add_original_clause({2, {1, 0, 2}});  // the 0 is reported and skipped
    ch.add_original_clause({3, {-1, 2, 3}});
    EXPECT_EQ(ch.num_clauses, 2u);
    ch.delete_clause({2, {2, 1}});
    EXPECT_EQ(ch.num_clauses, 1u);
    EXPECT_EQ(ch.num_garbage, 1u);
    ch.add_original_clause({4, {-2}});
    EXPECT_EQ(ch.trail, (std::vector<int>{-2, 1, 3}));  // 1 through the removed binary clause

    cdst::Checker other(state);
    other.add_original_clause({1, {1, 2, 3}});
    other.add_original_clause({2, {-1, 2, 3}});
    other.add_original_clause({3, {-1, 2, -3}});
    other.add_original_clause({4, {-1, -2, 3}});
    other.add_original_clause({5, {1}});
    EXPECT_EQ(other.stats.insertions, 4u);  // the unit lives on the trail
    other.delete_clause({2, {-1, 2, 3}});
    other.delete_clause({3, {-1, 2, -3}});
    EXPECT_EQ(other.stats.collections, 0u);
    other.delete_clause({4, {-1, -2, 3}});  // three removed: more than half of four slots
    EXPECT_EQ(other.stats.collections, 1u);
    EXPECT_EQ(other.num_garbage, 0u);
    EXPECT_EQ(other.garbage, nullptr);
    EXPECT_EQ(other.num_clauses, 0u);  // {1, 2, 3} is satisfied at the root: collected too
    lines = cap.lines();
  }
  EXPECT_EQ(rt_test::count_containing(lines, "Incorrect size(0) in reduce_hash()"), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Deleted clause not in proof"), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "Incorrect lit(0) in import_literal()"), 1u);
  EXPECT_EQ(rt_test::count_containing(lines, "{ERROR}"), 3u);
}

// The LRAT checker's two tests on hand-made chains.
// The chain builder on hand-made steps; every chain it returns is replayed by the independent
// checker's database, which holds the same clauses.
TEST_F(CdstProof, LratBuilderChainsAndDeletions) {
  cdst::Options o;
  o.lrat_use = o.lrat_external_use = true;
  cdst::InternalState state(o);
  cdst::LratBuilder b(state);
  proof_check::Database db;
  rt_test::stdout_capture cap;
  auto add = [&](uint32_t id, std::vector<int> lits) {
    b.add_original_clause({id, lits});
    db.add(id, lits);
  };
  auto derive = [&](uint32_t id, std::vector<int> lits, cdst::chain_t& chain) {
    const bool ok = b.add_clause_get_proof({id, lits}, chain);
    if (ok) {
      EXPECT_TRUE(db.hints_ok(lits, std::vector<uint64_t>(chain.begin(), chain.end()))) << id;
      db.add(id, lits);
    }
    return ok;
  };
  // 1: (1)  2: (-1 2)  3: (-2 3 4)  4: (-3 5)  5: (-4 5): 1 and 2 hold at the root
  add(1, {1});
  EXPECT_EQ(b.clauses.size(), 2u);
  add(2, {-1, 2});
  add(3, {-2, 3, 4});
  EXPECT_EQ(b.clauses.size(), 4u);
  add(4, {-3, 5});
  add(5, {-4, 5});
  EXPECT_EQ(b.clauses.size(), 8u);
  cdst::chain_t chain;
  ASSERT_TRUE(derive(6, {2, 7}, chain));  // a root-true literal: its justification only
  EXPECT_EQ(chain, (cdst::chain_t{1, 2}));
  ASSERT_TRUE(derive(7, {5}, chain));  // by propagation, ending with the falsified clause
  EXPECT_EQ(chain.back(), 3u);
  EXPECT_FALSE(derive(8, {-1, -2}, chain));  // false at the root, no conflict
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(rt_test::contains(cap.lines(), "Failed to build chain for clause: "));
  ASSERT_TRUE(derive(9, {3, -3}, chain));  // tautology: empty chain, never watched
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(rt_test::contains(cap.lines(), "LRAT BUILDER clause not added to watchers: "));
  // deleting the reason of 2 undoes it; (2 8) then has no chain
  b.delete_clause({2, {-1, 2}});
  db.remove(2);
  EXPECT_FALSE(derive(10, {2, 8}, chain));
  const size_t missing = rt_test::count_containing(cap.lines(), "Deleted clause not in proof: ");
  b.delete_clause({2, {}});
  b.delete_clause({8, {}});  // its chain failed, so it was never stored
  EXPECT_EQ(rt_test::count_containing(cap.lines(), "Deleted clause not in proof: "), missing + 2);
  // (-5) makes the database inconsistent: every clause gets one cached chain ending with the
  // clause that was falsified; deleting that clause drops the cache
  add(11, {-5});
  ASSERT_TRUE(b.inconsistent);
  const uint32_t falsified = b.inconsistent_clause->id;
  ASSERT_TRUE(derive(12, {9}, chain));
  EXPECT_EQ(chain.back(), falsified);
  cdst::chain_t again;
  ASSERT_TRUE(derive(13, {-9}, again));
  EXPECT_EQ(again, chain);
  b.delete_clause({falsified, {}});
  db.remove(falsified);
  EXPECT_TRUE(b.inconsistent_chain.empty());
}

TEST_F(CdstProof, LratCheckerJudgesChains) {
  cdst::Options o;
  o.lrat_use = true;
  cdst::InternalState state(o);
  struct Case {
    std::vector<int> clause;
    std::vector<uint32_t> chain;
    bool ok;
  };
  // 1: (1 2)  2: (-1 3)  3: (-2 3)  4: (-3)  5: (1 -1)
  const Case cases[] = {
      {{1}, {1, 3, 4}, true},      // -1 makes 2 unit, then 3, then (-3) is falsified
      {{1, 4}, {1, 3, 4}, true},   // a superset of the resolvent
      {{1}, {}, false},            // empty chain, not a tautology
      {{1, -1}, {}, true},         // tautology
      {{1}, {1, 3, 3, 4}, false},  // the same antecedent twice
      {{1}, {1, 9, 3, 4}, false},  // unknown id
      {{1}, {1, 5, 3, 4}, false},  // tautological antecedent
      {{1}, {1, 3}, false},        // no conflict reached
      {{1}, {1, 3, 4, 2}, false},  // conflict before the end, but the resolvent keeps 3
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    cdst::LratChecker ch(state);
    ch.add_original_clause({1, {1, 2}});
    ch.add_original_clause({2, {-1, 3}});
    ch.add_original_clause({3, {-2, 3}});
    ch.add_original_clause({4, {-3}});
    ch.add_original_clause({5, {1, -1}});
    const size_t before = ch.num_clauses;
    ch.add_derived_clause(cdst::raw_clause{6, c.clause}, c.chain);
    EXPECT_EQ(ch.num_clauses, before + (c.ok ? 1 : 0));
  }
}

// The LRAT checker's store: deletions compared with the stored literals, finalization counted,
// and a clause without chain stored only outside LRAT mode.
TEST_F(CdstProof, LratCheckerDeletesAndFinalizes) {
  for (bool lrat : {false, true}) {
    SCOPED_TRACE(lrat);
    cdst::Options o;
    o.lrat_use = lrat;
    cdst::InternalState state(o);
    std::vector<std::string> lines;
    {
      rt_test::stdout_capture cap;
      cdst::LratChecker ch(state);
      ch.add_original_clause({1, {1, 2}});
      ch.add_original_clause({2, {1, -1}});  // a tautology, stored as received
      ch.add_original_clause({3, {-2, 3, -2}});
      ch.add_derived_clause(cdst::raw_clause{4, {1, 3}});
      EXPECT_EQ(ch.num_clauses, lrat ? 3u : 4u);
      ch.delete_clause({3, {3, 4, -2}});  // a superset in another order: silent
      ch.delete_clause({2, {}});          // by id alone: both stored literals reported
      ch.delete_clause({2, {1, -1}});     // gone already
      EXPECT_EQ(ch.num_clauses, lrat ? 1u : 2u);
      ch.finalize_clause({1, {2, 1}});
      ch.finalize_check();  // one short outside LRAT mode
      EXPECT_EQ(ch.num_finalized, lrat ? 0u : 1u);
      if (!lrat) ch.finalize_clause({4, {1}});  // 3 missing from the received literals
      ch.finalize_check();
      EXPECT_EQ(ch.num_finalized, 0u);  // each run ends with a successful check or none counted
      lines = cap.lines();
    }
    const size_t unproven = rt_test::count_containing(lines, "Tried to add unproven derived clause: ");
    EXPECT_EQ(unproven, lrat ? 1u : 0u);
    EXPECT_EQ(rt_test::count_containing(lines, "deleted clause not in proof: "), 2u);
    // the deletion of a missing id, and outside LRAT mode the finalization that lacks a literal
    EXPECT_EQ(rt_test::count_containing(lines, "Deleted clause not in proof: "), lrat ? 1u : 2u);
    EXPECT_EQ(rt_test::count_containing(lines, "Finalize check failed: classess count = "), 1u);
    // the lines name the received clause
    for (const std::string& l : lines)
      if (l.find("deleted clause not in proof") != std::string::npos)
        EXPECT_NE(l.find(cdst::raw_clause{2, {}}.to_string()), std::string::npos) << l;
    EXPECT_EQ(rt_test::count_containing(lines, "{ERROR}"), 5u);
  }
}

}  // namespace

namespace {

class CdstProofLarge : public rt_test::root_fixture {};

// Longer runs than above, with compaction, reductions and restarts made frequent by short
// intervals, the internal checkers on and the LRAT file replayed by the independent checker.
TEST_F(CdstProofLarge, LongerInstancesCheckedInternally) {
  cdst::cdst_param::init_map(params());
  log().set_console_output_level(zr::logs::level_type::warning);
  std::vector<Instance> list;
  list.push_back({"php7", cnf_oracle::pigeonhole(7)});
  std::mt19937 gen(31);
  list.push_back({"random 3-SAT", cnf_oracle::random_cnf(gen, 200, 900, 3, 3)});  // unsatisfiable
  for (const Instance& in : list)
    for (bool external : {false, true}) {
      SCOPED_TRACE(in.name + (external ? " builder" : " internal"));
      params().set_bool(cdst::opt::binary_mode, true);
      params().set_bool(cdst::opt::lrat_frat, false);
      const std::string file = (test_files::temp_dir("cdst_proof_long") / "long.lrat").string();
      rt_test::stdout_capture cap;
      {
        cdst::Options o;
        o.lrat_use = o.check_internal = o.check_proof = o.check_proof_lrat = true;
        o.lrat_external_use = external;
        o.compact_int = 1;
        o.compact_min = 1;
        o.restart_interval = 1;
        o.reduce_interval = 10;
        cdst::cd_solver s(o);
        s.init();
        ASSERT_TRUE(s.trace_proof(file));
        s.get_internal()->reserve_ids(uint32_t(in.cnf.clauses.size()));
        for (const auto& c : in.cnf.clauses) s.add_clause(c);
        EXPECT_EQ(s.solve(), 20);
        ASSERT_TRUE(s.close_proof_trace());
        const auto& st = s.get_internal()->stats;
        EXPECT_GT(st.compacts, 0);
        EXPECT_GT(st.reductions, 0);
        EXPECT_GT(st.restarts, 10);
      }
      EXPECT_EQ(rt_test::count_containing(cap.lines(), "{ERROR}"), 0u);
      std::string proof, why;
      ASSERT_TRUE(test_files::read_text(file, proof));
      EXPECT_TRUE(proof_check::check_lrat(in.cnf.clauses, proof, true, &why)) << why;
    }
}

}  // namespace

}  // namespace sat_cdst_proof_test
