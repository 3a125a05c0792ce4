/*
 * Reconstructs LRAT hint chains, the ordered clause ids that let a checker confirm a clause by
 * unit propagation. It mirrors the clause database in a hash table keyed by id, with its own
 * watches, trail and reasons. To justify a clause it assumes the negation of its literals,
 * propagates to a conflict and walks the reasons backwards along the trail. The add and delete
 * entry points share scratch state, so they run read_clause first and clean_up last. Between calls
 * the trail holds only consequences of the stored clauses, never temporary assumptions.
 */
#include "sat/cdst/lrat_builder.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "sat/cdst/checker_hash.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

LratBuilder::LratBuilder(InternalState& state) : internal(&state) {
  checker_hash::draw_nonces(nonces);
  // A sentinel reason for literals assumed while a chain is being built. It is never put in the
  // hash table, so the destructor frees it separately.
  assumption_reason = new LratBuilderClause{0, {}, nullptr, 0, false};
}

LratBuilder::~LratBuilder() {
  for (LratBuilderClause* c : clauses)
    for (LratBuilderClause* n; c; c = n) {
      n = c->next;
      delete c;
    }
  // Deleted clauses were unlinked from their buckets when they moved to this list, so no clause is
  // freed twice.
  for (LratBuilderClause* n; garbage; garbage = n) {
    n = garbage->next;
    delete garbage;
  }
  delete assumption_reason;
}

// The per-variable tables grow together because they share one index; watches has two lists per
// variable. Sizes double until v fits: 4 slots and v=9 give 16.
void LratBuilder::enlarge_vars(size_t v) {
  size_t n = vals.empty() ? 2 : 2 * vals.size();
  while (n <= v) n *= 2;
  vals.resize(n, 0);
  reasons.resize(n, nullptr);
  unit_clauses.resize(n, nullptr);
  justified.resize(n, false);
  seen.resize(n, false);
  watches.resize(2 * n);
}

void LratBuilder::read_clause(const raw_clause& c) {
  for (int lit : c.literals) {
    // Masking the sign bit skips INT_MIN as well as 0; neither names a variable.
    if (!(lit & 0x7fffffff)) continue;
    if (var_of(lit) >= vals.size()) enlarge_vars(var_of(lit));
    simplified.literals.push_back(lit);
    // This copy keeps the order and duplicates as given, for log messages; the other one gets
    // sorted and reduced.
    unsimplified.literals.push_back(lit);
  }
  current_id = c.id;
  check_tautological();
}

void LratBuilder::clean_up() {
  simplified.literals.clear();
  unsimplified.literals.clear();
  tautological = false;
  conflict = nullptr;
}

void LratBuilder::check_tautological() {
  auto& lits = simplified.literals;
  // Sorting by variable puts duplicates and opposite literals side by side, so comparing with prev
  // is enough. {3,-1,3} becomes {-1,3}, while {1,3,-1} is found to be a tautology. The start value
  // 0 matches nothing because read_clause drops zeros.
  std::sort(lits.begin(), lits.end(), [](int a, int b) {
    size_t va = var_of(a), vb = var_of(b);
    return va < vb || (va == vb && a < b);
  });
  size_t j = 0;
  int prev = 0;
  for (int lit : lits) {
    if (lit == prev) continue;
    if (lit == -prev) {
      tautological = true;
      return;
    }
    lits[j++] = prev = lit;
  }
  lits.resize(j);
}

void LratBuilder::assign(int lit, LratBuilderClause* reason) {
  vals[var_of(lit)] = lit < 0 ? -1 : 1;
  reasons[var_of(lit)] = reason;
  trail.push_back(lit);
}

// Leaves next_to_propagate alone, so callers have to lower it themselves when they shorten the
// trail.
void LratBuilder::unassign_to(size_t size) {
  while (trail.size() > size) {
    int lit = trail.back();
    trail.pop_back();
    vals[var_of(lit)] = 0;
    reasons[var_of(lit)] = nullptr;
  }
}

// size must be a power of two for the final mask to work. High bits are folded down first: for
// size 4 the shifts are 32, 16, 8 and 4, then the low two bits are kept.
uint64_t LratBuilder::reduce_hash(uint64_t hash, uint64_t size) {
  if (size < (uint64_t(1) << 32)) {
    unsigned shift = 32;
    do {
      hash ^= hash >> shift;
      shift >>= 1;
    } while (shift && (uint64_t(1) << shift) > size);
  }
  return hash & (size - 1);
}

void LratBuilder::enlarge_clauses() {
  if (num_clauses != clauses.size()) {
    ZR_LOGF(error, cdst, "enlarge_clauses", "Error: num_clauses(%zd) != size_clauses(%zd)", size_t(num_clauses),
            clauses.size());
    return;
  }
  uint64_t n = clauses.empty() ? 2 : 2 * clauses.size();
  std::vector<LratBuilderClause*> table(n, nullptr);
  for (LratBuilderClause* c : clauses)
    for (LratBuilderClause* next; c; c = next) {
      // Relinks the existing nodes using their stored hash, so pointers to clauses held in
      // watches, units and reasons stay valid.
      next = c->next;
      uint64_t h = reduce_hash(c->hash, n);
      c->next = table[h];
      table[h] = c;
    }
  clauses.swap(table);
}

// Returns the address of the link that points to the clause, which lets delete_clause unlink it
// without searching for a predecessor. Null means the id is not stored.
LratBuilderClause** LratBuilder::find(uint32_t id) {
  last_hash = uint64_t(id) * nonces[id & 3];
  if (clauses.empty()) return nullptr;
  LratBuilderClause** p = &clauses[reduce_hash(last_hash, clauses.size())];
  for (LratBuilderClause* c; (c = *p); p = &c->next)
    if (c->hash == last_hash && c->id == id) return p;
  return nullptr;
}

LratBuilderClause* LratBuilder::new_clause() {
  auto* c = new LratBuilderClause{current_id, simplified.literals, nullptr, last_hash, false};
  num_clauses++;
  auto& lits = c->literals;
  size_t n = lits.size();
  if (n == 0) return c;
  if (n == 1) {
    units.push_back(c);
    return c;
  }
  // Moves literals that are not false into the two watched slots where possible. If a and b are
  // false and c and d are not, {a,b,c,d} becomes {c,d,a,b}. Empty and unit clauses returned
  // earlier because they have no second literal to watch.
  for (size_t p = 0; p < 2; p++) {
    if (val(lits[p]) >= 0) continue;
    for (size_t q = p + 1; q < n; q++)
      if (val(lits[q]) >= 0) {
        std::swap(lits[p], lits[q]);
        break;
      }
  }
  if (tautological) {
    ZR_LOGF(warning, cdst, "new_clause", "LRAT BUILDER clause not added to watchers: %s", simplified.to_string());
    // The clause still goes into the hash table, so a later deletion finds it.
    return c;
  }
  watches[lit_index(lits[0])].push_back(LratBuilderWatch{lits[1], uint32_t(n), c});
  watches[lit_index(lits[1])].push_back(LratBuilderWatch{lits[0], uint32_t(n), c});
  return c;
}

void LratBuilder::insert() {
  // Growing comes first, since the bucket index depends on the table size.
  if (num_clauses == clauses.size()) enlarge_clauses();
  last_hash = uint64_t(current_id) * nonces[current_id & 3];
  LratBuilderClause* c = new_clause();
  uint64_t h = reduce_hash(c->hash, clauses.size());
  c->next = clauses[h];
  clauses[h] = c;
}

void LratBuilder::add_clause() {
  insert();
  // insert() puts the new clause at the head of its bucket, so this fetches exactly that clause.
  LratBuilderClause* c = clauses[reduce_hash(last_hash, clauses.size())];
  if (inconsistent || tautological) return;
  int unassigned = 0, count = 0;
  for (int lit : c->literals) {
    signed char v = val(lit);
    if (v > 0) return;
    if (!v) {
      unassigned = lit;
      count++;
    }
  }
  if (c->literals.size() == 1 && count == 1) unit_clauses[var_of(unassigned)] = c;
  // Every literal is false, or the clause is empty, so the database is contradictory and this
  // clause becomes the starting point for later chains.
  if (!count) {
    inconsistent = true;
    inconsistent_clause = c;
    return;
  }
  if (count > 1) return;
  // One literal is open and the rest are false, so the clause forces it and is recorded as its
  // reason.
  assign(unassigned, c);
  if (!propagate()) {
    inconsistent = true;
    inconsistent_clause = conflict;
  }
}

bool LratBuilder::propagate() {
  size_t j = 0;
  bool res = true;
  // Units have no watches and are rescanned on every call, which also reassigns those that a
  // deletion took off the trail. After a conflict the scan goes on only to finish compacting the
  // list.
  for (size_t i = 0; i < units.size(); i++) {
    LratBuilderClause* u = units[i];
    if (u->garbage) continue;
    units[j++] = u;
    if (!res) continue;
    int lit = u->literals[0];
    signed char v = val(lit);
    if (v < 0) {
      conflict = u;
      res = false;
    } else if (!v) {
      assign(lit, u);
    }
  }
  units.resize(j);
  if (!res) return false;
  while (res && next_to_propagate < trail.size()) {
    int t = trail[next_to_propagate++];
    auto& ws = watches[lit_index(-t)];
    size_t i = 0, k = 0, n = ws.size();
    while (res && i < n) {
      LratBuilderWatch w = ws[i++];
      if (w.clause->garbage) continue;
      ws[k++] = w;
      signed char b = val(w.blit);
      if (b > 0) continue;
      if (w.size <= 2) {
        if (b < 0) {
          conflict = w.clause;
          res = false;
        } else {
          assign(w.blit, w.clause);
        }
        continue;
      }
      auto& lits = w.clause->literals;
      // One of the first two literals is -t, so XOR cancels it and leaves the other watch: 4 ^ 7 ^
      // 4 is 7.
      int other = lits[0] ^ lits[1] ^ -t;
      if (val(other) > 0) {
        ws[k - 1].blit = other;
        continue;
      }
      lits[0] = other;
      lits[1] = -t;
      size_t r = 2;
      while (r < lits.size() && val(lits[r]) < 0) r++;
      if (r < lits.size()) {
        // The replacement is not false while -t is, so this appends to a different list and the
        // reference ws stays valid.
        watches[lit_index(lits[r])].push_back(LratBuilderWatch{-t, uint32_t(lits.size()), w.clause});
        std::swap(lits[1], lits[r]);
        // Drops the entry kept above, as the clause is now watched elsewhere.
        k--;
      } else if (val(other) < 0) {
        conflict = w.clause;
        res = false;
      } else {
        assign(other, w.clause);
      }
    }
    while (i < n) ws[k++] = ws[i++];
    // After a conflict the unvisited watches have been copied back first; losing them would hide
    // those clauses from later propagation.
    ws.resize(k);
  }
  return res;
}

// seen marks variables whose value needs explaining, pending counts those not yet reached on the
// trail, and justified marks those that need no further hint. With clause 1 = (a) and clause 2 =
// (-a b), explaining b collects 2, then 1, and the final reversal gives 1, 2, so each hint is unit
// when it is used.
void LratBuilder::construct_chain() {
  for (size_t i = trail.size(); pending > 0 && i-- > 0;) {
    size_t v = var_of(trail[i]);
    if (!seen[v]) continue;
    pending--;
    if (justified[v]) continue;
    justified[v] = true;
    // A unit clause is preferred as it brings in no further variables to explain.
    LratBuilderClause* c = unit_clauses[v] ? unit_clauses[v] : reasons[v];
    if (!c) continue;
    reverse_chain.push_back(c->id);
    for (int lit : c->literals) {
      size_t u = var_of(lit);
      if (seen[u] || justified[u]) continue;
      seen[u] = true;
      pending++;
    }
  }
  for (size_t i = reverse_chain.size(); i-- > 0;) chain.push_back(reverse_chain[i]);
}

bool LratBuilder::build_chain_if_possible() {
  chain.clear();
  if (tautological) return true;
  reverse_chain.clear();
  std::fill(justified.begin(), justified.end(), false);
  std::fill(seen.begin(), seen.end(), false);
  if (inconsistent) {
    // The refutation stays usable for any clause until delete_clause clears it.
    if (!inconsistent_chain.empty()) {
      chain = inconsistent_chain;
      return true;
    }
    for (int lit : inconsistent_clause->literals) seen[var_of(lit)] = true;
    pending = int64_t(inconsistent_clause->literals.size());
    reverse_chain.push_back(inconsistent_clause->id);
    construct_chain();
    inconsistent_chain = chain;
    return true;
  }
  // Both values are restored on each path below, so the assumptions never outlive the call.
  size_t saved_size = trail.size();
  uint32_t saved_next = next_to_propagate;
  int true_lit = 0;
  for (int lit : simplified.literals) {
    signed char v = val(lit);
    if (v > 0) {
      true_lit = lit;
      break;
    }
    if (v < 0) continue;
    assign(-lit, assumption_reason);
  }
  // The literal already holds at the root. The assumptions made so far are undone before the walk,
  // so it follows only stored clauses.
  if (true_lit) {
    unassign_to(saved_size);
    next_to_propagate = saved_next;
    seen[var_of(true_lit)] = true;
    pending = 1;
    construct_chain();
    return true;
  }
  // No conflict means unit propagation cannot derive the clause from the stored ones, and no chain
  // is produced.
  if (propagate()) {
    unassign_to(saved_size);
    next_to_propagate = saved_next;
    return false;
  }
  // The negated clause supplies these values itself, so they need no hint. For (1) from clause 4 =
  // (1 2) and clause 5 = (1 -2), assuming -1 forces 2 and clause 5 conflicts, giving the chain 4,
  // 5.
  for (int lit : simplified.literals) justified[var_of(lit)] = true;
  for (int lit : conflict->literals) seen[var_of(lit)] = true;
  pending = int64_t(conflict->literals.size());
  reverse_chain.push_back(conflict->id);
  construct_chain();
  // Comes after the walk this time, because construct_chain reads the reasons of the temporary
  // trail.
  unassign_to(saved_size);
  next_to_propagate = saved_next;
  return true;
}

bool LratBuilder::add_original_clause(const raw_clause& c) {
  const ProfileScope profiling(*internal, profile_module::checking);
  read_clause(c);
  add_clause();
  clean_up();
  return true;
}

bool LratBuilder::add_derived_clause(const raw_clause& c) {
  const ProfileScope profiling(*internal, profile_module::checking);
  read_clause(c);
  add_clause();
  clean_up();
  return true;
}

bool LratBuilder::add_clause_get_proof(const raw_clause& c, chain_t& out) {
  const ProfileScope profiling(*internal, profile_module::checking);
  out.clear();
  read_clause(c);
  // The chain is built before the clause is stored, or the clause could justify itself. On failure
  // it is not added and out stays empty.
  bool ok = build_chain_if_possible();
  if (ok) {
    add_clause();
    out = chain;
  } else {
    ZR_LOGF(error, cdst, "add_clause_get_proof", "Failed to build chain for clause: %s", unsimplified.to_string());
  }
  clean_up();
  return ok;
}

bool LratBuilder::delete_clause(const raw_clause& c) {
  const ProfileScope profiling(*internal, profile_module::checking);
  read_clause(c);
  LratBuilderClause** p = find(current_id);
  if (!p) {
    ZR_LOGF(error, cdst, "delete_clause", "Deleted clause not in proof: %s", unsimplified.to_string());
    clean_up();
    return true;
  }
  LratBuilderClause* d = *p;
  int e = 0;
  // Finds the trail literal this clause forced, if there is one.
  for (int lit : d->literals)
    if (reasons[var_of(lit)] == d) {
      e = lit;
      break;
    }
  num_clauses--;
  num_garbage++;
  *p = d->next;
  d->next = garbage;
  // The clause is parked, not freed, since watches and units may still point to it.
  garbage = d;
  d->garbage = true;
  if (d->literals.size() == 1 && unit_clauses[var_of(d->literals[0])] == d) unit_clauses[var_of(d->literals[0])] = nullptr;
  if (e) {
    // Later trail literals may rest on e, so everything from e onwards goes: trail {3,-5,7} with e
    // = -5 shrinks to {3}.
    size_t pos = trail.size();
    while (pos > 0 && trail[pos - 1] != e) pos--;
    if (pos > 0) unassign_to(pos - 1);
  }
  if (e || (inconsistent && inconsistent_clause && inconsistent_clause->id == d->id)) {
    inconsistent_chain.clear();
    // Propagation restarts from the beginning because remaining clauses may force the removed
    // literals again. Its outcome also decides afresh whether the database is contradictory.
    next_to_propagate = 0;
    if (propagate()) {
      inconsistent = false;
      inconsistent_clause = nullptr;
    } else {
      inconsistent = true;
      inconsistent_clause = conflict;
    }
  }
  // Waiting for a backlog spreads the cost of the full sweep: with 8 buckets and 16 variable slots
  // it runs at the ninth deleted clause.
  if (double(num_garbage) > 0.5 * double(std::max<uint64_t>(clauses.size(), vals.size()))) collect_garbage_clauses();
  clean_up();
  return true;
}

void LratBuilder::collect_garbage_clauses() {
  // Watches and units must be purged before the clauses are freed, as the filters read the garbage
  // flag through their pointers.
  for (auto& ws : watches) {
    ws.erase(std::remove_if(ws.begin(), ws.end(), [](const LratBuilderWatch& w) { return w.clause->garbage; }),
             ws.end());
    // Swapping with an empty vector releases the capacity that erase keeps.
    if (ws.empty()) std::vector<LratBuilderWatch>().swap(ws);
  }
  units.erase(std::remove_if(units.begin(), units.end(), [](LratBuilderClause* c) { return c->garbage; }), units.end());
  for (LratBuilderClause* n; garbage; garbage = n) {
    n = garbage->next;
    if (inconsistent_clause == garbage) inconsistent_clause = nullptr;
    delete garbage;
    num_garbage--;
  }
}

}  // namespace cdst
