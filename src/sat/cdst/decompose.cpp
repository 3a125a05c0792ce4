// Equivalent-literal substitution: strongly connected components of the binary implication
// graph are collapsed onto one representative each; and removal of duplicated binary clauses.
#include <algorithm>

#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// Each round finds literals that imply one another through binary clauses, rewrites clauses onto
// one literal per group and pushes the equivalences on the extension stack; rounds repeat while
// one returns true, up to the option's limit. The depth-first search fills reprs and, when chains
// are kept, a clause path for each replaced literal, which decompose_clause_chain later turns into
// proof ids. The deduplication pass scans watch lists for repeated or opposing binary clauses.
// Both passes borrow the shared marks array and must leave it zeroed, and both hand derivations
// over through lrat_chain.
bool InternalState::decompose() {
  bool res = false;
  for (int round = 0; round < opts.decompose_rounds; round++) {
    if (!decompose_round()) break;
    res = true;
  }
  return res;
}

// The counters move without a check, so the caller must pass a variable that is still active; a
// second call would count it twice.
void InternalState::mark_substituted(int lit) {
  Flags& f = flags(lit);
  f.status = Flags::SUBSTITUTED;
  stats.active--;
  stats.inactive++;
  stats.substituted_total++;
  stats.substituted++;
}

// The literals come from clause_buffer and the derivation from lrat_chain, so both must be filled
// before the call. The caller clears them afterwards.
Clause* InternalState::new_clause_as(const Clause* c) {
  Clause* res = new_clause(c->redundant, c->glue);
  res->hyper = c->hyper;
  res->used = c->used;
  report_derived_clause(*res);
  return res;
}

// Returns true on unsat, or when a substitution produced a new unit or binary clause. Only those
// can change the implication graph, so another round is pointless otherwise.
bool InternalState::decompose_round() {
  // Substituted variables need the extension stack to get their values back.
  if (!opts.decompose_use || unsat || termination_requested() || !external) return false;
  const SimplifierScope profiling(*this, profile_module::decompose, DECOMPOSE);
  probe_stats.decompose_rounds++;

  const size_t n = 2 * size_t(max_var + 1);
  std::vector<DFS> dfs(n);
  std::vector<int> reprs(n, 0);
  std::vector<int> work, scc;
  // with internal chains: the binary clauses that lead from the representative's negation to
  // a substituted literal's negation, listed from that literal backwards
  const bool lrat = internal_lrat();
  std::vector<std::vector<Clause*>> chains(lrat ? n : 0);
  std::vector<uint8_t> in_scc(lrat ? n : 0, 0);
  uint32_t counter = 0;
  int64_t substituted = 0;
  auto repr = [&](int lit) {
    int r = reprs[vlit(lit)];
    return r ? r : lit;
  };

  // Iterative Tarjan: deep implication chains need no call stack.
  for (int v = 1; v <= max_var && !unsat; v++) {
    if (!flags(v).active()) continue;
    for (int root : {-v, v}) {
      if (unsat) break;
      if (dfs[vlit(root)].min == UINT32_MAX) continue;
      work.push_back(root);
      while (!work.empty() && !unsat) {
        const int q = work.back();
        DFS& dq = dfs[vlit(q)];
        // A literal can be pushed by several predecessors before its first visit. Copies that
        // surface after its component is closed are discarded here.
        if (dq.min == UINT32_MAX) {
          work.pop_back();
          continue;
        }
        // First visit: q stays on the work stack below its unvisited successors, so it comes up
        // again once they are done. A zero idx means unvisited, which is why the counter is
        // incremented before use.
        if (!dq.idx) {
          dq.idx = dq.min = ++counter;
          scc.push_back(q);
          // A clause (-q y) means q implies y, so the successors of q are the blits in the watch
          // list of -q.
          for (const Watch& w : watches(-q)) {
            if (w.size != 2 || w.clause->garbage) continue;
            const int y = w.blit;
            if (!flags(y).active() || dfs[vlit(y)].idx) continue;
            work.push_back(y);
          }
          continue;
        }
        work.pop_back();
        uint32_t m = dq.min;
        for (const Watch& w : watches(-q)) {
          if (w.size != 2 || w.clause->garbage) continue;
          const int y = w.blit;
          if (!flags(y).active()) continue;
          // Literals of closed components hold UINT32_MAX here and so cannot lower the minimum.
          m = std::min(m, dfs[vlit(y)].min);
        }
        if (m != dq.idx) {
          dq.min = m;
          continue;
        }
        // q roots a component: the SCC stack from its top down to q
        size_t pos = scc.size();
        // The representative is the member with the smallest variable. The component of the
        // negated literals then picks the negated representative, which keeps repr(-f) equal to
        // -repr(f).
        int r = 0;
        do {
          int f = scc[--pos];
          if (!r || vidx(f) < vidx(r)) r = f;
        } while (scc[pos] != q);
        const DFS& dn = dfs[vlit(-q)];
        // An index no smaller than that of q together with an unfinished state puts -q above q on
        // the SCC stack, hence in this component.
        const bool contradicting = dn.idx >= dq.idx && dn.min != UINT32_MAX;  // q and -q equivalent
        if (lrat) decompose_tree_parents(dfs, in_scc, scc, pos, contradicting ? -q : 0);
        if (contradicting) {
          if (lrat) {
            // The tree was rooted at -q, so the path shows that -q implies q. It is collected from
            // q backwards and reversed, because a chain has to start at the assumed literal.
            decompose_analyze_binary_chain(dfs, q);
            lrat_chain.assign(mini_chain.rbegin(), mini_chain.rend());
            mini_chain.clear();
          }
          assign_unit(q);
          lrat_chain.clear();
          // The component also makes q imply -q, so propagating the new unit runs into a conflict
          // that leads to the empty clause.
          if (lrat && !propagate()) {
            learn_empty_clause();
            conflict = nullptr;
          }
          if (!unsat) learn_empty_clause();
          lrat_chain.clear();
          break;
        }
        for (size_t i = pos; i < scc.size(); i++) {
          int f = scc[i];
          dfs[vlit(f)].min = UINT32_MAX;
          // A frozen literal keeps itself as representative and stays in the clauses, though other
          // members of its component may still be replaced.
          if (frozen[size_t(vidx(f))]) {
            reprs[vlit(f)] = f;
          } else {
            reprs[vlit(f)] = r;
            if (r != f) {
              substituted++;
              if (lrat) decompose_analyze_binary_clauses(dfs, f, chains[vlit(f)]);
            }
          }
        }
        scc.resize(pos);
      }
      work.clear();
    }
  }

  bool new_unit = false, new_binary = false;
  std::vector<Clause*> to_delete;
  if (substituted && !clauses.empty() && !unsat) {
    // The bound is fixed before the loop because rewritten clauses are appended to the list and
    // must not be visited again.
    const size_t num_clauses = clauses.size();
    clause_buffer.clear();
    for (size_t i = 0; i < num_clauses && !unsat; i++) {
      Clause* c = clauses[i];
      if (c->garbage) continue;
      bool touched = false;
      for (int lit : *c)
        if (repr(lit) != lit) {
          touched = true;
          break;
        }
      if (!touched) continue;
      bool drop = false;
      // Builds the rewritten clause in clause_buffer, without false literals and duplicates. With
      // 3 represented by 1, (1 3 4) becomes (1 4), while (1 -3 4) would hold both 1 and -1 and is
      // dropped as a tautology.
      for (int lit : *c) {
        signed char t = val(lit);
        if (t > 0) {
          drop = true;
          break;
        }
        if (t < 0) continue;
        const int r = repr(lit);
        t = val(r);
        if (t > 0) {
          drop = true;
          break;
        }
        if (t < 0) continue;
        signed char& m = marks[size_t(vidx(r))];
        if (m == -sign(r)) {  // tautology
          drop = true;
          break;
        }
        if (m == sign(r)) continue;
        m = static_cast<signed char>(sign(r));
        clause_buffer.push_back(r);
      }
      // Only literals in the buffer were marked, so this resets marks also after an early break,
      // as long as it runs before the buffer is cleared.
      for (int lit : clause_buffer) marks[size_t(vidx(lit))] = 0;
      if (!drop && lrat) decompose_clause_chain(*c, chains);
      if (drop) {
        // Marking is put off until the loop is over: binary clauses inside a component become
        // tautologies, yet their ids are still used in the chains of later clauses.
        to_delete.push_back(c);
        clause_buffer.clear();
        continue;
      }
      const size_t k = clause_buffer.size();
      if (!k) {
        learn_empty_clause();
      } else if (k == 1) {
        assign_unit(clause_buffer[0]);
        new_unit = true;
        mark_garbage(*c);
      } else if (clause_buffer[0] == c->literals[0] && clause_buffer[1] == c->literals[1]) {
        if (!c->redundant)
          for (int lit : *c) {
            Flags& f = flags(lit);
            f.elim = true;
            f.block |= lit > 0 ? 2 : 1;
          }
        // The shortened clause is added under a new id before the old one is deleted, since its
        // derivation uses the old clause.
        if (proof) {
          raw_clause fresh, old;
          fresh.id = ++clause_id_counter;
          fresh.literals = clause_buffer;
          old.id = c->id;
          old.literals.assign(c->begin(), c->end());
          if (lrat) proof->add_derived_clause(fresh, lrat_chain);
          else proof->add_derived_clause(fresh);
          proof->delete_clause(old);
          c->id = fresh.id;
        }
        std::copy(clause_buffer.begin(), clause_buffer.end(), c->literals);
        stats.collected_bytes += int64_t(shrink_clause(*c, uint32_t(k)));
        mark_candidate_literals(c->literals, uint32_t(k), !c->redundant);
        if (k == 2) {
          new_binary = true;
          for (int w = 0; w < 2 && !wtab.empty(); w++)
            for (Watch& x : watches(c->literals[w]))
              if (x.clause == c) x.blit = c->literals[1 - w];
        }
      } else {
        Clause* d = new_clause_as(c);
        if (!wtab.empty()) watch_clause(d);
        if (k == 2) new_binary = true;
        // The replacement takes the slot of the old clause, which moves to the end beyond
        // num_clauses, so the order of the list is kept.
        clauses[i] = d;
        clauses.back() = c;
        mark_garbage(*c);
      }
      clause_buffer.clear();
      lrat_chain.clear();
    }
  }
  for (Clause* c : to_delete)
    if (!c->garbage) mark_garbage(*c);

  if (substituted) {
    if (!unsat && propagated < trail.size() && !propagate()) {
      learn_empty_clause();
      conflict = nullptr;
    }
    for (int v = 1; v <= max_var && !unsat; v++) {
      if (!flags(v).active() || val(v)) continue;
      const int r = repr(v);
      if (r == v) continue;
      if (!flags(r).fixed()) mark_substituted(v);
      probe_stats.decompose_substituted++;
      // The two clauses together say that v equals r, so extending a model can set v from the
      // value of r. For v = 3 and r = -1 they are (-3 -1) and (3 1).
      external->push_binary_clause_on_extension_stack(-v, r);
      external->push_binary_clause_on_extension_stack(v, -r);
    }
  }
  flush_all_occs_and_watches();
  report('d');
  return unsat || (substituted && (new_unit || new_binary));
}

// A breadth-first search inside one component records for each member the binary clause
// that reached it: from 'start' when given, else from the member of smallest literal index.
void InternalState::decompose_tree_parents(std::vector<DFS>& dfs, std::vector<uint8_t>& in_scc,
                                           const std::vector<int>& scc, size_t pos, int start) {
  // Marks go from 1 (member, not reached) to 2 (reached) and back to 0 at the end, so the array
  // can serve the next component without being refilled.
  for (size_t i = pos; i < scc.size(); i++) in_scc[vlit(scc[i])] = 1;
  if (!start)
    for (size_t i = pos; i < scc.size(); i++)
      if (!start || vlit(scc[i]) < vlit(start)) start = scc[i];
  std::vector<int> queue{start};
  in_scc[vlit(start)] = 2;
  dfs[vlit(start)].parent = nullptr;
  for (size_t k = 0; k < queue.size(); k++) {
    const int x = queue[k];
    for (const Watch& w : watches(-x)) {
      if (w.size != 2 || w.clause->garbage) continue;
      const int y = w.blit;
      if (in_scc[vlit(y)] != 1) continue;
      in_scc[vlit(y)] = 2;
      dfs[vlit(y)].parent = w.clause;
      queue.push_back(y);
    }
  }
  for (size_t i = pos; i < scc.size(); i++) in_scc[vlit(scc[i])] = 0;
}

// Ids of the binary clauses from the tree root to 'lit', in mini_chain from 'lit' backwards.
void InternalState::decompose_analyze_binary_chain(const std::vector<DFS>& dfs, int lit) {
  for (int x = lit;;) {  // a tree path: no literal twice
    const Clause* p = dfs[vlit(x)].parent;
    if (!p) break;
    mini_chain.push_back(p->id);
    // Steps to the tree predecessor: the xor leaves the other literal of the clause, whose
    // negation implied x. For x = 5 reached by (-2 5) it leaves -2, so x becomes 2.
    x = -(p->literals[0] ^ p->literals[1] ^ x);
  }
}

// The binary clauses from the tree root to 'lit', from 'lit' backwards.
void InternalState::decompose_analyze_binary_clauses(const std::vector<DFS>& dfs, int lit,
                                                     std::vector<Clause*>& chain) {
  for (int x = lit;;) {
    Clause* p = dfs[vlit(x)].parent;
    if (!p) break;
    chain.push_back(p);
    x = -(p->literals[0] ^ p->literals[1] ^ x);
  }
}

void InternalState::clear_decomposed_literals() {
  for (int lit : decomposed_literals) flags(lit).decomposed = 0;
  decomposed_literals.clear();
}

// The chain of a clause rewritten with representatives: for each replaced literal the path
// from its representative's negation to its own negation, the units of its false literals,
// then the clause itself.
void InternalState::decompose_clause_chain(const Clause& c, const std::vector<std::vector<Clause*>>& chains) {
  lrat_chain.clear();
  std::vector<uint32_t> part;
  // The 'decomposed' bit of a true literal says its unit clause is in the chain already: a
  // unit named twice makes the chain unusable.
  auto take = [&](int x) {
    Flags& f = flags(x);
    const uint8_t bit = x > 0 ? 1 : 2;
    if (f.decomposed & bit) return false;
    f.decomposed |= bit;
    decomposed_literals.push_back(x);
    return true;
  };
  // Take (3 4) with 3 represented by 1 and clauses A = (1 -2), B = (2 -3). The walk from -3
  // collects B, then A, and ends at -1; reversed, A and B precede the clause. Assuming -1 and -4,
  // A gives -2, B gives -3 and the clause is falsified.
  for (int lit : c) {
    if (val(lit) < 0) continue;
    int x = -lit;
    part.clear();
    bool ended = false;
    for (const Clause* d : chains[vlit(x)]) {
      // A true literal on the path is justified by its unit alone, so the part of the path nearer
      // the root is not needed.
      if (val(x) > 0) {
        if (take(x)) part.push_back(unit_ids[vlit(x)]);
        ended = true;
        break;
      }
      // An earlier literal's path already went through x, so the rest of this path is in the
      // chain.
      if (!take(x)) {
        ended = true;
        break;
      }
      part.push_back(d->id);
      x = -(d->literals[0] ^ d->literals[1] ^ x);
    }
    // The walk reached the negated representative and it is true, so the representative was left
    // out of the new clause and its unit has to be named.
    if (!ended && !chains[vlit(-lit)].empty() && val(x) > 0 && take(x)) part.push_back(unit_ids[vlit(x)]);
    lrat_chain.insert(lrat_chain.end(), part.rbegin(), part.rend());
  }
  for (int lit : c)
    if (val(lit) < 0 && take(-lit)) lrat_chain.push_back(unit_ids[vlit(-lit)]);
  lrat_chain.push_back(c.id);
  clear_decomposed_literals();
}

// Walks each watch list once, using marks to remember the other literal of the binary clauses seen
// so far. A repeated literal means a duplicate, an opposite one means x must hold.
void InternalState::mark_duplicated_binary_clauses_as_garbage() {
  if (!opts.deduplicate_use || unsat || termination_requested()) return;
  const SimplifierScope profiling(*this, profile_module::deduplicate, DEDUPLICATE);
  probe_stats.deduplicate_phases++;
  std::vector<int> marked;
  bool removed = false;
  for (int v = 1; v <= max_var && !unsat; v++) {
    for (int x : {-v, v}) {
      if (unsat || !flags(v).active()) break;
      Watches& ws = watches(x);
      size_t j = 0;
      bool unit = false;
      for (size_t i = 0; i < ws.size(); i++) {
        const Watch w = ws[i];
        if (w.size != 2) {
          ws[j++] = w;
          continue;
        }
        Clause* c = w.clause;
        const int y = w.blit;
        const signed char m = marks[size_t(vidx(y))];
        if (m == -sign(y)) {  // (x y) and (x -y): x is a unit
          if (internal_lrat()) {
            lrat_chain.clear();
            lrat_chain.push_back(c->id);
            for (size_t k = 0; k < j; k++)
              if (ws[k].size == 2 && ws[k].blit == -y && !ws[k].clause->garbage) {
                lrat_chain.push_back(ws[k].clause->id);
                break;
              }
          }
          unit = true;
          break;
        }
        if (m == sign(y)) {
          // Leaving the watch out of the compacted list is enough here, as the clause is already
          // garbage.
          if (c->garbage) continue;
          removed = true;
          probe_stats.deduplicated++;
          stats.subsumed++;
          if (c->redundant) {
            mark_garbage(*c);
            continue;
          }
          // keep the irredundant copy in the earlier watch's place
          for (size_t k = 0; k < j; k++) {
            Watch& e = ws[k];
            if (e.size != 2 || e.blit != y || e.clause->garbage) continue;
            mark_garbage(*e.clause);
            e.clause = c;
            break;
          }
          continue;
        }
        // The watch stays but y is not marked, so a garbage clause cannot make a live one look
        // like a duplicate.
        if (c->garbage) {
          ws[j++] = w;
          continue;
        }
        marks[size_t(vidx(y))] = static_cast<signed char>(sign(y));
        marked.push_back(y);
        ws[j++] = w;
      }
      for (int y : marked) marks[size_t(vidx(y))] = 0;
      marked.clear();
      if (!unit) {
        ws.resize(j);
        continue;
      }
      // every clause watching x is satisfied once x is a root unit
      Watches().swap(ws);
      probe_stats.failed++;
      probe_stats.deduplicated_units++;
      assign_unit(x);
      if (!propagate()) {
        learn_empty_clause();
        conflict = nullptr;
      }
      // The variable is now assigned, so its other literal needs no scan.
      break;
    }
  }
  // A removed clause was taken out of the list of x only; the list of its other literal may still
  // hold it.
  if (removed) flush_garbage_binary_watches();
  report('2');
}

}  // namespace cdst
