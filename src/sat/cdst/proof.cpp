// The proof fan-out: translates each report into external literals and hands it to the
// connected observers in a fixed order.
#include "sat/cdst/proof.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "sat/cdst/checker.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/lrat_builder.hpp"
#include "sat/cdst/lrat_checker.hpp"
#include "sat/cdst/tracer.hpp"

namespace cdst {

Proof::Proof(InternalState& state)
    : internal(&state), lrat(state.opt_lrat), lrat_external(state.opt_lrat_external) {}

void Proof::connect_checker(std::shared_ptr<Checker>& c) {
  checker = c;
  observers[observer_type::checker] = c;
}
void Proof::connect_tracer(std::shared_ptr<Tracer>& t) {
  tracer = t;
  observers[observer_type::tracer] = t;
}
void Proof::connect_lrat_builder(std::shared_ptr<LratBuilder>& b) {
  lrat_builder = b;
  observers[observer_type::lrat_builder] = b;
}
void Proof::connect_lrat_checker(std::shared_ptr<LratChecker>& c) {
  lrat_checker = c;
  observers[observer_type::lrat_checker] = c;
}

// ------------------------------------------------------------------------------------------
// Filling the scratch clause

namespace {

inline int to_external(const InternalState& s, int lit) {
  int e = s.i2e[size_t(lit < 0 ? -lit : lit)];
  return lit < 0 ? -e : e;
}

}  // namespace

#define PROOF_FILL_INTERNAL(LITS)                                        \
  do {                                                                   \
    clause.literals.clear();                                             \
    for (int lit_ : LITS) clause.literals.push_back(to_external(*internal, lit_)); \
  } while (0)

enum class broadcast_kind { original, deletion, finalization };

static void broadcast(Proof& p, broadcast_kind kind) {
  bool file_keeps = false;
  if (kind != broadcast_kind::original && p.moved.count(p.clause.id)) {
    // a deletion: the clause waits on the stack; a final line: its copy was never deleted
    if (kind == broadcast_kind::deletion) file_keeps = p.silent.insert(p.clause.id).second;
    else p.forget_moved(p.clause.id);
  }
  for (auto& [type, obs] : p.observers) {
    if (file_keeps && type == observer_type::tracer) continue;
    (void)type;
    switch (kind) {
      case broadcast_kind::original: obs->add_original_clause(p.clause); break;
      case broadcast_kind::deletion: obs->delete_clause(p.clause); break;
      case broadcast_kind::finalization: obs->finalize_clause(p.clause); break;
    }
  }
  p.clause.literals.clear();
  p.clause.id = 0;
}

// The builder runs first: its chain feeds the LRAT checker and the tracer.
static void derive(Proof& p) {
  if (p.lrat_builder) {
    if (p.lrat && p.lrat_external) p.lrat_builder->add_clause_get_proof(p.clause, p.chain);
    else p.lrat_builder->add_derived_clause(p.clause);
  }
  if (p.lrat_checker) {
    if (p.lrat) p.lrat_checker->add_derived_clause(p.clause, p.chain);
    else p.lrat_checker->LratChecker::add_derived_clause(p.clause);
  }
  if (p.checker) p.checker->add_derived_clause(p.clause);
  if (p.tracer) {
    if (p.lrat) p.tracer->add_derived_clause(p.clause, p.chain);
    else p.tracer->Tracer::add_derived_clause(p.clause);
  }
  p.chain.clear();
  p.clause.literals.clear();
  p.clause.id = 0;
}

// A clause as a set of literals: the key under which the FRAT file's original lines are kept.
static std::vector<int> clause_key(const std::vector<int>& literals) {
  std::vector<int> key = literals;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  return key;
}

void Proof::note_frat_original() {
  if (tracer && tracer->frat) frat_originals.insert(clause_key(clause.literals));
}

void Proof::add_original_clause(const raw_clause& c) {
  PROOF_FILL_INTERNAL(c.literals);
  clause.id = c.id;
  note_frat_original();
  broadcast(*this, broadcast_kind::original);
}

void Proof::add_external_original_clause(const raw_clause& c) {
  clause.literals = c.literals;
  clause.id = c.id;
  note_frat_original();
  broadcast(*this, broadcast_kind::original);
}

void Proof::keep_moved_clause(const Clause& c) {
  if (!tracer) return;
  PROOF_FILL_INTERNAL(c);
  MovedClause& m = moved[c.id];
  m.literals = clause.literals;
  m.keys.push_back(clause_key(clause.literals));
  moved_by_key.emplace(m.keys.back(), c.id);
  clause.literals.clear();
}

void Proof::keep_covered_clause(const Clause& c, const std::vector<int>& records) {
  if (!tracer) return;
  PROOF_FILL_INTERNAL(c);
  MovedClause& m = moved[c.id];
  m.literals = clause.literals;
  for (size_t i = 0; i + 1 < records.size();) {
    std::vector<int> form;
    size_t k = i + 1;
    for (; k < records.size() && records[k]; k++) form.push_back(to_external(*internal, records[k]));
    m.keys.push_back(clause_key(form));
    moved_by_key.emplace(m.keys.back(), c.id);
    i = k;
  }
  clause.literals.clear();
}

// The id of the unit clause that makes the external literal false at the root, 0 when none.
uint32_t Proof::root_unit_against(int elit) const {
  if (uint32_t id = internal->external_unit_id(-elit)) return id;
  const int v = elit < 0 ? -elit : elit;
  const External* ext = internal->external;
  if (!ext || v > ext->max_var || size_t(v) >= ext->to_internal.size()) return 0;
  int ilit = ext->to_internal[size_t(v)];
  if (!ilit || (ilit < 0 ? -ilit : ilit) > internal->max_var) return 0;
  if (elit < 0) ilit = -ilit;
  if (internal->val(ilit) >= 0 || internal->level_of(ilit)) return 0;
  const size_t slot = InternalState::vlit(-ilit);
  return slot < internal->unit_ids.size() ? internal->unit_ids[slot] : 0;
}

static void erase_key(Proof& p, const std::vector<int>& key, uint32_t id) {
  auto range = p.moved_by_key.equal_range(key);
  for (auto k = range.first; k != range.second; ++k)
    if (k->second == id) {
      p.moved_by_key.erase(k);
      return;
    }
}

void Proof::forget_moved(uint32_t id) {
  auto it = moved.find(id);
  if (it == moved.end()) return;
  for (const auto& key : it->second.keys) erase_key(*this, key, id);
  moved.erase(it);
  silent.erase(id);
}

// The other observers saw the clause's first copy go and take it back as an original clause.
// The file kept that copy: the clause is derived from it under its new id, and the copy goes
// once the solver has deleted it (DRAT names no ids: there the copy simply stands for the new
// clause). Without such a copy (a clause the stack got otherwise) FRAT writes an original line
// only for a clause it wrote as one before, any other as derived.
void Proof::add_external_restored_clause(const raw_clause& c) {
  auto kept = tracer ? moved_by_key.find(clause_key(c.literals)) : moved_by_key.end();
  if (kept == moved_by_key.end() && (!tracer || !tracer->frat || frat_originals.count(clause_key(c.literals)))) {
    add_external_original_clause(c);
    return;
  }
  clause.literals = c.literals;
  clause.id = c.id;
  for (auto& [type, obs] : observers)
    if (type != observer_type::tracer) obs->add_original_clause(clause);
  if (kept == moved_by_key.end()) {
    tracer->Tracer::add_derived_clause(clause);
  } else {
    raw_clause earlier;
    earlier.id = kept->second;
    MovedClause& m = moved[earlier.id];
    earlier.literals = m.literals;
    const std::vector<int> key = kept->first;
    moved_by_key.erase(kept);
    m.keys.erase(std::find(m.keys.begin(), m.keys.end(), key));
    // a covered clause's copy stays while another of its extended forms may come back
    const bool last = m.keys.empty();
    const bool deleted = silent.count(earlier.id);
    const bool same = key == clause_key(earlier.literals);
    if (last) forget_moved(earlier.id);
    const bool ids = tracer->frat || tracer->lrat || tracer->veripb;
    // DRAT: the copy stands for the clause when nothing else is to come from it
    if (ids || !deleted || !same || !last) {
      // an extended form lacks the clause's literals that were false at the root: their units first
      chain_t from;
      for (int lit : earlier.literals)
        if (lrat && std::find(clause.literals.begin(), clause.literals.end(), lit) == clause.literals.end())
          if (uint32_t unit = root_unit_against(lit)) from.push_back(unit);
      from.push_back(earlier.id);
      if (lrat) tracer->add_derived_clause(clause, from);
      else tracer->Tracer::add_derived_clause(clause);
      if (deleted && last) tracer->delete_clause(earlier);
    }
  }
  clause.literals.clear();
  clause.id = 0;
}

void Proof::delete_external_original_clause(const raw_clause& c) {
  clause.literals = c.literals;
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
}

void Proof::add_derived_empty_clause(uint32_t id) {
  clause.literals.clear();
  clause.id = id;
  derive(*this);
}

void Proof::add_derived_empty_clause(uint32_t id, const chain_t& c) {
  chain = c;
  add_derived_empty_clause(id);
}

void Proof::add_derived_unit_clause(uint32_t id, int lit) {
  clause.literals.assign(1, to_external(*internal, lit));
  clause.id = id;
  derive(*this);
}

void Proof::add_derived_unit_clause(uint32_t id, int lit, const chain_t& c) {
  chain = c;
  add_derived_unit_clause(id, lit);
}

void Proof::add_derived_clause(const Clause& c) {
  PROOF_FILL_INTERNAL(c);
  clause.id = c.id;
  derive(*this);
}

void Proof::add_derived_clause(const Clause& c, const chain_t& ch) {
  chain = ch;
  add_derived_clause(c);
}

void Proof::add_derived_clause(const raw_clause& c) {
  PROOF_FILL_INTERNAL(c.literals);
  clause.id = c.id;
  derive(*this);
}

void Proof::add_derived_clause(const raw_clause& c, const chain_t& ch) {
  chain = ch;
  add_derived_clause(c);
}

void Proof::delete_clause(const Clause& c) {
  PROOF_FILL_INTERNAL(c);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
}

void Proof::delete_clause(const raw_clause& c) {
  PROOF_FILL_INTERNAL(c.literals);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
}

void Proof::delete_unit_clause(uint32_t id, int lit) {
  clause.literals.assign(1, to_external(*internal, lit));
  clause.id = id;
  broadcast(*this, broadcast_kind::deletion);
}

void Proof::finalize_clause(const Clause& c) {
  PROOF_FILL_INTERNAL(c);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::finalization);
}

void Proof::finalize_clause(const raw_clause& c) {
  PROOF_FILL_INTERNAL(c.literals);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::finalization);
}

void Proof::finalize_unit(uint32_t id, int lit) {
  clause.literals.assign(1, to_external(*internal, lit));
  clause.id = id;
  broadcast(*this, broadcast_kind::finalization);
}

void Proof::finalize_external_unit(uint32_t id, int elit) {
  clause.literals.assign(1, elit);
  clause.id = id;
  broadcast(*this, broadcast_kind::finalization);
}

void Proof::strengthen_clause(Clause& c, int lit) {
  clause.literals.clear();
  for (int other : c)
    if (other != lit) clause.literals.push_back(to_external(*internal, other));
  uint32_t new_id = ++internal->clause_id_counter;
  clause.id = new_id;
  derive(*this);
  PROOF_FILL_INTERNAL(c);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
  c.id = new_id;
}

void Proof::strengthen_clause(Clause& c, int lit, const chain_t& ch) {
  chain = ch;
  strengthen_clause(c, lit);
}

void Proof::otfs_strengthen_clause(Clause& c, const raw_clause& old) {
  PROOF_FILL_INTERNAL(c);
  uint32_t new_id = ++internal->clause_id_counter;
  clause.id = new_id;
  derive(*this);
  PROOF_FILL_INTERNAL(old.literals);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
  c.id = new_id;
}

void Proof::otfs_strengthen_clause(Clause& c, const raw_clause& old, const chain_t& ch) {
  chain = ch;
  otfs_strengthen_clause(c, old);
}

void Proof::flush_clause(Clause& c) {
  ZR_LOGF(info, cdst, "flush_clause", "PROOF flushing falsified literals in clause: %s", c.to_string());
  chain.clear();
  clause.literals.clear();
  for (int lit : c) {
    int v = lit < 0 ? -lit : lit;
    if (v <= internal->max_var && internal->val(lit) < 0 && !internal->level_of(lit)) {
      chain.push_back(internal->unit_ids[InternalState::vlit(-lit)]);
      continue;
    }
    clause.literals.push_back(to_external(*internal, lit));
  }
  chain.push_back(c.id);
  if (!lrat) chain.clear();
  uint32_t new_id = ++internal->clause_id_counter;
  clause.id = new_id;
  derive(*this);
  PROOF_FILL_INTERNAL(c);
  clause.id = c.id;
  broadcast(*this, broadcast_kind::deletion);
  c.id = new_id;
}

void Proof::finalize_proof(uint32_t id) {
  if (tracer)
    for (auto& [moved_id, waits] : moved) {
      raw_clause waiting;
      waiting.id = moved_id;
      waiting.literals = waits.literals;
      tracer->finalize_clause(waiting);
    }
  if (lrat_checker) lrat_checker->finalize_check();
  if (tracer) tracer->veripb_finalize_proof(id);
}

void Proof::set_first_id(uint32_t id) {
  if (tracer) tracer->set_first_id(id);
}

#undef PROOF_FILL_INTERNAL

// ------------------------------------------------------------------------------------------
// The state's side

void InternalState::new_proof_on_demand() {
  if (proof) return;
  proof = std::make_shared<Proof>(*this);
  if (opt_lrat_external) build_full_lrat();
}

void InternalState::build_full_lrat() {
  if (!opt_lrat_external || !proof) return;
  lrat_builder = std::make_shared<LratBuilder>(*this);
  proof->connect_lrat_builder(lrat_builder);
}

bool InternalState::trace(const std::string& file) {
  new_proof_on_demand();
  if (!proof) return false;
  tracer = std::make_shared<Tracer>(opt_lrat);
  // connected even when the file did not open: every report then warns about it
  const bool res = tracer->init(file);
  proof->connect_tracer(tracer);
  return res;
}

void InternalState::check() {
  new_proof_on_demand();
  if (!proof) return;
  if (opt_check_proof_lrat) {
    lrat_checker = std::make_shared<LratChecker>(*this);
    proof->connect_lrat_checker(lrat_checker);
  }
  checker = std::make_shared<Checker>(*this);
  proof->connect_checker(checker);
}

void InternalState::close_trace() {
  finalize();
  tracer->close();
}

void InternalState::flush_trace() { tracer->flush(); }

// Runs once, when the proof is closed (or the state goes away with an open proof): units,
// clauses and the empty clause still present, then the end of the proof. Not at the end of each
// solve: in an incremental run the next solve goes on with the same proof, and after a FRAT final
// line its clause is gone from the proof, after a VeriPB conclusion the proof is over.
void InternalState::finalize() {
  if (!proof || proof_finalized) return;
  proof_finalized = true;
  const int external_max = external ? external->max_var : 0;
  ZR_LOG(info, cdst, "finalizing (vars = %d)", external_max);
  // units held by external literal (compaction merged their variables), then the others
  for (int e = 1; e <= external_max; e++)
    for (int elit : {-e, e})
      if (uint32_t id = external_unit_id(elit)) proof->finalize_external_unit(id, elit);
  for (int v = 1; v <= max_var; v++)
    for (int lit : {-v, v}) {
      uint32_t id = vlit(lit) < unit_ids.size() ? unit_ids[vlit(lit)] : 0;
      if (id && !external_unit_id(externalize(lit))) proof->finalize_unit(id, lit);
    }
  for (Clause* c : clauses)
    if (!c->garbage || c->size == 2) proof->finalize_clause(*c);
  if (empty_clause_id) {
    raw_clause empty;
    empty.id = empty_clause_id;
    proof->finalize_clause(empty);
  }
  proof->finalize_proof(empty_clause_id);
}

// ------------------------------------------------------------------------------------------
// Internal antecedent chains, read off the trail: root literals by their unit clauses, the
// others by their reasons in trail order, the falsified clause last.

void InternalState::lrat_chain_by_trail(const int* start, size_t start_size, uint32_t start_id, const int* keep,
                                        size_t keep_size, int alt_lit, const int* alt, size_t alt_size,
                                        uint32_t alt_id) {
  if (lrat_marks.size() <= size_t(max_var)) lrat_marks.resize(size_t(max_var) + 1, 0);
  int64_t pending = 0;
  for (size_t i = 0; i < keep_size; i++) {
    int v = vidx(keep[i]);
    if (lrat_marks[size_t(v)]) continue;
    lrat_marks[size_t(v)] = 2;
    lrat_touched.push_back(v);
  }
  auto mark = [&](int lit) {
    int v = vidx(lit);
    if (lrat_marks[size_t(v)]) return;
    lrat_touched.push_back(v);
    if (!vtab[size_t(v)].level) {
      lrat_marks[size_t(v)] = 3;
      if (uint32_t id = unit_ids[vlit(-lit)]) lrat_units.push_back(id);
      return;
    }
    lrat_marks[size_t(v)] = 1;
    pending++;
  };
  for (size_t i = 0; i < start_size; i++) mark(start[i]);
  for (size_t i = trail.size(); pending > 0 && i-- > 0;) {
    int t = trail[i];
    int v = vidx(t);
    if (lrat_marks[size_t(v)] != 1) continue;
    lrat_marks[size_t(v)] = 3;
    pending--;
    if (t == alt_lit && alt) {
      lrat_reverse.push_back(alt_id);
      for (size_t k = 0; k < alt_size; k++)
        if (alt[k] != t) mark(alt[k]);
      continue;
    }
    Clause* r = vtab[size_t(v)].reason;
    if (!r || r == decision_reason || r == external_reason) continue;
    lrat_reverse.push_back(r->id);
    for (int other : *r)
      if (other != t) mark(other);
  }
  for (uint32_t id : lrat_units) lrat_chain.push_back(id);
  for (size_t i = lrat_reverse.size(); i-- > 0;) lrat_chain.push_back(lrat_reverse[i]);
  if (start_id) lrat_chain.push_back(start_id);
  for (int v : lrat_touched) lrat_marks[size_t(v)] = 0;
  lrat_touched.clear();
  lrat_units.clear();
  lrat_reverse.clear();
}

// A literal implied at the root by 'reason': the unit clauses of the reason's other literals,
// then the reason. Above the root nothing is recorded unless 'forced'.
void InternalState::build_chain_for_units(int lit, Clause* reason, bool forced) {
  if (!internal_lrat()) return;
  if (!forced) {
    int lit_level = level();
    if (opt_chrono) {
      lit_level = 0;
      for (int other : *reason)
        if (other != lit) lit_level = std::max(lit_level, level_of(other));
    }
    if (lit_level) return;
  }
  for (int other : *reason) {
    if (other == lit) continue;
    const signed char t = val(other);
    if (t) lrat_chain.push_back(unit_ids[vlit(t > 0 ? other : -other)]);
  }
  lrat_chain.push_back(reason->id);
}

void InternalState::report_derived_clause(const Clause& c) {
  if (external && external->holds_solution()) external->check_solution_on_learned_clause(c.literals, c.size);
  if (!proof) return;
  if (internal_lrat()) proof->add_derived_clause(c, lrat_chain);
  else proof->add_derived_clause(c);
}

}  // namespace cdst
