/*
 * Turns clauses and formula trees into clauses handed to a sink, adding the negated active
 * conditionals to each so that it binds only while all of them hold. add_clause is the general
 * path and ends in addClauseIntern; addDirect is the shortcut that appends to a vector store in
 * place and must produce the same clauses. addFormula gives the inner nodes of a tree helper
 * variables through polarityClausify, then adds the root literal as a clause of its own.
 */
#include "pb/clausedatabase.hpp"

#include "core/math/value_text.hpp"
#include "pb/pbconfig.hpp"

ClauseDatabase::ClauseDatabase(const std::shared_ptr<PBConfigClass>& config) : config(config) {
  FormulaClass::config() = config;
}

// With conditional 7 active, {3,4} is stored as {3,4,-7}. The duplicate check runs after the
// guards are appended, so {3,-7} stays {3,-7} instead of repeating -7.
void ClauseDatabase::add_clause(const std::vector<int32_t>& clause) {
  // A database without configuration behaves as one with the default configuration.
  if (config && config->check_for_dup_literals) {
    with_conditionals.assign(clause.begin(), clause.end());
    for (int32_t c : conditional_lits) with_conditionals.push_back(-c);
    size_t w = 0;
    for (size_t r = 0; r < with_conditionals.size(); ++r) {
      if (w > 0 && with_conditionals[w - 1] == with_conditionals[r]) continue;
      with_conditionals[w++] = with_conditionals[r];
    }
    with_conditionals.resize(w);
    addClauseIntern(with_conditionals);
  } else if (conditional_lits.empty()) {
    addClauseIntern(clause);
  } else {
    with_conditionals.assign(clause.begin(), clause.end());
    for (int32_t c : conditional_lits) with_conditionals.push_back(-c);
    addClauseIntern(with_conditionals);
  }
}

void ClauseDatabase::addDirect(const int32_t* lits, size_t n) {
  if (config && config->check_for_dup_literals) {
    clause_buffer_direct.assign(lits, lits + n);
    add_clause(clause_buffer_direct);
    return;
  }
  if (conditional_lits.empty()) {
    direct->emplace_back(lits, lits + n);
    return;
  }
  // Built inside the list, with room reserved for literals and guards together, so the clause
  // needs one allocation and no temporary.
  auto& c = direct->emplace_back();
  c.reserve(n + conditional_lits.size());
  c.assign(lits, lits + n);
  for (int32_t l : conditional_lits) c.push_back(-l);
}

void ClauseDatabase::addUnsat() {
  // Under conditionals the empty clause becomes the clause of their negations, which holds
  // wherever one of them fails: only an unguarded one makes the clauses unsatisfiable.
  if (conditional_lits.empty()) unsat_flag = true;
  outer_clause.clear();
  add_clause(outer_clause);
}

// The cache lives for one formula only. Defining clauses carry the conditionals active when they
// were added, so a literal reused under other conditionals would rest on definitions that may not
// apply.
void ClauseDatabase::addFormula(const Formula& f, AuxVarManager& auxvars) {
  literal_cache.clear();
  outer_clause.clear();
  int lit = polarityClausify(f, auxvars);
  outer_clause.push_back(lit);
  add_clause(outer_clause);
  literal_cache.clear();
}

// Returns a literal that implies f; the reverse implication is not encoded, so the literal may
// only be used positively. For an AND of 1 and 2 with r = 10, the plain form emits {-10,1} and
// {-10,2} and returns 10, while the negated form emits {10,-1,-2} and returns -10.
int ClauseDatabase::polarityClausify(const Formula& f, AuxVarManager& aux) {
  if (f->flags == FormulaClass::LIT) {
    // The variable sits above the two lowest bits and bit 0 is the sign: data 13 gives 13 >> 2 = 3
    // with the sign set, hence -3.
    int v = static_cast<int>(f->data >> 2);
    return (f->data & 1u) ? -v : v;
  }
  // The key includes the sign bit, so a node and its negation get separate variables, each defined
  // for its own direction.
  if (auto it = literal_cache.find(f->data); it != literal_cache.end()) return it->second;
  int r = aux.getVariable();
  bool negated = (f->data & 1u) != 0;
  const auto& ops = f->operands;
  auto emit = [&](std::initializer_list<int32_t> lits) { addLits(lits.begin(), lits.size()); };
  // Constants: r is forced true, so data 0 returns a true literal and data 1 returns the false
  // literal -r.
  if (f->data == 0 || f->data == 1) {
    emit({r});
  } else if (f->flags & FormulaClass::AND_) {
    if (!negated) {
      for (const auto& op : ops) {
        int k = polarityClausify(op, aux);
        emit({-r, k});
      }
    } else if (ops.size() == 2) {
      int k1 = polarityClausify(~ops[1], aux);
      int k0 = polarityClausify(~ops[0], aux);
      emit({r, k0, k1});
    } else {
      std::vector<int32_t> ks;
      ks.reserve(ops.size() + 1);
      ks.push_back(r);
      for (const auto& op : ops) ks.push_back(polarityClausify(~op, aux));
      add_clause(ks);
    }
  } else if (f->flags & FormulaClass::ITE_) {
    int kc = polarityClausify(ops[0], aux);
    int knc = polarityClausify(~ops[0], aux);
    if (!negated) {
      int kt = polarityClausify(ops[1], aux);
      int ke = polarityClausify(ops[2], aux);
      emit({-r, knc, kt});
      emit({-r, kc, ke});
      // Follows from the two clauses above, but lets r be refuted when both branches are false and
      // the condition is still open.
      emit({-r, kt, ke});
    } else {
      int knt = polarityClausify(~ops[1], aux);
      int kne = polarityClausify(~ops[2], aux);
      emit({r, knc, knt});
      emit({r, kc, kne});
      emit({knt, kne, r});
    }
  } else if (f->flags & FormulaClass::EQUIV) {
    int ka = polarityClausify(ops[0], aux);
    int kb = polarityClausify(ops[1], aux);
    int kna = polarityClausify(~ops[0], aux);
    int knb = polarityClausify(~ops[1], aux);
    if (!negated) {
      emit({-r, kna, kb});
      emit({-r, ka, knb});
    } else {
      emit({r, kna, knb});
      emit({r, ka, kb});
    }
  } else if (f->flags & FormulaClass::MONO_ITE) {
    int kc = polarityClausify(ops[0], aux);
    int kt = polarityClausify(ops[1], aux);
    int ke = polarityClausify(ops[2], aux);
    emit({ke, -r});
    emit({kt, -kc, -r});
  } else {
    PBL::log_e("Error cannot encode Formula: ");
    printFormulaBits(f);
  }
  int lit = negated ? -r : r;
  literal_cache[f->data] = lit;
  return lit;
}

// Shows only the scratch clause of addUnsat or addFormula, without conditionals. It is not
// virtual, so a vector store reached through a base reference prints this and not its clauses.
void ClauseDatabase::to_string(std::string& out) const {
  for (int32_t l : outer_clause) out += std::to_string(l) + " ";
  out += "0";
}

void VectorClauseDatabase::to_string(std::string& out) const {
  for (const auto& c : *clauses) {
    for (int32_t l : c) out += std::to_string(l) + " ";
    out += "0\n";
  }
}

std::string VectorClauseDatabase::printFormula() const {
  std::string s;
  for (const auto& c : *clauses) {
    s += zr::math::vector_to_string(c);
    s += " 0\n";
  }
  return s;
}
