// Inprocessing against brute force on small formulas: every clause the techniques leave behind
// (resolvents, substituted, vivified and swept clauses, units) is implied by the input, and the
// model extension turns every model of the reduced formula into a model of the input. kmini's
// answers, failed assumptions, cores, lemmas and flips against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/ksat/definition.hpp"
#include "sat/ksat/kmini.hpp"
#include "sat/ksat/ksat_harness.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace sat_ksat_inprocess_test {

namespace {

using cnf_oracle::Cnf;
using ksat_test::options;
using Clauses = std::vector<std::vector<int>>;

// Tseitin encodings of random AND, OR, XOR, if-then-else and equality gates over a few inputs,
// with a few random clauses over the last gates: rich in definitions and equivalences.
Cnf random_circuit(std::mt19937& gen, int inputs, int gates, int extra) {
  Cnf cnf;
  int vars = inputs;
  std::vector<int> nodes;
  for (int i = 1; i <= inputs; i++) nodes.push_back(i);
  auto pick = [&]() {
    const int v = nodes[gen() % nodes.size()];
    return (gen() & 1) ? v : -v;
  };
  Clauses& c = cnf.clauses;
  for (int g = 0; g < gates; g++) {
    const int a = pick();
    int b = pick(), s = pick();
    for (int t = 0; t < 10 && std::abs(b) == std::abs(a); t++) b = pick();
    for (int t = 0; t < 10 && (std::abs(s) == std::abs(a) || std::abs(s) == std::abs(b)); t++) s = pick();
    const int o = ++vars;
    switch (gen() % 5) {
      case 0: c.insert(c.end(), {{-o, a}, {-o, b}, {o, -a, -b}}); break;
      case 1: c.insert(c.end(), {{o, -a}, {o, -b}, {-o, a, b}}); break;
      case 2: c.insert(c.end(), {{-o, a, b}, {-o, -a, -b}, {o, -a, b}, {o, a, -b}}); break;
      case 3: c.insert(c.end(), {{-o, -s, a}, {-o, s, b}, {o, -s, -a}, {o, s, -b}}); break;
      default: c.insert(c.end(), {{-o, a}, {o, -a}}); break;
    }
    nodes.push_back(o);
  }
  for (int e = 0; e < extra; e++) {
    std::vector<int> clause;
    const int k = 1 + static_cast<int>(gen() % 3);
    for (int j = 0; j < k; j++) {
      const int v = nodes[nodes.size() - 1 - gen() % std::min<size_t>(nodes.size(), 5)];
      clause.push_back((gen() & 1) ? v : -v);
    }
    c.push_back(clause);
  }
  cnf.num_vars = vars;
  return cnf;
}

// All assignments of n variables (bit i-1 of the mask is variable i) that satisfy the clauses.
std::vector<uint32_t> models(int n, const Clauses& clauses) {
  std::vector<uint32_t> out;
  for (uint32_t m = 0; m < (1u << n); m++) {
    bool ok = true;
    for (const auto& c : clauses) {
      bool sat = false;
      for (int lit : c)
        if (((m >> (std::abs(lit) - 1)) & 1) == (lit > 0 ? 1u : 0u)) {
          sat = true;
          break;
        }
      if (!sat) {
        ok = false;
        break;
      }
    }
    if (ok) out.push_back(m);
  }
  return out;
}

bool satisfied_by(uint32_t m, const std::vector<int>& clause) {
  for (int lit : clause)
    if (((m >> (std::abs(lit) - 1)) & 1) == (lit > 0 ? 1u : 0u)) return true;
  return false;
}

// The clauses a solver holds now, in external literals: large clauses, binary clauses, units.
Clauses current_clauses(kis::ksat_solver& s) {
  Clauses out;
  for (size_t ref = 0; ref < s.arena.size(); ref = s.next_clause_ref(ref)) {
    const kis::clause* c = s.ref_clause(static_cast<unsigned>(ref));
    if (c->garbage()) continue;
    std::vector<int> clause;
    for (unsigned lit : *c) clause.push_back(s.export_literal(lit));
    out.push_back(clause);
  }
  for (unsigned lit = 0; lit < 2 * s.vars; lit++) {
    const kis::watch_block& b = s.watches[lit];
    for (uint32_t i = 0; i < b.size; i++) {
      const kis::watch_unit u = s.vectors[b.begin + i];
      if (kis::is_binary(u) && kis::watch_lit(u) > lit)
        out.push_back({s.export_literal(lit), s.export_literal(kis::watch_lit(u))});
      else if (!kis::is_binary(u))
        ++i;  // reference unit of a large watch
    }
  }
  for (unsigned idx = 0; idx < s.vars; idx++)
    if (s.flags[idx] & kis::fixed_flag) {
      const unsigned lit = s.values[kis::LIT(idx)] > 0 ? kis::LIT(idx) : kis::NOT(kis::LIT(idx));
      out.push_back({s.export_literal(lit)});
    }
  return out;
}

struct technique {
  const char* name;
  options opts;
};

std::vector<technique> techniques() {
  const options due = {{kis::simplify_use, 1},           {kis::eliminate_init_interval, 0}, {kis::eliminate_interval, 10},
                       {kis::probe_init_interval, 0},    {kis::probe_interval, 2},           {kis::reduce_init_interval, 2},
                       {kis::reduce_interval, 2},        {kis::sweep_effort, 10000},         {kis::sweep_depth, 2}};
  auto with = [&](options extra) {
    options o = due;
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
  };
  const options probe_only = {{kis::eliminate_use, 0}};
  return {
      {"eliminate", with({{kis::probing_use, 0}})},
      {"eliminate_definitions_incremental",
       with({{kis::probing_use, 0}, {kis::equivalence_gates_use, 0}, {kis::and_gates_use, 0},
             {kis::incremental_solv_use, 1}})},
      {"substitute", with({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::vivify_use, 0}, {kis::backbone, 0}})},
      {"backbone", with({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::substitute_use, 0}})},
      {"sweep", with({{kis::eliminate_use, 0}, {kis::vivify_use, 0}, {kis::substitute_use, 0}, {kis::backbone, 0}})},
      {"vivify", with({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::substitute_use, 0}, {kis::backbone, 0}})},
      {"all", with({})},
      // every option of the techniques at the top of its range, then at the bottom
      {"limits_high",
       with({{kis::eliminate_bound, 8192}, {kis::eliminate_rounds, 10000}, {kis::eliminate_effort, 2000},
             {kis::substitute_effort, 1000}, {kis::substitute_rounds, 100}, {kis::definition_cores, 100},
             {kis::backbone, 2}, {kis::sweep_vars, 2123456789}, {kis::sweep_max_vars, 2123456789},
             {kis::sweep_max_depth, 2123456789}, {kis::sweep_flip_rounds, 100}, {kis::vivify_effort, 1000},
             {kis::forward_effort, 1000000}})},
      {"limits_low",
       with({{kis::eliminate_occur_limit, 0}, {kis::eliminate_clause_limit, 1}, {kis::subsume_occur_limit, 0},
             {kis::subsume_clause_limit, 1}, {kis::definition_ticks, 0}, {kis::sweep_vars, 0},
             {kis::sweep_clauses, 0}, {kis::sweep_max_vars, 2}, {kis::sweep_max_clauses, 2}, {kis::sweep_depth, 0},
             {kis::sweep_max_depth, 1}, {kis::backbone_rounds, 1}, {kis::backbone_max_rounds, 1},
             {kis::vivify_tier1, 1}, {kis::vivify_tier2, 1}, {kis::min_effort, 0}, {kis::tier1, 1},
             {kis::tier2, 1}})},
  };
}

TEST(KsatInprocess, ClausesStayImpliedAndExtensionRestoresModels) {
  std::mt19937 gen(2024);
  std::vector<Cnf> formulas;
  for (int i = 0; i < 70; i++) {
    if (i % 2) formulas.push_back(random_circuit(gen, 3 + i % 4, 3 + i % 6, 1 + i % 3));
    else formulas.push_back(cnf_oracle::random_cnf(gen, 5 + i % 8, 8 + i % 30, 2, 3));
  }
  for (int i = 0; i < 12; i++) formulas.push_back(cnf_oracle::random_cnf(gen, 16, 68, 3, 3));
  for (const technique& t : techniques()) {
    if (std::string(t.name) == "vivify") continue;  // learned clauses need longer searches: below
    uint64_t work = 0;
    for (size_t f = 0; f < formulas.size(); f++) {
      const Cnf& cnf = formulas[f];
      if (cnf.num_vars > 16) continue;
      const std::string where = std::string(t.name) + " formula " + std::to_string(f);
      auto s = ksat_test::load(cnf, t.opts);
      s->doveru_set_conflict_limit(60);
      const int status = s->doveru_solve();
      const std::vector<uint32_t> original = models(cnf.num_vars, cnf.clauses);
      if (status == 20) {
        EXPECT_TRUE(original.empty()) << where;
        continue;
      }
      ASSERT_TRUE(status == 0 || status == 10) << where;
      const kis::statistic_store& st = s->statistics;
      work += st.get(kis::st::eliminated) + st.get(kis::st::substituted) + st.get(kis::st::backbone_units) +
              st.get(kis::st::sweep_units) + st.get(kis::st::sweep_equivalences) + st.get(kis::st::vivified);
      if (s->level) s->doveru_backtrack_without_updating_phases(0);
      const Clauses reduced = current_clauses(*s);
      for (const auto& c : reduced) {
        for (int lit : c) {
          const kis::import_t e = s->import[static_cast<size_t>(std::abs(lit))];
          ASSERT_FALSE(e.eliminated()) << where << ": a clause names an eliminated variable";
        }
        for (uint32_t m : original) ASSERT_TRUE(satisfied_by(m, c)) << where << ": a clause is not implied";
      }
      // every model of the reduced formula, installed as decisions, extends to an input model
      const std::vector<uint32_t> reduced_models = models(cnf.num_vars, reduced);
      EXPECT_EQ(reduced_models.empty(), original.empty()) << where;
      size_t tried = 0;
      for (uint32_t m : reduced_models) {
        if (++tried > 24) break;
        for (unsigned idx = 0; idx < s->vars; idx++) {
          if (!(s->flags[idx] & kis::active_flag)) continue;
          const int x = s->export_literal(kis::LIT(idx));
          const bool positive = (m >> (std::abs(x) - 1)) & 1;
          const unsigned lit = (positive == (x > 0)) ? kis::LIT(idx) : kis::NOT(kis::LIT(idx));
          s->doveru_internal_assume(lit);
        }
        s->doveru_extend();
        uint32_t extended = 0;
        for (int v = 1; v <= cnf.num_vars; v++)
          if (s->get_ksat_value(v) >= 0) extended |= 1u << (v - 1);  // no value reads as true
        EXPECT_TRUE(std::find(original.begin(), original.end(), extended) != original.end())
            << where << ": the extended model violates the input";
        s->doveru_backtrack_without_updating_phases(0);
      }
    }
    EXPECT_GT(work, 0u) << t.name << " never changed a formula";
  }
}

// Longer searches on formulas too large for brute force: every clause left after the techniques
// (learned and vivified clauses included) is implied, checked by CDST on the input plus the
// clause's negation.
TEST(KsatInprocess, ClausesStayImpliedOnLongerSearches) {
  std::mt19937 gen(77);
  std::vector<Cnf> formulas;
  for (int i = 0; i < 6; i++) {
    formulas.push_back(cnf_oracle::random_cnf(gen, 45 + 5 * i, (45 + 5 * i) * 4, 3, 3));
    formulas.push_back(random_circuit(gen, 8 + i, 25 + 5 * i, 3));
  }
  auto implied = [](const Cnf& cnf, const std::vector<int>& clause) {
    cdst::cd_solver s;
    s.init();
    s.reserve_vars(cnf.num_vars);
    for (const auto& c : cnf.clauses) {
      if (c.empty()) s.add(0);
      else s.add_clause(c);
    }
    for (int lit : clause) s.add_clause(std::vector<int>{-lit});
    return s.solve() == 20;
  };
  for (const technique& t : techniques()) {
    uint64_t work = 0;
    for (size_t f = 0; f < formulas.size(); f++) {
      const std::string where = std::string(t.name) + " formula " + std::to_string(f);
      auto s = ksat_test::load(formulas[f], t.opts);
      s->doveru_set_conflict_limit(300);
      const int status = s->doveru_solve();
      if (status == 20) continue;
      ASSERT_TRUE(status == 0 || status == 10) << where;
      const kis::statistic_store& st = s->statistics;
      work += st.get(kis::st::eliminated) + st.get(kis::st::substituted) + st.get(kis::st::backbone_units) +
              st.get(kis::st::sweep_units) + st.get(kis::st::sweep_equivalences) + st.get(kis::st::vivified);
      if (s->level) s->doveru_backtrack_without_updating_phases(0);
      for (const auto& c : current_clauses(*s)) ASSERT_TRUE(implied(formulas[f], c)) << where;
    }
    EXPECT_GT(work, 0u) << t.name << " never changed a formula";
  }
}

// Gate kinds are found on their defining clauses, and eliminating through them stays sound.
TEST(KsatInprocess, GatesOfEachKindAreExtracted) {
  struct gate_case {
    const char* name;
    Clauses clauses;
    kis::stat_id counter;
  };
  // variable 1 is defined by 2 and 3; the clauses over 4 and 5 make 1 worth eliminating
  const std::vector<gate_case> cases = {
      {"equivalence", {{-1, 2}, {1, -2}, {1, 4}, {1, 5}, {-1, 4, 5}}, kis::st::equivals_extracted},
      {"and", {{-1, 2}, {-1, 3}, {1, -2, -3}, {1, 4, 5}, {-1, -4, 5}}, kis::st::ands_extracted},
      {"if_then_else", {{-1, -2, 3}, {-1, 2, 4}, {1, -2, -3}, {1, 2, -4}, {1, 5}, {-1, -5, 3}},
       kis::st::if_else_eliminated},
      {"xor_definition", {{-1, 2, 3}, {-1, -2, -3}, {1, -2, 3}, {1, 2, -3}, {1, 4, 5}, {-1, 4}},
       kis::st::definits_extracted},
  };
  const options o = {{kis::simplify_use, 1},      {kis::eliminate_init_interval, 0}, {kis::probing_use, 0},
                     {kis::forward_bve_use, 0},   {kis::eliminate_bound, 0},         {kis::tumble_use, 0}};
  for (const gate_case& g : cases) {
    Cnf cnf;
    cnf.num_vars = 5;
    cnf.clauses = g.clauses;
    ksat_test::solved r = ksat_test::solve(cnf, o);
    ASSERT_EQ(r.status, 10) << g.name;
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, r.model)) << g.name;
    EXPECT_GT(r.solver->statistics.get(g.counter), 0u) << g.name;
    EXPECT_GT(r.solver->statistics.get(kis::st::eliminated), 0u) << g.name;
  }
}

// The gate statistics count eliminations through a gate only. x1 = x12 & x13 is found as an AND
// gate but stays: with bound 0 its gate clauses give nine resolvents against eight occurrences.
// The variables visited after it are pure and are eliminated without a gate search, so no
// elimination of this one-round phase uses a gate.
TEST(KsatInprocess, GateStatisticsCountOnlyEliminationsThroughAGate) {
  Cnf cnf;
  cnf.num_vars = 13;
  cnf.clauses = {{-1, 12}, {-1, 13}, {1, -12, -13}, {1, 2, 3}, {1, 4, 5}, {1, 6, 7}, {1, 8, 9}, {-1, 10, 11}};
  auto s = ksat_test::load(cnf, {{kis::tumble_use, 0},
                                 {kis::eliminate_rounds, 1},
                                 {kis::forward_bve_use, 0},
                                 {kis::probing_use, 0}});
  ASSERT_EQ(s->doveru_eliminate(), 0);
  const kis::statistic_store& st = s->statistics;
  ASSERT_FALSE(s->flags[0] & kis::eliminated_flag) << "x1 was eliminated";
  ASSERT_GT(st.get(kis::st::ands_extracted), 0u) << "the gate of x1 was not found";
  ASSERT_GT(st.get(kis::st::eliminated), 0u);
  EXPECT_EQ(st.get(kis::st::gates_eliminated), 0u);
  EXPECT_EQ(st.get(kis::st::ands_eliminated), 0u);
}

// External literals become internal ones in the order of first occurrence (tumbled) or of their
// indices (sequential, every smaller index imported with the first larger one).
// A candidate shrunk while the round keeps its decisions: the literal the backjump unassigned is
// watched, so the shrunk clause is seen again once that literal becomes false too (two watches on
// literals false since lower levels would leave it falsified without a conflict).
TEST(KsatInprocess, ShrunkVivificationCandidateStaysWatched) {
  using kis::LIT;
  using kis::NOT;
  Cnf cnf;
  cnf.num_vars = 4;
  cnf.clauses = {{-1, -2, -3, -4}};  // brings in the variables, holds under the decisions below
  auto s = ksat_test::load(cnf, {{kis::tumble_use, 0}, {kis::simplify_use, 0}, {kis::compact_gc_use, 0}});
  ASSERT_EQ(s->vars, 4u);
  // (x4 | -x1) makes x1 false once x4 is; the candidate (x4 x3 x2 x1) keeps its decided x4 x3 x2
  s->doveru_new_binary_clause(false, LIT(3), NOT(LIT(0)));
  s->clause_stack = {LIT(3), LIT(2), LIT(1), LIT(0)};
  const unsigned ref = s->doveru_new_redundant_clause(3);
  s->clause_stack.clear();
  kis::clause* c = s->ref_clause(ref);
  ASSERT_EQ(std::vector<unsigned>(c->lits, c->lits + c->size), (std::vector<unsigned>{LIT(3), LIT(2), LIT(1), LIT(0)}));
  std::vector<unsigned> lits;
  const std::vector<uint32_t> counts(2 * s->vars, 0);  // no counts: larger literals first
  ASSERT_TRUE(s->vivify_clause(c, lits, counts));
  ASSERT_EQ(c->size, 3u);
  ASSERT_FALSE(c->garbage());
  // the backjump to level 2 unassigned x2; x4 and x3 stay false
  ASSERT_EQ(s->level, 2u);
  ASSERT_EQ(s->values[LIT(1)], 0);
  s->doveru_internal_assume(NOT(LIT(1)));
  EXPECT_NE(s->doveru_probing_propagate(nullptr, true), nullptr) << "the shrunk clause is false without a conflict";
}

TEST(KsatInprocess, ImportOrderFollowsTheTumbleOption) {
  for (int tumble = 1; tumble >= 0; tumble--) {
    auto s = ksat_test::load(Cnf{}, {{kis::tumble_use, tumble}});
    const unsigned five = s->doveru_import_literal(5), minus_two = s->doveru_import_literal(-2);
    EXPECT_EQ(five, tumble ? 0u : 8u) << tumble;
    EXPECT_EQ(minus_two, 3u) << tumble;
    EXPECT_EQ(s->vars, tumble ? 2u : 5u) << tumble;
    EXPECT_EQ(s->doveru_import_literal(5), five) << tumble;
    EXPECT_EQ(s->vars, tumble ? 2u : 5u) << tumble;
    EXPECT_EQ(s->import.at(0).word, 0u) << tumble;
    for (unsigned v = 0; v < s->vars; v++) EXPECT_EQ(s->import.at(static_cast<size_t>(s->export_map[v])).lit(), 2 * v);
  }
  // a lone index far above the others still brings in every index below it
  auto s = ksat_test::load(Cnf{}, {{kis::tumble_use, 0}});
  s->doveru_import_literal(1);
  EXPECT_EQ(s->doveru_import_literal(-1100000), 2u * 1099999u + 1u);
  EXPECT_EQ(s->vars, 1100000u);
}

// ------------------------------------------------------------------------------------------
// kmini: kmini literals are 2 * variable (+1 negated), variables from 0.

unsigned kmini_lit(int dimacs) { return 2 * static_cast<unsigned>(std::abs(dimacs) - 1) + (dimacs < 0 ? 1 : 0); }

// The ids of the core's original clauses, read through a definition extractor whose pivot list
// holds, at offset i, the entry i.
std::vector<unsigned> core_ids(kis::ksat_solver& owner, kis::kmini& k, size_t clauses) {
  if (owner.watches.size() < 2) owner.watches.resize(2);
  kis::watch_block& block = owner.watches[0];
  block.begin = owner.vectors.size();
  block.size = static_cast<uint32_t>(clauses);
  block.capacity = block.size;
  for (size_t i = 0; i < clauses; i++) owner.vectors.push_back(kis::value_unit(static_cast<uint32_t>(i)));
  owner.watches[1] = {};
  owner.gates[0].clear();
  owner.gates[1].clear();
  kis::definition_extractor extractor(0, &owner);
  k.kmini_traverse_core_ids(extractor);
  std::vector<unsigned> ids;
  for (const kis::watch_unit& u : owner.gates[0]) ids.push_back(unsigned{u.value});  // units are packed: copy, never bind to the field
  owner.gates[0].clear();
  return ids;
}

class lemmas final : public kis::i_lemma_extractor {
 public:
  void traverse(bool learned, size_t size, const unsigned* lits) override {
    if (!learned) return;
    std::vector<int> clause;
    for (size_t i = 0; i < size; i++) clause.push_back(static_cast<int>(lits[i] / 2 + 1) * (lits[i] & 1 ? -1 : 1));
    learned_clauses.push_back(clause);
  }
  Clauses learned_clauses;
};

TEST(KsatKmini, AnswersCoresAndFlipsAgainstBruteForce) {
  auto owner = ksat_test::load(Cnf{}, {});
  std::mt19937 gen(31);
  size_t sat = 0, unsat = 0, flips = 0, cores = 0;
  for (int round = 0; round < 400; round++) {
    const int n = 3 + round % 8;
    Cnf cnf = cnf_oracle::random_cnf(gen, n, 2 + static_cast<int>(gen() % static_cast<unsigned>(5 * n)), 1, 3);
    // drop repeated variables inside a clause: kmini takes a clause's variables once
    for (auto& c : cnf.clauses) {
      std::vector<int> seen;
      std::vector<int> kept;
      for (int lit : c)
        if (std::find(seen.begin(), seen.end(), std::abs(lit)) == seen.end()) {
          seen.push_back(std::abs(lit));
          kept.push_back(lit);
        }
      c = kept;
    }
    std::vector<int> assumptions;
    if (round % 3 == 1)
      for (int a = 0; a < 1 + round % 3; a++) assumptions.push_back(((gen() & 1) ? 1 : -1) * (1 + static_cast<int>(gen() % n)));
    const std::string where = "round " + std::to_string(round);
    auto k = kis::kmini::kmini_create(owner.get());
    if (round % 2 == 0 || !assumptions.empty()) k->kmini_track_antecedents();
    for (size_t id = 0; id < cnf.clauses.size(); id++) {
      std::vector<unsigned> lits;
      for (int lit : cnf.clauses[id]) lits.push_back(kmini_lit(lit));
      k->kmini_clause_with_id_and_exception(static_cast<unsigned>(id), lits.size(), lits.data(), kis::INVALID_IDX);
    }
    for (int a : assumptions) k->kmini_assume(kmini_lit(a));
    Clauses with_assumptions = cnf.clauses;
    for (int a : assumptions) with_assumptions.push_back({a});
    const bool expected_sat = !models(n, with_assumptions).empty();
    const int result = k->kmini_solve();
    ASSERT_EQ(result, expected_sat ? 10 : 20) << where;
    if (result == 10) {
      ++sat;
      auto model = [&]() {
        uint32_t m = 0;
        for (int v = 1; v <= n; v++)
          if (k->kmini_value(kmini_lit(v)) > 0) m |= 1u << (v - 1);
        return m;
      };
      for (const auto& c : with_assumptions) ASSERT_TRUE(satisfied_by(model(), c)) << where;
      // a flip succeeds exactly when changing that variable alone keeps every clause satisfied
      for (int v = 1; v <= n; v++) {
        const uint32_t flipped = model() ^ (1u << (v - 1));
        bool keeps = true;
        for (const auto& c : cnf.clauses) keeps = keeps && satisfied_by(flipped, c);
        const bool mentioned = std::any_of(cnf.clauses.begin(), cnf.clauses.end(), [v](const std::vector<int>& c) {
          return std::any_of(c.begin(), c.end(), [v](int lit) { return std::abs(lit) == v; });
        });
        if (!mentioned) continue;
        const bool done = k->kmini_flip_literal(kmini_lit(v));
        EXPECT_EQ(done, keeps) << where << " variable " << v;
        if (done) {
          ++flips;
          EXPECT_EQ(model(), flipped) << where;
        }
      }
      continue;
    }
    ++unsat;
    if (!assumptions.empty()) {
      // the failed assumptions alone already contradict the clauses
      Clauses failed = cnf.clauses;
      for (int a : assumptions)
        if (k->kmini_failed(kmini_lit(a))) failed.push_back({a});
      EXPECT_TRUE(models(n, failed).empty()) << where;
    }
    if (round % 2 == 1 && assumptions.empty()) continue;
    k->kmini_compute_clausal_core(nullptr);
    lemmas learned;
    k->kmini_traverse_core_clauses(learned);
    for (const auto& c : learned.learned_clauses)
      for (uint32_t m : models(n, cnf.clauses)) EXPECT_TRUE(satisfied_by(m, c)) << where << ": a lemma is not implied";
    if (!assumptions.empty()) continue;
    ASSERT_FALSE(learned.learned_clauses.empty()) << where;
    EXPECT_TRUE(learned.learned_clauses.back().empty()) << where << ": the core ends in the empty clause";
    const std::vector<unsigned> ids = core_ids(*owner, *k, cnf.clauses.size());
    Clauses core;
    for (unsigned id : ids) core.push_back(cnf.clauses.at(id));
    EXPECT_TRUE(models(n, core).empty()) << where << ": the core is satisfiable";
    // solving the shrunken formula again gives a core inside the first one
    k->kmini_shrink_to_clausal_core();
    k->kmini_shuffle_clauses();
    ASSERT_EQ(k->kmini_solve(), 20) << where;
    k->kmini_compute_clausal_core(nullptr);
    for (unsigned id : core_ids(*owner, *k, cnf.clauses.size()))
      EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << where;
    ++cores;
  }
  EXPECT_GT(sat, 50u);
  EXPECT_GT(unsat, 50u);
  EXPECT_GT(flips, 20u);
  EXPECT_GT(cores, 20u);
}

// Flipping the classes of a sweeping partition in kmini's model: a flipped literal leaves its
// class, and a class down to one literal is dropped without trying that literal, whose value
// stays. Every row has the clause (1 2 3 4 5) and the model of phase 0, all variables true.
TEST(KsatKmini, PartitionFlipsDropAClassDownToOneLiteral) {
  auto owner = ksat_test::load(Cnf{}, {});
  struct row {
    const char* name;
    Clauses more;
    std::vector<int> partition;  // classes closed by 0
    std::vector<int> kept;
    size_t flips;
    std::vector<int> still_true;
  };
  const std::vector<row> rows = {
      {"three_literals", {}, {1, 2, 3, 0}, {}, 2, {3, 4, 5}},
      {"two_classes", {}, {1, 2, 0, 3, 4, 0}, {}, 2, {2, 4, 5}},
      // 2 and 4 are the last true literals of (1 2) and (3 4) once 1 and 3 are flipped
      {"two_literals_stay", {{1, 2}, {3, 4}}, {1, 2, 3, 4, 0}, {2, 4, 0}, 2, {2, 4, 5}},
  };
  for (const row& r : rows) {
    auto k = kis::kmini::kmini_create(owner.get());
    Clauses clauses = {{1, 2, 3, 4, 5}};
    clauses.insert(clauses.end(), r.more.begin(), r.more.end());
    for (const auto& c : clauses) {
      std::vector<unsigned> lits;
      for (int lit : c) lits.push_back(kmini_lit(lit));
      k->kmini_clause(lits.size(), lits.data());
    }
    ASSERT_EQ(k->kmini_solve(), 10) << r.name;
    for (int v = 1; v <= 5; v++) ASSERT_GT(k->kmini_value(kmini_lit(v)), 0) << r.name;
    auto to_lits = [](const std::vector<int>& xs) {
      std::vector<unsigned> out;
      for (int x : xs) out.push_back(x ? kmini_lit(x) : kis::INVALID_LIT);
      return out;
    };
    std::vector<unsigned> kept;
    const size_t flips = kis::flip_partition_classes(to_lits(r.partition), kept,
                                                     [&k](unsigned lit) { return k->kmini_flip_literal(lit); });
    EXPECT_EQ(flips, r.flips) << r.name;
    EXPECT_EQ(kept, to_lits(r.kept)) << r.name;
    for (int v : r.still_true) EXPECT_GT(k->kmini_value(kmini_lit(v)), 0) << r.name << " variable " << v;
  }
}

// A ticks limit or a status that does not allow the call never crashes: the limit ends the solve
// with 101, a misuse is refused with an error line.
TEST(KsatKmini, LimitsAndMisuseAreRefused) {
  auto owner = ksat_test::load(Cnf{}, {});
  auto k = kis::kmini::kmini_create(owner.get());
  std::mt19937 gen(5);
  Cnf hard = cnf_oracle::pigeonhole(6);
  for (const auto& c : hard.clauses) {
    std::vector<unsigned> lits;
    for (int lit : c) lits.push_back(kmini_lit(lit));
    k->kmini_clause(lits.size(), lits.data());
  }
  k->kmini_set_ticks_limit(100);
  EXPECT_EQ(k->kmini_solve(), 101);
  EXPECT_EQ(k->kmini_value(0), 0);            // no model
  EXPECT_FALSE(k->kmini_flip_literal(0));     // no model to flip
  EXPECT_EQ(k->kmini_compute_clausal_core(nullptr), 0u);  // no core without unsat
  k->kmini_no_ticks_limit();
  EXPECT_EQ(k->kmini_solve(), 20);
  EXPECT_EQ(k->kmini_compute_clausal_core(nullptr), 0u);  // antecedents were not tracked
}

}  // namespace

}  // namespace sat_ksat_inprocess_test
