// Gate detection for elimination: a definition of the pivot among its clauses (equivalence,
// AND, if-then-else, XOR) lets elimination skip resolvents between two gate clauses or two
// non-gate clauses, and only the gate clauses need to go on the extension stack.
#include <algorithm>

#include "sat/cdst/elim.hpp"

namespace cdst {

// Each finder returns at once when e.gates is filled, so the first definition found wins and the
// order here is a preference. The AND search runs for both signs because either p or -p can be the
// output. A finder may also assign p, which stops the ones after it.
void InternalState::find_gate_clauses(Eliminator& e, int p) {
  if (!opts.elim_substitut || unsat || val(p)) return;
  find_equivalence(e, p);
  find_and_gate(e, p);
  find_and_gate(e, -p);
  find_if_then_else(e, p);
  find_xor_gate(e, p);
}

void InternalState::unmark_gate_clauses(Eliminator& e) {
  for (Clause* c : e.gates) c->gate = false;
  e.gates.clear();
}

void InternalState::unmark_binary_literals(Eliminator& e) {
  for (int lit : e.marked) marks[size_t(vidx(lit))] = 0;
  e.marked.clear();
}

// Returns the single unassigned literal besides first, or 0 if there is none or more than one, or
// if the clause is garbage or satisfied. False literals are passed over, so (p | a | b) with b
// false counts as binary and gives a. A true literal met on the way turns the clause into garbage.
int InternalState::second_literal_in_binary_clause(Eliminator& e, Clause* c, int first) {
  if (c->garbage) return 0;
  int second = 0;
  for (int lit : *c) {
    if (lit == first) continue;
    signed char t = val(lit);
    if (t < 0) continue;
    if (t > 0) {
      mark_garbage(*c);
      elim_update_removed_clause(e, c, 0);
      return 0;
    }
    if (second) return 0;
    second = lit;
  }
  return second;
}

// Same rule without the side effect: a satisfied clause is left as it is.
int InternalState::second_literal_in_binary_clause_lrat(Clause* c, int first) {
  if (c->garbage) return 0;
  int second = 0;
  for (int lit : *c) {
    if (lit == first) continue;
    signed char t = val(lit);
    if (t < 0) continue;
    if (t > 0) return 0;
    if (second) return 0;
    second = lit;
  }
  return second;
}

// The unassigned literals of 'c'; false for a garbage clause.
bool InternalState::get_clause(const Clause& c, std::vector<int>& lits) {
  lits.clear();
  if (c.garbage) return false;
  for (int lit : c) {
    if (!val(lit)) lits.push_back(lit);
  }
  return true;
}

// The unassigned literals must be exactly lits. Comparing the counts is enough only while neither
// side repeats a literal.
bool InternalState::is_clause(const Clause& c, const std::vector<int>& lits) {
  if (c.garbage || c.size < lits.size()) return false;
  size_t found = 0;
  for (int lit : c) {
    if (val(lit)) continue;
    if (std::find(lits.begin(), lits.end(), lit) == lits.end()) return false;
    found++;
  }
  return found == lits.size();
}

// A clause with all of lits stands in the occurrence list of each, so scanning the shortest list
// is enough. Empty lits give null.
Clause* InternalState::find_clause(const std::vector<int>& lits) {
  int best = 0;
  size_t best_size = SIZE_MAX;
  for (int lit : lits) {
    size_t s = occs(lit).size();
    if (s < best_size) {
      best = lit;
      best_size = s;
    }
  }
  if (!best) return nullptr;
  for (Clause* c : occs(best))
    if (is_clause(*c, lits)) return c;
  return nullptr;
}

Clause* InternalState::find_binary_clause(int a, int b) {
  return find_clause(std::vector<int>{a, b});
}

bool InternalState::get_ternary_clause(Clause* c, int& a, int& b, int& d) {
  if (c->garbage || c->size < 3) return false;
  int found = 0;
  a = b = d = 0;
  for (int lit : *c) {
    if (val(lit)) continue;
    if (++found > 3) return false;
    (found == 1 ? a : found == 2 ? b : d) = lit;
  }
  return found == 3;
}

bool InternalState::match_ternary_clause(Clause* c, int a, int b, int d) {
  if (c->garbage) return false;
  int found = 0;
  for (int lit : *c) {
    if (val(lit)) continue;
    if (lit != a && lit != b && lit != d) return false;
    found++;
  }
  return found == 3;
}

Clause* InternalState::find_ternary_clause(int a, int b, int d) {
  int best = a;
  if (occs(b).size() < occs(best).size()) best = b;
  if (occs(d).size() < occs(best).size()) best = d;
  for (Clause* c : occs(best))
    if (match_ternary_clause(c, a, b, d)) return c;
  return nullptr;
}

// Antecedents of a unit derived from two binary clauses: the root units falsifying the false
// literals of both, then 'c' and 'other'.
void InternalState::gate_unit_chain(Clause* other, Clause* c) {
  lrat_chain.clear();
  if (!internal_lrat() || !other) return;
  for (Clause* x : {other, c})
    for (int lit : *x) {
      if (val(lit) >= 0) continue;
      Flags& f = flags(lit);
      // A false literal that occurs in both clauses would put its unit into the chain twice
      // without this mark.
      if (f.seen) continue;
      f.seen = true;
      analyzed.push_back(lit);
      lrat_chain.push_back(unit_ids[vlit(-lit)]);
    }
  lrat_chain.push_back(c->id);
  lrat_chain.push_back(other->id);
  clear_analyzed_literals();
}

// Marks b for each binary (l | b), so that the gate searches can look partners up by variable. The
// marks outlive this call, and the caller must run unmark_binary_literals on each way out.
void InternalState::mark_binary_literals(Eliminator& e, int l) {
  if (unsat || val(l) || !e.gates.empty()) return;
  std::vector<Clause*>& os = occs(l);
  for (size_t i = 0; i < os.size(); i++) {
    Clause* c = os[i];
    if (c->garbage) continue;
    const int b = second_literal_in_binary_clause(e, c, l);
    if (!b) continue;
    signed char& m = marks[size_t(vidx(b))];
    if (m == -sign(b)) {
      // (l | b) and (l | -b): l is implied
      if (internal_lrat()) gate_unit_chain(find_binary_clause(l, -b), c);
      assign_unit(l);
      elim_propagate(e, l);
      break;
    }
    if (m == sign(b)) {
      elim_update_removed_clause(e, c, 0);
      mark_garbage(*c);
      continue;
    }
    m = static_cast<signed char>(sign(b));
    e.marked.push_back(b);
  }
}

// Take p = 1 with (1 | -2) and (-1 | 2). The first clause leaves mark -1 on variable 2; the second
// gives a = 2, whose sign is opposite to the mark, so 1 and 2 are equivalent.
void InternalState::find_equivalence(Eliminator& e, int p) {
  if (!opts.elim_equiv_gates || unsat || val(p) || !e.gates.empty()) return;
  mark_binary_literals(e, p);
  if (unsat || val(p)) {
    unmark_binary_literals(e);
    return;
  }
  std::vector<Clause*>& ns = occs(-p);
  for (size_t i = 0; i < ns.size(); i++) {
    Clause* c = ns[i];
    if (c->garbage) continue;
    const int a = second_literal_in_binary_clause(e, c, -p);
    if (!a) continue;
    const signed char m = marks[size_t(vidx(a))];
    if (m == sign(a)) {
      // (p | a) and (-p | a): a is implied
      if (internal_lrat()) gate_unit_chain(find_binary_clause(p, a), c);
      assign_unit(a);
      elim_propagate(e, a);
      if (val(p) || unsat) break;
      continue;
    }
    if (m != -sign(a)) continue;
    Clause* d = nullptr;
    // The mark tells that (p | -a) was seen but not which clause it is, so the partner is looked
    // up again.
    for (Clause* x : occs(p)) {
      if (x->garbage) continue;
      if (second_literal_in_binary_clause(e, x, p) == -a) {
        d = x;
        break;
      }
    }
    if (!d) continue;  // the partner vanished on the way; no definition
    elim_stats.gates_found++;
    elim_stats.equivalences++;
    c->gate = true;
    e.gates.push_back(c);
    d->gate = true;
    e.gates.push_back(d);
    break;
  }
  unmark_binary_literals(e);
}

// Searches a clause with -l whose other literals x each have a binary (l | -x). The clauses (1 |
// 2), (1 | 3) and (-1 | -2 | -3) define -1 as the AND of 2 and 3: the binaries mark 2 and 3 with
// 1, the negated sign of -2 and -3.
void InternalState::find_and_gate(Eliminator& e, int l) {
  if (!opts.elim_and_gates || unsat || val(l) || !e.gates.empty()) return;
  mark_binary_literals(e, l);
  if (unsat || val(l)) {
    unmark_binary_literals(e);
    return;
  }
  Clause* found = nullptr;
  for (Clause* c : occs(-l)) {
    if (c->garbage || c->size < 3) continue;
    bool ok = true, satisfied = false;
    for (int lit : *c) {
      if (lit == -l) continue;
      signed char t = val(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (t < 0) continue;
      if (marks[size_t(vidx(lit))] != -sign(lit)) {
        ok = false;
        break;
      }
    }
    if (satisfied) {
      mark_garbage(*c);
      continue;
    }
    if (!ok) continue;
    found = c;
    break;
  }
  if (found) {
    elim_stats.ands++;
    elim_stats.gates_found++;
    found->gate = true;
    e.gates.push_back(found);
    for (int lit : *found) {
      if (lit == -l || val(lit)) continue;
      // Doubled marks separate the partners of the chosen clause from other binaries: if (1 | 4)
      // exists too, 4 keeps mark 1 and its clause stays out of the gate.
      marks[size_t(vidx(lit))] = static_cast<signed char>(-2 * sign(lit));
    }
    for (Clause* d : occs(l)) {
      if (d->garbage || d->gate) continue;
      const int b = second_literal_in_binary_clause(e, d, l);
      if (!b) continue;
      if (marks[size_t(vidx(b))] != 2 * sign(b)) continue;
      d->gate = true;
      e.gates.push_back(d);
    }
  }
  unmark_binary_literals(e);
}

// The four clauses are (p | g | h), (p | -g | v), (-p | g | -h) and (-p | -g | -v). Together they
// make p equal to -v when g is true and to -h when g is false.
void InternalState::find_if_then_else(Eliminator& e, int p) {
  if (!opts.elim_if_then_gates || unsat || val(p) || !e.gates.empty()) return;
  std::vector<Clause*>& os = occs(p);
  for (size_t i = 0; i < os.size(); i++) {
    Clause* c1 = os[i];
    int x1, y1, z1;
    if (!get_ternary_clause(c1, x1, y1, z1)) continue;
    int g, h;
    if (x1 == p) g = y1, h = z1;
    else if (y1 == p) g = x1, h = z1;
    else g = x1, h = y1;
    for (size_t j = i + 1; j < os.size(); j++) {
      Clause* c2 = os[j];
      int x2, y2, z2;
      if (!get_ternary_clause(c2, x2, y2, z2)) continue;
      int u, v;
      if (x2 == p) u = y2, v = z2;
      else if (y2 == p) u = x2, v = z2;
      else u = x2, v = y2;
      // Brings the literal over the variable of g into u, so that a single test against -g covers
      // both orders.
      if (vidx(v) == vidx(g)) std::swap(u, v);
      if (u != -g || vidx(h) == vidx(v)) continue;
      Clause* d1 = find_ternary_clause(-p, g, -h);
      if (!d1) continue;
      Clause* d2 = find_ternary_clause(-p, -g, -v);
      if (!d2) continue;
      for (Clause* c : {c1, c2, d1, d2}) {
        c->gate = true;
        e.gates.push_back(c);
      }
      elim_stats.gates_found++;
      elim_stats.ites++;
      return;
    }
  }
}

void InternalState::find_xor_gate(Eliminator& e, int p) {
  if (!opts.elim_xor_gates || unsat || val(p) || !e.gates.empty()) return;
  const unsigned limit = unsigned(std::max(2, opts.elim_xor_limit));
  std::vector<int> lits;
  std::vector<Clause*>& os = occs(p);
  for (size_t i = 0; i < os.size(); i++) {
    Clause* c = os[i];
    if (c->garbage || !get_clause(*c, lits)) continue;
    const size_t n = lits.size();
    if (n < 3 || n - 1 > limit) continue;
    // An XOR over n variables takes 2^(n-1) clauses, and c is one of them, so for n = 3 three
    // others must be found.
    const size_t needed = (size_t(1) << (n - 1)) - 1;
    unsigned prev = 0;
    bool failed = false;
    for (unsigned m = 1; e.gates.size() < needed; m++) {
      // Clauses of one XOR differ in an even number of signs, so values of m with an odd bit count
      // are passed over; for n = 3 this leaves 3, 5 and 6. lits is updated in place by the bits
      // that changed: going from 3 to 5 flips positions 1 and 2.
      if (__builtin_popcount(m) & 1) continue;
      for (unsigned diff = m ^ prev, k = 0; diff; diff >>= 1, k++)
        if (diff & 1) lits[k] = -lits[k];
      prev = m;
      Clause* d = find_clause(lits);
      if (!d) {
        failed = true;
        break;
      }
      e.gates.push_back(d);
    }
    if (failed) {
      // No gate flag has been set at this point, so emptying the list is enough before the next
      // clause is tried.
      e.gates.clear();
      continue;
    }
    e.gates.push_back(c);
    size_t j = 0;
    for (Clause* d : e.gates) {
      // The flag doubles as a test for repeats, so a clause is kept in the list once.
      if (d->gate) continue;
      d->gate = true;
      e.gates[j++] = d;
    }
    e.gates.resize(j);
    elim_stats.gates_found++;
    elim_stats.xors++;
    return;
  }
}

}  // namespace cdst
